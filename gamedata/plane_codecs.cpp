// Plane codecs: the game's two-layer plane compression. The outer (Carmack)
// layer holds literal words and near/far copies of words already produced;
// the inner (RLEW) layer holds literal cells and runs tagged 0xABCD, cells in
// row order. Expanding follows the codes in one pass; compressing writes the
// runs of the plane and wraps them as plain words, without copies.
//
// Blocks from disk are not trusted. A block that breaks the bounds of a
// well-formed one expands as follows, and never leads outside a buffer:
// - the expanded length E (at most 65535) sizes the RLEW output, which starts
//   as zeros; an odd last byte of it stays 0;
// - a copy word taken from before the start of the output or from a word not
//   produced yet reads as 0;
// - once the output holds its E bytes, the codes left in the block are ignored;
// - a code cut off by the end of the block is dropped, and so is a block
//   shorter than its length word (it expands to nothing);
// - an RLEW run passing cell 4095 is cut there; cells the RLEW layer does not
//   reach before its words run out stay 0.

#include "gamedata/plane_codecs.h"

#include <cstring>

#include "platform/process.h"

namespace {

constexpr uint16_t runTag = 0xABCD;
constexpr uint8_t nearTag = 0xA7;
constexpr uint8_t farTag = 0xA8;
constexpr int cellCount = planeSize * planeSize;
constexpr uint16_t planeBytes = cellCount * 2;

// The largest block compressPlane can make: alternating 0xABCD cells and
// cells with an 0xA7 high byte give a triple and an escaped literal for every
// two cells.
constexpr size_t maxCompressedLength = 2 + 2 + (cellCount / 2) * (6 + 3);

uint16_t wordAt(const uint8_t* bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void putWord(uint8_t* bytes, size_t at, uint16_t word) {
    bytes[at] = static_cast<uint8_t>(word & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
}

// The output of the Carmack layer, filled word by word front to back.
struct WordOutput {
    uint8_t* bytes;
    size_t capacity; // whole words that fit in the E bytes
    size_t count = 0;

    bool full() const { return count >= capacity; }
    void append(uint16_t word) {
        if (full()) return;
        putWord(bytes, 2 * count, word);
        ++count;
    }
    // Word `index` of what has been produced so far; 0 outside it.
    uint16_t produced(long index) const {
        if (index < 0 || static_cast<size_t>(index) >= count) return 0;
        return wordAt(bytes, 2 * static_cast<size_t>(index));
    }
    // Copies word by word, so a source reaching into the words being made
    // repeats them.
    void copy(long from, int words) {
        for (int i = 0; i < words && !full(); ++i) append(produced(from + i));
    }
};

// Plane cell of stream cell s: the RLEW layer runs row by row.
uint16_t streamCell(const Plane& plane, int s) {
    const unsigned cell = static_cast<unsigned>(s);
    return plane.cells[cell % planeSize][cell / planeSize];
}

// Writes one RLEW word into the Carmack layer: as its two bytes, or escaped
// as 0x00 and its two bytes high first when its high byte is a copy tag.
size_t putCarmackWord(uint8_t* out, size_t at, uint16_t word) {
    const uint8_t high = static_cast<uint8_t>(word >> 8);
    if (high == nearTag || high == farTag) {
        out[at] = 0;
        out[at + 1] = high;
        out[at + 2] = static_cast<uint8_t>(word & 0xFF);
        return at + 3;
    }
    putWord(out, at, word);
    return at + 2;
}

} // namespace

PlaneBlock carmackExpand(const PlaneBlock& block) {
    const size_t length = block.data ? block.length : 0;
    const uint16_t expanded = length >= 2 ? wordAt(block.data, 0) : 0;
    PlaneBlock result;
    result.length = expanded;
    result.data = allocateBlock(expanded);

    WordOutput out{result.data, expanded / 2u};
    const uint8_t* in = block.data;
    size_t at = 2;
    while (at + 2 <= length && !out.full()) {
        const uint8_t count = in[at];
        const uint8_t kind = in[at + 1];
        if (kind != nearTag && kind != farTag) {
            // Most codes are literals: the two bytes go out as they are.
            out.bytes[2 * out.count] = count;
            out.bytes[2 * out.count + 1] = kind;
            ++out.count;
            at += 2;
            continue;
        }
        at += 2;
        if (count == 0) {
            if (at + 1 > length) break;
            out.append(static_cast<uint16_t>((kind << 8) | in[at]));
            at += 1;
        } else if (kind == nearTag) {
            if (at + 1 > length) break;
            const uint8_t distance = in[at];
            at += 1;
            out.copy(static_cast<long>(out.count) - distance, count);
        } else {
            if (at + 2 > length) break;
            const uint16_t offset = wordAt(in, at);
            at += 2;
            out.copy(offset, count);
        }
    }
    std::memset(result.data + 2 * out.count, 0, expanded - 2 * out.count);
    return result;
}

void expandPlane(const PlaneBlock& block, Plane& plane) {
    PlaneBlock rlew = carmackExpand(block);
    const uint8_t* in = rlew.data;
    const size_t words = rlew.length / 2u;
    size_t at = 1; // word 0, the plane's byte length, is not needed
    // The stream runs row by row: x fastest, then y.
    int x = 0, y = 0;
    auto put = [&](uint16_t value) {
        plane.cells[x][y] = value;
        if (++x == planeSize) x = 0, ++y;
    };
    while (y < planeSize && at < words) {
        const uint16_t word = wordAt(in, 2 * at);
        ++at;
        if (word != runTag) {
            put(word);
            continue;
        }
        if (at + 2 > words) break;
        int count = wordAt(in, 2 * at);
        const uint16_t value = wordAt(in, 2 * at + 2);
        at += 2;
        while (count > 0 && y < planeSize) {
            // A run is cut at the end of the plane.
            const int end = x + count < planeSize ? x + count : planeSize;
            count -= end - x;
            for (; x < end; ++x) plane.cells[x][y] = value;
            if (x == planeSize) x = 0, ++y;
        }
    }
    while (y < planeSize) put(0);
    releaseBlock(rlew.data);
}

PlaneBlock compressPlane(const Plane& plane) {
    // The Carmack layer is built straight from the runs; E is known at the end.
    static uint8_t out[maxCompressedLength];
    size_t at = putCarmackWord(out, 2, planeBytes);
    uint16_t expanded = 2;
    int s = 0;
    while (s < cellCount) {
        const uint16_t value = streamCell(plane, s);
        // A run shorter than 3 goes out as literals, one cell at a time.
        const bool longRun = s + 2 < cellCount && streamCell(plane, s + 1) == value &&
                             streamCell(plane, s + 2) == value;
        if (!longRun && value != runTag) {
            at = putCarmackWord(out, at, value);
            expanded += 2;
            ++s;
            continue;
        }
        int run = 1;
        while (s + run < cellCount && streamCell(plane, s + run) == value) ++run;
        at = putCarmackWord(out, at, runTag);
        at = putCarmackWord(out, at, static_cast<uint16_t>(run));
        at = putCarmackWord(out, at, value);
        expanded += 6;
        s += run;
    }
    putWord(out, 0, expanded);
    PlaneBlock block;
    block.length = static_cast<uint16_t>(at);
    block.data = allocateBlock(at);
    std::memcpy(block.data, out, at);
    return block;
}
