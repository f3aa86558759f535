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
//
// Expansion moves words in groups rather than one by one. Literal words are
// stored four at a time and the group is then cut where the first tag stands;
// a copy is a move of groups of eight words when its source lies at least
// eight words back or ends before its destination, and otherwise a fill with
// its repeating pattern (one word or two words, most often). Runs are filled
// eight cells at a time. A group may write past the words produced so far,
// into slack at the end of each buffer; what it leaves there is overwritten
// before anything reads it, since copies read only words already produced and
// the RLEW layer only the words the outer layer gave. Each fast loop runs
// while every read and write of one step surely stays in its buffers; the
// few codes at the end of a block go through a loop that tests every bound.

#include "gamedata/plane_codecs.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Room past the end of each buffer for the last group of a step, and for
// the marks of whole blocks of 64 words.
constexpr size_t slack = 64;

// Scratch of the two layers: the RLEW words of a block (E is at most 65535
// bytes), and the plane's cells in stream order.
alignas(16) uint16_t rlewWords[65535 / 2 + slack];
alignas(16) uint16_t streamCells[cellCount + slack];

// The fast loops take a block's bytes as the words they are; elsewhere the
// loop that tests every bound does all the work.
constexpr bool hostIsLittleEndian = std::endian::native == std::endian::little;

uint16_t wordAt(const uint8_t* bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void putWord(uint8_t* bytes, size_t at, uint16_t word) {
    bytes[at] = static_cast<uint8_t>(word & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
}

bool isCopyTag(uint8_t high) {
    return static_cast<uint8_t>(high - nearTag) <= farTag - nearTag;
}

// ---- Groups of words

void storeFour(void* words, uint64_t four) {
    std::memcpy(words, &four, sizeof four);
}

// Eight words, all read before any is written.
void moveEight(uint16_t* to, const void* from) {
    struct Eight {
        uint64_t low, high;
    } eight;
    std::memcpy(&eight, from, sizeof eight);
    std::memcpy(to, &eight, sizeof eight);
}

// Moves `count` words in groups of eight, front to back. The first `always`
// words go whatever the count, which spares a branch on the many short
// moves: up to `always` words, or 7 past the end, are written.
template <size_t always> void moveGroups(uint16_t* to, const void* from, size_t count) {
    const auto* source = static_cast<const uint8_t*>(from);
    for (size_t i = 0; i < always; i += 8) moveEight(to + i, source + 2 * i);
    for (uint16_t* const end = to + count; to + always < end; to += 8, source += 16)
        moveEight(to + always, source + 2 * always);
}

// The same for `count` words of the pattern `four` (four words, repeating).
template <size_t always> void fillGroups(uint16_t* to, size_t count, uint64_t four) {
    const auto fillEight = [four](uint16_t* eight) {
        storeFour(eight, four);
        storeFour(eight + 4, four);
    };
    for (size_t i = 0; i < always; i += 8) fillEight(to + i);
    for (uint16_t* const end = to + count; to + always < end; to += 8) fillEight(to + always);
}

// The same for `count` words of one value.
template <size_t always> void fillRun(uint16_t* to, size_t count, uint16_t value) {
#if defined(__SSE2__)
    const __m128i eight = _mm_set1_epi16(static_cast<short>(value));
    const auto fillEight = [eight](uint16_t* at) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), eight);
    };
    for (size_t i = 0; i < always; i += 8) fillEight(to + i);
    for (uint16_t* const end = to + count; to + always < end; to += 8) fillEight(to + always);
#else
    fillGroups<always>(to, count, value * 0x0001000100010001);
#endif
}

// ---- The outer layer

// Copies `count` words from `from` to `to` word by word, so a source reaching
// into the words being made repeats them. A word from before the start, or
// one not produced yet (every word, when `from` >= `to`), reads 0.
void copyWordsOneByOne(uint16_t* words, size_t to, long from, size_t count) {
    if (from >= static_cast<long>(to)) {
        std::fill_n(words + to, count, 0);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const long source = from + static_cast<long>(i);
        words[to + i] = source < 0 ? 0 : words[source];
    }
}

// Copies `count` words to `out` from `distance` words back, word by word in
// effect: a source that reaches into the words being made repeats them. The
// source lies within the words produced. Writes up to 16 words past the end.
void copyBack(uint16_t* out, size_t distance, size_t count) {
    const uint16_t* const source = out - distance;
    if (distance >= 8 || count <= distance) {
        // Every group reads words already in place.
        moveGroups<16>(out, source, count);
    } else if (distance == 1) {
        fillGroups<16>(out, count, source[0] * 0x0001000100010001);
    } else if (distance == 2) {
        const uint64_t two = source[0] | static_cast<uint64_t>(source[1]) << 16;
        fillGroups<16>(out, count, two | two << 32);
    } else {
        // The first whole number of patterns of at least 8 words goes word by
        // word; from there each group repeats words that far back.
        const size_t period = distance * ((8 + distance - 1) / distance);
        size_t i = 0;
        for (; i < period && i < count; ++i) out[i] = source[i];
        for (; i < count; i += 8) moveEight(out + i, out + i - period);
    }
}

// Marks of the codes that start with a copy tag, on each of the two grids a
// code can start on (even and odd bytes): bit k % 64 of copyCodeMarks[g][k /
// 64] tells whether the two bytes at 2k + g are a code whose high byte is a
// copy tag, and the same bit of farCopyMarks[g] whether that code is a far
// copy (four bytes long, where other codes with a tag are three). Codes
// running past the end of the block have no marks.
constexpr size_t codeMarkBlocks = 65536 / 2 / 64 + 2;
uint64_t copyCodeMarks[2][codeMarkBlocks];
uint64_t farCopyMarks[2][codeMarkBlocks];

void markCopyCodes(const uint8_t* in, size_t length) {
    const size_t blocks = length / 128 + 1;
    size_t block = 0;
#if defined(__SSE2__)
    // Sixteen codes of each grid at a time: bytes 32c up to 32c + 32.
    const __m128i near = _mm_set1_epi16(nearTag), far = _mm_set1_epi16(farTag),
                  lowByte = _mm_set1_epi16(0xFF), zero = _mm_setzero_si128();
    const auto marksOf = [&](const uint8_t* bytes, __m128i& tags, __m128i& fars) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i high = _mm_srli_epi16(words, 8);
        const __m128i isFar = _mm_cmpeq_epi16(high, far);
        tags = _mm_or_si128(_mm_cmpeq_epi16(high, near), isFar);
        fars = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(words, lowByte), zero), isFar);
    };
    for (; 128 * block + 129 <= length; ++block)
        for (size_t grid = 0; grid < 2; ++grid) {
            uint64_t tagBits = 0, farBits = 0;
            for (size_t part = 0; part < 4; ++part) {
                const uint8_t* const bytes = in + 128 * block + 32 * part + grid;
                __m128i tags0, fars0, tags1, fars1;
                marksOf(bytes, tags0, fars0);
                marksOf(bytes + 16, tags1, fars1);
                tagBits |= static_cast<uint64_t>(static_cast<uint16_t>(
                               _mm_movemask_epi8(_mm_packs_epi16(tags0, tags1))))
                           << (16 * part);
                farBits |= static_cast<uint64_t>(static_cast<uint16_t>(
                               _mm_movemask_epi8(_mm_packs_epi16(fars0, fars1))))
                           << (16 * part);
            }
            copyCodeMarks[grid][block] = tagBits;
            farCopyMarks[grid][block] = farBits;
        }
#endif
    for (; block <= blocks; ++block)
        for (size_t grid = 0; grid < 2; ++grid) {
            uint64_t tagBits = 0, farBits = 0;
            for (size_t i = 0; i < 64; ++i) {
                const size_t at = 128 * block + 2 * i + grid;
                if (at + 1 >= length) break;
                const uint64_t bit = uint64_t{1} << i;
                if (isCopyTag(in[at + 1])) tagBits |= bit;
                if (in[at + 1] == farTag && in[at] != 0) farBits |= bit;
            }
            copyCodeMarks[grid][block] = tagBits;
            farCopyMarks[grid][block] = farBits;
        }
}

// The Carmack layer of a block as words, at most `capacity` of them; gives
// how many were produced.
size_t expandCarmackWords(const PlaneBlock& block, size_t capacity) {
    const uint8_t* in = block.data;
    const size_t length = in ? block.length : 0;
    uint16_t* const out = rlewWords;
    size_t at = 2, produced = 0;

    // The codes with a copy tag are found from their marks, a block of 64
    // codes of the current grid at a time; the literal words before each go
    // to the output as one move. The byte position `at` is 2 * code + grid.
    // A step goes on only while every byte it may read (a move of literals
    // reads up to 15 bytes past them, a code 4 bytes) lies in the block and
    // its literals fit the capacity; a copy is cut to the capacity left.
    if constexpr (hostIsLittleEndian) {
        if (length >= 20 && capacity > 0) {
            markCopyCodes(in, length);
            size_t grid = 0, code = 1, markBlock = 0;
            uint64_t tags[2] = {copyCodeMarks[0][0], copyCodeMarks[1][0]};
            uint64_t fars[2] = {farCopyMarks[0][0], farCopyMarks[1][0]};
            const auto loadMarks = [&] {
                markBlock = code / 64;
                tags[0] = copyCodeMarks[0][markBlock];
                tags[1] = copyCodeMarks[1][markBlock];
                fars[0] = farCopyMarks[0][markBlock];
                fars[1] = farCopyMarks[1][markBlock];
            };
            uint16_t* made = out;
            uint16_t* const full = out + capacity;
            while (made != full) {
                const size_t from = 2 * code + grid;
                const uint64_t ahead = tags[grid] & (~uint64_t{0} << (code % 64));
                if (ahead == 0) {
                    // Only literals up to the end of this block of codes.
                    const size_t literals = 64 - code % 64;
                    if (from + 2 * literals + 18 > length ||
                        literals > static_cast<size_t>(full - made))
                        break;
                    moveGroups<8>(made, in + from, literals);
                    made += literals;
                    code += literals;
                    loadMarks();
                    continue;
                }
                const size_t tagged = markBlock * 64 + static_cast<size_t>(std::countr_zero(ahead));
                const size_t where = 2 * tagged + grid, literals = tagged - code;
                if (where + 18 > length || literals > static_cast<size_t>(full - made)) break;
                moveGroups<8>(made, in + from, literals);
                made += literals;
                const bool far = fars[grid] >> (tagged % 64) & 1;
                const size_t count = in[where];
                if (count == 0) {
                    if (made == full) {
                        code = tagged;
                        break;
                    }
                    *made++ = static_cast<uint16_t>(in[where + 1] << 8 | in[where + 2]);
                } else {
                    const size_t sofar = static_cast<size_t>(made - out);
                    // A far copy of words not produced yet wraps to a huge distance.
                    const size_t distance =
                        far ? sofar - (in[where + 2] | in[where + 3] << 8) : in[where + 2];
                    const size_t words = std::min(count, static_cast<size_t>(full - made));
                    if (distance - 1 < sofar)
                        copyBack(made, distance, words);
                    else
                        copyWordsOneByOne(out, sofar,
                                          static_cast<long>(sofar) - static_cast<long>(distance),
                                          words);
                    made += words;
                }
                // Three bytes move the next code to the other grid, four keep it.
                if (far) {
                    code = tagged + 2;
                } else {
                    code = tagged + 1 + grid;
                    grid ^= 1;
                }
                if (code / 64 != markBlock) loadMarks();
            }
            at = 2 * code + grid;
            produced = static_cast<size_t>(made - out);
        }
    }

    while (produced < capacity && at + 2 <= length) {
        const uint8_t low = in[at];
        const uint8_t high = in[at + 1];
        if (!isCopyTag(high)) {
            out[produced++] = static_cast<uint16_t>(low | high << 8);
            at += 2;
            continue;
        }
        if (at + 3 > length) break;
        if (low == 0) {
            out[produced++] = static_cast<uint16_t>(high << 8 | in[at + 2]);
            at += 3;
            continue;
        }
        long from;
        if (high == nearTag) {
            from = static_cast<long>(produced) - in[at + 2];
            at += 3;
        } else {
            if (at + 4 > length) break;
            from = wordAt(in, at + 2);
            at += 4;
        }
        const size_t words = std::min<size_t>(low, capacity - produced);
        copyWordsOneByOne(out, produced, from, words);
        produced += words;
    }
    return produced;
}

uint16_t expandedLength(const PlaneBlock& block) {
    return block.data && block.length >= 2 ? wordAt(block.data, 0) : 0;
}

// ---- The RLEW layer

// Bit i % 64 of runTagMarks[i / 64] tells whether RLEW word i is the run tag,
// for the words before `end`; the marks of later words are 0.
constexpr size_t markBlocks = (65535 / 2 + 63) / 64 + 1;
uint64_t runTagMarks[markBlocks];

void markRunTags(size_t end) {
    const size_t blocks = (end + 63) / 64;
#if defined(__SSE2__)
    const __m128i tag = _mm_set1_epi16(static_cast<short>(runTag));
    for (size_t b = 0; b < blocks; ++b) {
        uint64_t marks = 0;
        for (int part = 0; part < 4; ++part) {
            const uint16_t* const at = rlewWords + 64 * b + 16 * part;
            const __m128i low =
                _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(at)), tag);
            const __m128i high =
                _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(at + 8)), tag);
            const auto bits = static_cast<uint16_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
            marks |= static_cast<uint64_t>(bits) << (16 * part);
        }
        runTagMarks[b] = marks;
    }
#else
    for (size_t b = 0; b < blocks; ++b) {
        uint64_t marks = 0;
        for (int i = 0; i < 64; ++i)
            marks |= static_cast<uint64_t>(rlewWords[64 * b + i] == runTag) << i;
        runTagMarks[b] = marks;
    }
#endif
    if (end % 64) runTagMarks[blocks - 1] &= ~uint64_t{0} >> (64 - end % 64);
}

// The cells of the RLEW words 1 up to `words`, in stream order, into
// streamCells; cells not reached are 0.
void expandRlewWords(size_t words) {
    const size_t end = std::max<size_t>(words, 1); // word 0, the plane's byte length, is not needed
    const size_t blocks = (end + 63) / 64;
    markRunTags(end);
    const uint16_t* from = rlewWords + 1; // the first word not taken yet
    const uint16_t* const lastWord = rlewWords + end;
    uint16_t* out = streamCells; // the first cell not written yet
    uint16_t* const lastCell = streamCells + cellCount;

    // The run tags are taken from their marks, a block of 64 words at a time,
    // and the literals before each go to the cells as one move. A step goes
    // on only while its triple is whole and its cells fit the plane; the
    // rest is left to the word by word loop below.
    const uint64_t* markBlock = runTagMarks;
    const uint64_t* const lastMarkBlock = runTagMarks + blocks;
    const uint16_t* blockWords = rlewWords;         // the word of the lowest mark
    uint64_t marks = runTagMarks[0] & ~uint64_t{1}; // the marks of the words from `from` on
    for (;;) {
        while (marks == 0) {
            if (++markBlock == lastMarkBlock) {
                // No tag left: literals up to the last word, or the last cell.
                const size_t literals = std::min(lastWord - from, lastCell - out);
                moveGroups<0>(out, from, literals);
                std::fill(out + literals, lastCell, 0);
                return;
            }
            blockWords += 64;
            marks = *markBlock;
        }
        const unsigned bit = static_cast<unsigned>(std::countr_zero(marks));
        const uint16_t* const tag = blockWords + bit;
        if (lastWord - tag < 3) break;
        const size_t literals = static_cast<size_t>(tag - from), count = tag[1];
        if (static_cast<size_t>(lastCell - out) < literals + count) break;
        moveGroups<8>(out, from, literals);
        out += literals;
        fillRun<32>(out, count, tag[2]);
        out += count;
        from = tag + 3;
        // The tag and its count and value are taken; a count or value equal
        // to the tag is no tag.
        if (bit < 61) {
            marks &= ~uint64_t{7} << bit;
        } else {
            const size_t next = static_cast<size_t>(from - rlewWords);
            if (next / 64 == blocks) break;
            markBlock = runTagMarks + next / 64;
            blockWords = rlewWords + next / 64 * 64;
            marks = *markBlock & (~uint64_t{0} << (next % 64));
        }
    }

    while (out != lastCell && from != lastWord) {
        const uint16_t value = *from++;
        if (value != runTag) {
            *out++ = value;
            continue;
        }
        if (lastWord - from < 2) break;
        // A run is cut at the end of the plane.
        const size_t count = std::min<size_t>(from[0], static_cast<size_t>(lastCell - out));
        std::fill_n(out, count, from[1]);
        out += count;
        from += 2;
    }
    std::fill(out, lastCell, 0);
}

// ---- Rows and columns

// The stream runs row by row, x fastest, while the plane is held column by
// column: the two are turned into each other as the transposes of a 64 by 64
// matrix, in tiles of 8 by 8 cells.
constexpr int tile = 8;

#if defined(__SSE2__)
void transpose(const uint16_t* from, uint16_t* to) {
    for (int ty = 0; ty < planeSize; ty += tile)
        for (int tx = 0; tx < planeSize; tx += tile) {
            __m128i row[tile];
            for (int i = 0; i < tile; ++i)
                row[i] = _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(from + (ty + i) * planeSize + tx));
            // Pairs of rows word by word: columns 0..3 (lo) and 4..7 (hi).
            __m128i lo[4], hi[4];
            for (int i = 0; i < 4; ++i) {
                lo[i] = _mm_unpacklo_epi16(row[2 * i], row[2 * i + 1]);
                hi[i] = _mm_unpackhi_epi16(row[2 * i], row[2 * i + 1]);
            }
            // Columns 2k and 2k + 1: of rows 0..3 in top[k], of rows 4..7 in bottom[k].
            const __m128i top[4] = {
                _mm_unpacklo_epi32(lo[0], lo[1]), _mm_unpackhi_epi32(lo[0], lo[1]),
                _mm_unpacklo_epi32(hi[0], hi[1]), _mm_unpackhi_epi32(hi[0], hi[1])};
            const __m128i bottom[4] = {
                _mm_unpacklo_epi32(lo[2], lo[3]), _mm_unpackhi_epi32(lo[2], lo[3]),
                _mm_unpacklo_epi32(hi[2], hi[3]), _mm_unpackhi_epi32(hi[2], hi[3])};
            for (int k = 0; k < 4; ++k) {
                uint16_t* const column = to + (tx + 2 * k) * planeSize + ty;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(column),
                                 _mm_unpacklo_epi64(top[k], bottom[k]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(column + planeSize),
                                 _mm_unpackhi_epi64(top[k], bottom[k]));
            }
        }
}
#else
void transpose(const uint16_t* from, uint16_t* to) {
    for (int tx = 0; tx < planeSize; tx += tile)
        for (int ty = 0; ty < planeSize; ty += tile)
            for (int x = tx; x < tx + tile; ++x)
                for (int y = ty; y < ty + tile; ++y)
                    to[x * planeSize + y] = from[y * planeSize + x];
}
#endif

// ---- Compression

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

void expandPlane(const PlaneBlock& block, Plane& plane) {
    // Words of the E bytes past those produced are zeros: they could only
    // give cells of 0, which the cells not reached get anyway.
    expandRlewWords(expandCarmackWords(block, expandedLength(block) / 2u));
    transpose(streamCells, &plane.cells[0][0]);
}

PlaneBlock compressPlane(const Plane& plane) {
    transpose(&plane.cells[0][0], streamCells);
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
