// The plane codecs as they stood before expansion took its copies as block
// moves and pattern fills, unchanged but for their namespace. The rules of
// expansion for blocks that break the bounds of a well-formed one:
// - the expanded length E (at most 65535) sizes the RLEW output, which starts
//   as zeros; an odd last byte of it stays 0;
// - a copy word taken from before the start of the output or from a word not
//   produced yet reads as 0;
// - once the output holds its E bytes, the codes left in the block are ignored;
// - a code cut off by the end of the block is dropped, and so is a block
//   shorter than its length word (it expands to nothing);
// - an RLEW run passing cell 4095 is cut there; cells the RLEW layer does not
//   reach before its words run out stay 0.

#include "support/codec_reference_today.h"

#include <algorithm>
#include <cstring>

#include "platform/process.h"

namespace {

constexpr uint8_t nearTag = 0xA7;
constexpr uint8_t farTag = 0xA8;
constexpr int cellCount = planeSize * planeSize;
constexpr uint16_t planeBytes = cellCount * 2;

// The largest block compressPlane can make: alternating cells equal to the
// tag and cells with an 0xA7 high byte give a triple and an escaped literal
// for every two cells, and a tag with a copy tag's high byte is escaped
// twice in its triple.
constexpr size_t maxCompressedLength = 2 + 2 + (cellCount / 2) * (8 + 3);

uint16_t wordAt(const uint8_t* bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void putWord(uint8_t* bytes, size_t at, uint16_t word) {
    bytes[at] = static_cast<uint8_t>(word & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
}

// Scratch of the two layers: the RLEW words of a block (E is at most 65535
// bytes), and the plane's cells in stream order with room for a stop.
uint16_t rlewWords[65535 / 2];
uint16_t streamCells[cellCount + 1];

// The stream runs row by row, x fastest, while the plane is held column by
// column; the two are turned into each other in tiles of 8 by 8 cells.
constexpr int tile = 8;

void streamToPlane(Plane& plane) {
    for (int tx = 0; tx < planeSize; tx += tile)
        for (int ty = 0; ty < planeSize; ty += tile)
            for (int x = tx; x < tx + tile; ++x)
                for (int y = ty; y < ty + tile; ++y)
                    plane.cells[x][y] = streamCells[y * planeSize + x];
}

void planeToStream(const Plane& plane) {
    for (int tx = 0; tx < planeSize; tx += tile)
        for (int ty = 0; ty < planeSize; ty += tile)
            for (int x = tx; x < tx + tile; ++x)
                for (int y = ty; y < ty + tile; ++y)
                    streamCells[y * planeSize + x] = plane.cells[x][y];
}

// Copies `count` words from `from` to `to` word by word, so a source reaching
// into the words being made repeats them. A word from before the start, or
// one not produced yet (every word, when `from` >= `to`), reads 0.
void copyWords(uint16_t* words, size_t to, long from, size_t count) {
    if (from >= static_cast<long>(to)) {
        std::fill_n(words + to, count, 0);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const long source = from + static_cast<long>(i);
        words[to + i] = source < 0 ? 0 : words[source];
    }
}

bool isCopyTag(uint8_t high) {
    return static_cast<uint8_t>(high - nearTag) <= farTag - nearTag;
}

// The Carmack layer of a block as words, at most `capacity` of them; gives
// how many were produced.
size_t expandCarmackWords(const PlaneBlock& block, size_t capacity) {
    const uint8_t* in = block.data;
    const size_t length = in ? block.length : 0;
    uint16_t* out = rlewWords;
    size_t at = 2, produced = 0;
    while (produced < capacity && at + 2 <= length) {
        // Most codes are literals, whose two bytes are the word, or escaped
        // words: they are taken in a loop of their own, for as many codes as
        // both buffers surely hold.
        const size_t room = std::min(capacity - produced, (length - at) / 2);
        const uint8_t* code = in + at;
        const uint8_t* const end = code + 2 * room;
        const uint8_t* const lastCode = end - 1; // a code from here on would pass the end
        const uint8_t* const last = in + length;
        uint16_t* word = out + produced;
        while (code < lastCode) {
            if (!isCopyTag(code[1])) {
                *word++ = static_cast<uint16_t>(code[0] | code[1] << 8);
                code += 2;
            } else if (code[0] == 0 && last - code >= 3) {
                *word++ = static_cast<uint16_t>(code[1] << 8 | code[2]);
                code += 3;
            } else {
                break;
            }
        }
        at = static_cast<size_t>(code - in);
        produced = static_cast<size_t>(word - out);
        if (code >= lastCode) continue;

        const uint8_t count = in[at];
        const uint8_t kind = in[at + 1];
        at += 2;
        long from;
        if (count == 0) {
            if (at + 1 > length) break;
            out[produced++] = static_cast<uint16_t>(kind << 8 | in[at]);
            at += 1;
            continue;
        }
        if (kind == nearTag) {
            if (at + 1 > length) break;
            from = static_cast<long>(produced) - in[at];
            at += 1;
        } else {
            if (at + 2 > length) break;
            from = wordAt(in, at);
            at += 2;
        }
        const size_t words = std::min<size_t>(count, capacity - produced);
        copyWords(out, produced, from, words);
        produced += words;
    }
    return produced;
}

uint16_t expandedLength(const PlaneBlock& block) {
    return block.data && block.length >= 2 ? wordAt(block.data, 0) : 0;
}

// Writes one RLEW word into the Carmack layer: as its two bytes, or escaped
// as 0x00 and its two bytes high first when its high byte is a copy tag.
size_t putCarmackWord(uint8_t* out, size_t at, uint16_t word) {
    const uint8_t high = static_cast<uint8_t>(word >> 8);
    if (isCopyTag(high)) {
        out[at] = 0;
        out[at + 1] = high;
        out[at + 2] = static_cast<uint8_t>(word & 0xFF);
        return at + 3;
    }
    putWord(out, at, word);
    return at + 2;
}

} // namespace

namespace codecToday {

PlaneBlock carmackExpand(const PlaneBlock& block) {
    const uint16_t expanded = expandedLength(block);
    const size_t words = expandCarmackWords(block, expanded / 2u);
    PlaneBlock result;
    result.length = expanded;
    result.data = allocateBlock(expanded);
    for (size_t i = 0; i < words; ++i) putWord(result.data, 2 * i, rlewWords[i]);
    std::memset(result.data + 2 * words, 0, expanded - 2 * words);
    return result;
}

void expandPlane(const PlaneBlock& block, Plane& plane, uint16_t runTag) {
    // Words of the E bytes past those produced are zeros: they could only
    // give cells of 0, which the cells not reached get anyway.
    const size_t words = expandCarmackWords(block, expandedLength(block) / 2u);
    const uint16_t* word = rlewWords + 1; // word 0, the plane's byte length, is not needed
    const uint16_t* const lastWord = rlewWords + std::max<size_t>(words, 1);
    uint16_t* cell = streamCells;
    uint16_t* const lastCell = streamCells + cellCount;
    while (cell != lastCell && word != lastWord) {
        const uint16_t value = *word++;
        if (value != runTag) {
            *cell++ = value;
            continue;
        }
        if (lastWord - word < 2) break;
        // A run is cut at the end of the plane.
        const long count = std::min<long>(word[0], lastCell - cell);
        for (long i = 0; i < count; ++i) cell[i] = word[1];
        cell += count;
        word += 2;
    }
    std::fill(cell, lastCell, 0);
    streamToPlane(plane);
}

PlaneBlock compressPlane(const Plane& plane, uint16_t runTag) {
    planeToStream(plane);
    // A stop unlike the last cell ends every run, and no run of 3 is looked
    // for past it.
    streamCells[cellCount] = static_cast<uint16_t>(streamCells[cellCount - 1] ^ 1);

    // The Carmack layer is built straight from the runs; E is known at the end.
    static uint8_t out[maxCompressedLength];
    size_t at = putCarmackWord(out, 2, planeBytes);
    uint16_t expanded = 2;
    int s = 0;
    while (s < cellCount) {
        const uint16_t value = streamCells[s];
        // A cell not starting a run of 3 goes out as a literal.
        const bool longRun = value == streamCells[s + 1] && value == streamCells[s + 2];
        if (!longRun && value != runTag) {
            at = putCarmackWord(out, at, value);
            expanded = static_cast<uint16_t>(expanded + 2);
            ++s;
            continue;
        }
        int run = 1;
        while (streamCells[s + run] == value) ++run;
        at = putCarmackWord(out, at, runTag);
        at = putCarmackWord(out, at, static_cast<uint16_t>(run));
        at = putCarmackWord(out, at, value);
        expanded = static_cast<uint16_t>(expanded + 6);
        s += run;
    }
    putWord(out, 0, expanded);
    PlaneBlock block;
    block.length = static_cast<uint16_t>(at);
    block.data = allocateBlock(at);
    std::memcpy(block.data, out, at);
    return block;
}

} // namespace codecToday
