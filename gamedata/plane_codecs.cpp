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
// Expansion moves words in groups rather than one by one. The codes with a
// copy tag, and the run tags of the RLEW layer, are found from marks made
// for the whole block first (a bit for every byte or word), read 64 at a
// time from wherever the expansion stands, so the literals between two of
// them go as one move of groups of eight words. A copy is a move of such
// groups when its source lies at least eight words back or ends before its
// destination, and otherwise a fill with its repeating pattern (of one word
// or two words, most often). Runs are filled eight cells at a time, and the
// cells are turned from rows into columns in tiles of 8 by 8; those of a
// plane of few RLEW words (an objects plane of few objects) go straight to
// where they lie in the columns instead, over zeros, so that its long runs
// of 0 take no writing. A group may
// write past the words produced so far, into slack at the end of each
// buffer, and a copy may run past the capacity of the outer layer: what
// lands there is overwritten before anything reads it, or cut off once at
// the end, since copies read only words already produced (or the zeros kept
// before them) and the RLEW layer only the words the outer layer gave. Each
// fast loop goes on while every read of a step surely stays in its buffer
// and the step is an ordinary one; the codes at the end of a block, and the
// rare ones (a copy of words not produced yet, a run past the last cell),
// go through loops that test every bound.

#include "gamedata/plane_codecs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

// SSE2 where the compiler has it; TILVANE_PORTABLE_CODECS builds the plain
// C++ of other hosts instead (the tests build and run that too).
#if defined(__SSE2__) && !defined(TILVANE_PORTABLE_CODECS)
#define TILVANE_CODECS_SSE2 1
#include <emmintrin.h>
#else
#define TILVANE_CODECS_SSE2 0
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

// Room past the end of each buffer for the last group of a step (a copy of
// up to 255 words may pass the capacity of the RLEW words by its whole
// count and a group), and for the marks of whole blocks of 64 words.
constexpr size_t slack = 256 + 64;

// Scratch of the two layers: the RLEW words of a block (E is at most 65535
// bytes), and the plane's cells in stream order. Before the RLEW words lie
// 256 words that stay 0, what a near copy reaching before the start reads;
// after them there is room for 65536, so that the source a far copy names
// always lies in the buffer.
constexpr size_t zerosBefore = 256;
alignas(16) uint16_t rlewSpace[zerosBefore + 65536 + slack];
uint16_t* const rlewWords = rlewSpace + zerosBefore;
alignas(16) uint16_t streamCells[cellCount + slack];

// Up to this many RLEW words, a plane's cells go straight into its columns.
#ifndef TILVANE_FEW_WORDS
#define TILVANE_FEW_WORDS 600
#endif
constexpr size_t fewWords = TILVANE_FEW_WORDS;

// The fast loop of the outer layer takes a block's bytes as the words they
// are; elsewhere the loop that tests every bound does all its work.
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

// Eight words, all read before any is written.
void moveEight(uint16_t* to, const void* from) {
    struct Eight {
        uint64_t low, high;
    } eight;
    std::memcpy(&eight, from, sizeof eight);
    std::memcpy(to, &eight, sizeof eight);
}

// Moves words `first` up to `count` in groups of eight, front to back: the
// long end of a move, on a path the short ones branch around.
void moveLongEnd(uint16_t* to, const uint8_t* from, size_t first, size_t count) {
    for (size_t i = first; i < count; i += 8) moveEight(to + i, from + 2 * i);
}

// Moves `count` words in groups of eight, front to back. The first `always`
// words go whatever the count, which spares a branch on the many short
// moves: up to `always` words, or 7 past the end, are written.
template <size_t always> void moveGroups(uint16_t* to, const void* from, size_t count) {
    const auto* source = static_cast<const uint8_t*>(from);
    for (size_t i = 0; i < always; i += 8) moveEight(to + i, source + 2 * i);
    if (count > always) [[unlikely]]
        moveLongEnd(to, source, always, count);
}

// The same for `bytes` bytes, an even number.
template <size_t always> void moveBytes(uint16_t* to, const void* from, size_t bytes) {
    const auto* source = static_cast<const uint8_t*>(from);
    for (size_t i = 0; i < always; i += 16) moveEight(to + i / 2, source + i);
    if (bytes > always) [[unlikely]]
        moveLongEnd(to, source, always / 2, bytes / 2);
}

// Eight words of a repeating pattern, for fills.
#if TILVANE_CODECS_SSE2
using Pattern = __m128i;
Pattern patternOf(uint64_t four) {
    return _mm_set1_epi64x(static_cast<long long>(four));
}
Pattern patternOf(uint16_t one) {
    return _mm_set1_epi16(static_cast<short>(one));
}
void storePattern(uint16_t* at, Pattern pattern) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pattern);
}
#else
struct Pattern {
    uint64_t low, high;
};
Pattern patternOf(uint64_t four) {
    return {four, four};
}
Pattern patternOf(uint16_t one) {
    return patternOf(one * uint64_t{0x0001000100010001});
}
void storePattern(uint16_t* at, Pattern pattern) {
    std::memcpy(at, &pattern, sizeof pattern);
}
#endif

// The long end of a fill, 32 words a turn: up to 31 past the end are written.
void fillLongEnd(uint16_t* to, Pattern pattern, size_t first, size_t count) {
    for (size_t i = first; i < count; i += 32) {
        storePattern(to + i, pattern);
        storePattern(to + i + 8, pattern);
        storePattern(to + i + 16, pattern);
        storePattern(to + i + 24, pattern);
    }
}

// The same for `count` words of a pattern, writing up to 31 past the end.
template <size_t always> void fillGroups(uint16_t* to, size_t count, Pattern pattern) {
    for (size_t i = 0; i < always; i += 8) storePattern(to + i, pattern);
    if (count > always) [[unlikely]]
        fillLongEnd(to, pattern, always, count);
}

// ---- The outer layer

// Copies `count` words from `from` to `to` word by word, so a source reaching
// into the words being made repeats them. A word from before the start, or
// one not produced yet (every word, when `from` >= `to`), reads 0.
[[gnu::noinline]] void copyWordsOneByOne(uint16_t* words, size_t to, long from, size_t count) {
    if (from >= static_cast<long>(to)) {
        std::fill_n(words + to, count, 0);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const long source = from + static_cast<long>(i);
        words[to + i] = source < 0 ? 0 : words[source];
    }
}

// The least distance in bytes at which a copy of `count` words reads only
// words already in place, group by group: 2 * count, or 16 (eight words).
constexpr auto overlapLimits = [] {
    std::array<uint8_t, 256> limits{};
    for (size_t count = 0; count < limits.size(); ++count)
        limits[count] = static_cast<uint8_t>(2 * std::min<size_t>(count, 8));
    return limits;
}();

// Copies `count` words to `out` from `source`, word by word in effect: a
// source that reaches into the words being made repeats them. The source
// lies before `out`, within the words produced or the zeros before them.
// Writes up to 15 words past the end.
[[gnu::always_inline]] inline void copyFrom(uint16_t* out, const uint16_t* source, size_t count) {
    // The source lies eight words back or more, or ends before the copy
    // starts: both are one test against the count's limit, since which of
    // the two holds follows the data, while that neither does is rare.
    const size_t bytesBack = static_cast<size_t>(reinterpret_cast<const uint8_t*>(out) -
                                                 reinterpret_cast<const uint8_t*>(source));
    if (bytesBack >= overlapLimits[count]) {
        // Every group reads words already in place.
        moveGroups<16>(out, source, count);
    } else if (bytesBack == 2) {
        fillGroups<16>(out, count, patternOf(source[0]));
    } else if (bytesBack == 4) {
        const uint64_t two = source[0] | static_cast<uint64_t>(source[1]) << 16;
        fillGroups<16>(out, count, patternOf(two | two << 32));
    } else {
        // The first whole number of patterns of at least 8 words goes word by
        // word; from there each group repeats words that far back.
        constexpr uint8_t periods[8] = {0, 0, 0, 9, 8, 10, 12, 14};
        const size_t period = periods[bytesBack / 2];
        size_t i = 0;
        for (; i < period && i < count; ++i) out[i] = source[i];
        for (; i < count; i += 8) moveEight(out + i, out + i - period);
    }
}

[[gnu::always_inline]] inline void copyBack(uint16_t* out, size_t distance, size_t count) {
    copyFrom(out, out - distance, count);
}

// Copies `count` words to word `to` of `words` from `distance` words back,
// as copyWordsOneByOne does (a distance of 0, or one reaching before the
// start, leaves the source's words outside those produced: they read 0).
[[gnu::always_inline]] inline void copyWords(uint16_t* words, size_t to, size_t distance,
                                             size_t count) {
    if (distance - 1 < to)
        copyBack(words + to, distance, count);
    else
        copyWordsOneByOne(words, to, static_cast<long>(to) - static_cast<long>(distance), count);
}

// Marks of the codes that start with a copy tag: bit p % 64 of
// copyCodeMarks[p / 64] tells whether two bytes starting at byte p would be a
// code whose high byte is a copy tag, and the same bit of farCopyMarks
// whether they would start a far copy (four bytes long, where the other
// codes with a tag are three). Only the codes the fast loop may take are
// marked (see markCopyCodes).
constexpr size_t codeMarkBlocks = 65536 / 64 + 2;
uint64_t copyCodeMarks[codeMarkBlocks];
uint64_t farCopyMarks[codeMarkBlocks];

// The marks of the 64 byte positions from `bytes` on, which reach 65 bytes.
void markCodeBlock(const uint8_t* bytes, size_t block) {
    uint64_t tagBits = 0, farBits = 0;
#if TILVANE_CODECS_SSE2
    const __m128i near = _mm_set1_epi8(static_cast<char>(nearTag));
    const __m128i far = _mm_set1_epi8(static_cast<char>(farTag)), zero = _mm_setzero_si128();
    for (size_t part = 0; part < 4; ++part) {
        const uint8_t* const at = bytes + 16 * part;
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i isFar = _mm_cmpeq_epi8(high, far);
        const __m128i tags = _mm_or_si128(_mm_cmpeq_epi8(high, near), isFar);
        const __m128i fars = _mm_andnot_si128(_mm_cmpeq_epi8(low, zero), isFar);
        tagBits |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(tags)))
                   << (16 * part);
        farBits |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(fars)))
                   << (16 * part);
    }
#else
    for (size_t i = 0; i < 64; ++i) {
        tagBits |= static_cast<uint64_t>(isCopyTag(bytes[i + 1])) << i;
        farBits |= static_cast<uint64_t>(bytes[i + 1] == farTag && bytes[i] != 0) << i;
    }
#endif
    copyCodeMarks[block] = tagBits;
    farCopyMarks[block] = farBits;
}

// The 64 marks from position p on of an array of them, bit 0 for p. (The
// second shift is split in two, so that neither reaches 64.)
uint64_t marksFrom(const uint64_t* marks, size_t p) {
    const size_t bit = p % 64;
    return marks[p / 64] >> bit | (marks[p / 64 + 1] << 1) << (63 - bit);
}

// Marks the codes with a copy tag that start before byte `marked`; the
// later bytes get no marks.
void markCopyCodes(const uint8_t* in, size_t length, size_t marked) {
    size_t block = 0;
    for (; 64 * block + 65 <= length; ++block) markCodeBlock(in + 64 * block, block);
    // The rest, followed by zeros: a code reaching past the end has no mark.
    uint8_t rest[65] = {};
    std::memcpy(rest, in + 64 * block, length - 64 * block);
    markCodeBlock(rest, block);
    copyCodeMarks[block + 1] = farCopyMarks[block + 1] = 0;
    const size_t last = marked / 64;
    const uint64_t kept = (uint64_t{1} << (marked % 64)) - 1;
    copyCodeMarks[last] &= kept;
    farCopyMarks[last] &= kept;
    for (size_t b = last + 1; b <= block; ++b) copyCodeMarks[b] = farCopyMarks[b] = 0;
}

// The Carmack layer of a block as words, at most `capacity` of them; gives
// how many were produced.
size_t expandCarmackWords(const PlaneBlock& block, size_t capacity) {
    const uint8_t* in = block.data;
    const size_t length = in ? block.length : 0;
    uint16_t* const out = rlewWords;
    size_t at = 2, produced = 0;

    // The codes with a copy tag are found from their marks, loaded 64 at a
    // time from wherever the loop stands; the literal words before each go
    // to the output as one move. A step goes on only while every byte it may
    // read (a move of literals reads up to 15 bytes past them, a code 4
    // bytes) lies in the block. Its words may run past the capacity, into
    // the slack: the count produced is cut back to the capacity at the end,
    // which leaves what the capacity holds as it would be with every copy
    // cut.
    if constexpr (hostIsLittleEndian) {
        if (length >= 20 && capacity > 0) {
            // No code that starts in the last 17 bytes is marked: the loop
            // leaves them to the one below.
            const uint8_t* const lastWhere = in + length - 18;
            markCopyCodes(in, length, length - 17);
            const uint8_t* from = in + at;
            uint16_t* to = out;
            uint16_t* const end = out + capacity;
            // The marks of the bytes from `from` on, bit 0 for `from`; the
            // bits past those loaded are 0, so the lowest mark is always a
            // true one, and none before it was missed.
            uint64_t tags = 0, fars = 0;
            const auto reloadMarks = [&] {
                for (;;) {
                    const size_t p = static_cast<size_t>(from - in);
                    tags = marksFrom(copyCodeMarks, p);
                    fars = marksFrom(farCopyMarks, p);
                    if (tags & 0x5555555555555555) return true;
                    if (from + 56 > lastWhere || to >= end) return false;
                    moveGroups<32>(to, from, 28);
                    to += 28;
                    from += 56;
                }
            };
            while (to < end) {
                // The codes from `from` on start at every other byte until a tag.
                const uint64_t ahead = tags & 0x5555555555555555;
                if (ahead == 0) [[unlikely]] {
                    // No tag among the marks loaded: they are loaded from
                    // here on, and while none of those is a tag either, 28
                    // words are literals.
                    if (!reloadMarks()) break;
                    continue;
                }
                const unsigned skip = static_cast<unsigned>(std::countr_zero(ahead));
                const uint8_t* const where = from + skip;
                moveBytes<16>(to, from, skip);
                to = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(to) + skip);
                tags >>= skip;
                fars >>= skip;
                const size_t far = fars & 1, length = 3 + far;
                const size_t count = where[0];
                if (count == 0) [[unlikely]] {
                    *to++ = static_cast<uint16_t>(where[1] << 8 | where[2]);
                } else {
                    // Near or far is a conditional move: which it is follows
                    // the data. A near copy reaching before the start reads
                    // the zeros there; a source at or past the words produced
                    // (a near copy from 0 words back, a far one of words not
                    // produced yet) goes to the loop below.
                    const auto nearSource = reinterpret_cast<uintptr_t>(to - where[2]);
                    const auto farSource =
                        reinterpret_cast<uintptr_t>(out + (where[2] | where[3] << 8));
                    const auto* const source = reinterpret_cast<const uint16_t*>(
                        nearSource ^ ((nearSource ^ farSource) & (0 - far)));
                    if (source >= to) [[unlikely]] {
                        from = where;
                        break;
                    }
                    copyFrom(to, source, count);
                    to += count;
                }
                from = where + length;
                tags >>= length;
                fars >>= length;
            }
            at = static_cast<size_t>(from - in);
            produced = std::min(static_cast<size_t>(to - out), capacity);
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
        size_t distance;
        if (high == nearTag) {
            distance = in[at + 2];
            at += 3;
        } else {
            if (at + 4 > length) break;
            distance = produced - wordAt(in, at + 2);
            at += 4;
        }
        const size_t words = std::min<size_t>(low, capacity - produced);
        copyWords(out, produced, distance, words);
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
constexpr size_t markBlocks = 65536 / 2 / 64 + 2; // and the next, for marks loaded at the end
uint64_t runTagMarks[markBlocks];

void markRunTags(size_t end) {
    const size_t blocks = (end + 63) / 64;
#if TILVANE_CODECS_SSE2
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

// Clears the marks of the words from word q on, up to the last that marks
// loaded from word `end` reach.
void unmarkFrom(size_t q, size_t end) {
    runTagMarks[q / 64] &= (uint64_t{1} << (q % 64)) - 1;
    std::fill(runTagMarks + q / 64 + 1, runTagMarks + end / 64 + 2, 0);
}

// Where the RLEW layer puts its cells. A plane's cells go to streamCells in
// stream order, in groups, to be turned into columns afterwards; or, for a
// plane of few words (most of its cells in long runs of 0, as an objects
// plane of few objects), each one straight where it lies in the plane's
// columns, which starts as zeros, so that a run of 0 takes no writing at all.
// `step` puts literals and the run after them, and may write past the cells
// it puts (into the slack, or cells put again later).
struct CellsInStream {
    uint16_t* out = streamCells;
    uint16_t* const lastCell = streamCells + cellCount;

    size_t room() const { return static_cast<size_t>(lastCell - out); }
    bool fits(size_t cells) const {
        return reinterpret_cast<uintptr_t>(out) + 2 * cells <=
               reinterpret_cast<uintptr_t>(lastCell);
    }
    void literals(const uint16_t* from, size_t count) {
        moveGroups<0>(out, from, count);
        out += count;
    }
    void step(const uint16_t* from, size_t literals, size_t count, uint16_t value) {
        uint16_t* const run = out + literals;
        moveGroups<8>(out, from, literals);
        fillGroups<32>(run, count, patternOf(value));
        out = run + count;
    }
    void literal(uint16_t value) { *out++ = value; }
    void run(size_t count, uint16_t value) {
        std::fill_n(out, count, value);
        out += count;
    }
    void finish() { std::fill(out, lastCell, 0); }
};

struct CellsInColumns {
    uint16_t* const columns;
    size_t at = 0; // the stream cell next put

    explicit CellsInColumns(uint16_t* plane) : columns(plane) {
        std::memset(columns, 0, planeBytes);
    }
    uint16_t& cell(size_t stream) {
        return columns[(stream % planeSize) * planeSize + stream / planeSize];
    }
    size_t room() const { return cellCount - at; }
    bool fits(size_t cells) const { return at + cells <= cellCount; }
    void literals(const uint16_t* from, size_t count) {
        for (size_t i = 0; i < count; ++i) cell(at + i) = from[i];
        at += count;
    }
    void step(const uint16_t* from, size_t literals, size_t count, uint16_t value) {
        this->literals(from, literals);
        run(count, value);
    }
    void literal(uint16_t value) { cell(at++) = value; }
    // The whole rows of a run are a segment of every column.
    void run(size_t count, uint16_t value) {
        const size_t end = at + count;
        if (value != 0) {
            for (; at < end && at % planeSize != 0; ++at) cell(at) = value;
            if (const size_t rows = (end - at) / planeSize) {
                for (size_t x = 0; x < planeSize; ++x)
                    std::fill_n(columns + x * planeSize + at / planeSize, rows, value);
                at += rows * planeSize;
            }
            for (; at < end; ++at) cell(at) = value;
        }
        at = end;
    }
    void finish() {}
};

// The cells of the RLEW words 1 up to `end`; cells not reached are 0. The
// run tags are taken from their marks, and the literals before each go to
// the cells as one move. A tag in the last two words has no whole triple:
// those two are not marked, and the words from such a tag on are left to
// the word by word loop below, as is a run passing the end of the plane.
template <typename Cells> void expandRlewWords(size_t end, Cells& cells) {
    const uint16_t* const lastWord = rlewWords + end;
    const uint16_t* const unmarked = rlewWords + std::max<size_t>(end, 3) - 2;

    // The marks of the words from `from` on, bit 0 for `from`; the bits past
    // those loaded are 0, so the lowest mark is always a true tag, and no tag
    // before it was missed. A count or value equal to the tag is no tag: the
    // marks of a triple's words go with it.
    const uint16_t* from = rlewWords + 1;
    uint64_t marks = 0;
    for (;;) {
        while (marks == 0) {
            marks = marksFrom(runTagMarks, static_cast<size_t>(from - rlewWords));
            if (marks) break;
            // No tag in the next 56 words at least, or up to the last two:
            // literals, up to a tag among those two if one comes first.
            const uint16_t* literalEnd = std::max(from, unmarked);
            while (literalEnd < lastWord && *literalEnd != runTag) ++literalEnd;
            const size_t room = std::min(static_cast<size_t>(literalEnd - from), cells.room());
            if (room <= 56) {
                cells.literals(from, room);
                from += room;
                goto wordByWord;
            }
            cells.literals(from, 56);
            from += 56;
        }
        const unsigned literals = static_cast<unsigned>(std::countr_zero(marks));
        const uint16_t* const tag = from + literals;
        const size_t count = tag[1];
        if (!cells.fits(literals + count)) [[unlikely]]
            break;
        cells.step(from, literals, count, tag[2]);
        from = tag + 3;
        marks = marks >> literals >> 3;
    }

wordByWord:
    while (cells.room() != 0 && from != lastWord) {
        const uint16_t value = *from++;
        if (value != runTag) {
            cells.literal(value);
            continue;
        }
        if (lastWord - from < 2) break;
        // A run is cut at the end of the plane.
        cells.run(std::min<size_t>(from[0], cells.room()), from[1]);
        from += 2;
    }
    cells.finish();
}

// Kept apart, so that the path of the other planes stays as compact.
[[gnu::noinline]] void expandRlewIntoColumns(size_t end, Plane& plane) {
    CellsInColumns cells{&plane.cells[0][0]};
    expandRlewWords(end, cells);
}

// ---- Rows and columns

// The stream runs row by row, x fastest, while the plane is held column by
// column: the two are turned into each other as the transposes of a 64 by 64
// matrix, in tiles of 8 by 8 cells.
constexpr int tile = 8;

#if TILVANE_CODECS_SSE2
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
    const size_t words = expandCarmackWords(block, expandedLength(block) / 2u);
    // A first run that covers the plane (an empty level, the unused third
    // plane of every level) leaves it one value, the same in rows as in
    // columns: it is filled in place.
    if (words >= 4 && rlewWords[1] == runTag && rlewWords[2] >= cellCount) {
        const uint16_t value = rlewWords[3];
        if ((value >> 8) == (value & 0xFF)) // 0 most often: the C library's fill is the fastest
            std::memset(&plane.cells[0][0], value & 0xFF, sizeof plane.cells);
        else // whole turns of the fill: nothing past the plane is written
            fillGroups<0>(&plane.cells[0][0], cellCount, patternOf(value));
        static_assert(cellCount % 32 == 0);
        return;
    }
    const size_t end = std::max<size_t>(words, 1); // word 0, the plane's byte length, is not needed
    markRunTags(end);
    unmarkFrom(std::max<size_t>(end, 3) - 2, end);
    if (words <= fewWords) {
        expandRlewIntoColumns(end, plane);
        return;
    }
    CellsInStream cells;
    expandRlewWords(end, cells);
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
