// The checking walk over a plane block. It keeps the words of the outer
// layer it has made (at most 32767 of them, as the expanded length is a
// 16-bit byte count) and reads the block only within its length.

#include "gamedata/block_check.h"

#include <vector>

namespace {

// A code is told from a plain word by its second byte, which is the high byte of a word stored low
// byte first; the byte before the tag is the count.
constexpr uint8_t nearTag = 0xA7;
constexpr uint8_t farTag = 0xA8;
constexpr uint32_t cellCount = planeSize * planeSize;

// Low byte first. The caller has to make sure that both bytes lie within the block.
uint16_t wordAt(const uint8_t* bytes, uint32_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Takes the check by value, so that lengths read before the fault stay in the result. What
// `detail` holds depends on the kind of fault.
BlockCheck fault(BlockCheck check, BlockFault kind, uint32_t at, uint32_t done,
                 uint32_t detail = 0) {
    check.fault = kind;
    check.at = at;
    check.done = done;
    check.detail = detail;
    return check;
}

// The outer layer: its words into `words`, or the first fault.
BlockCheck walkCodes(const PlaneBlock& block, std::vector<uint16_t>& words) {
    BlockCheck check;
    // A block without data counts as empty and ends as noLengthWord with detail 0.
    const uint32_t length = block.data ? block.length : 0;
    if (length < 2) return fault(check, BlockFault::noLengthWord, 0, 0, length);
    const uint8_t* in = block.data;
    check.expandedLength = wordAt(in, 0);
    // An odd length rounds down: 7 bytes make 3 words.
    const uint32_t capacity = check.expandedLength / 2u;
    words.reserve(capacity);
    uint32_t at = 2;
    while (at < length) {
        const uint32_t made = static_cast<uint32_t>(words.size());
        // Tested before the code is read, so every code below starts with room for at least one
        // word.
        if (made == capacity) return fault(check, BlockFault::codesLeftOver, at, made, length - at);
        if (at + 2 > length) return fault(check, BlockFault::cutCode, at, made);
        const uint8_t count = in[at], kind = in[at + 1];
        if (kind != nearTag && kind != farTag) {
            words.push_back(wordAt(in, at));
            at += 2;
            continue;
        }
        // A count of 0 makes the code an escape of three bytes under either tag; only a far copy
        // with a real count takes four.
        const uint32_t codeBytes = count == 0 || kind == nearTag ? 3 : 4;
        if (at + codeBytes > length) return fault(check, BlockFault::cutCode, at, made);
        if (count == 0) {
            // The escape stands for a plain word whose high byte is itself a tag: 00 A7 12 gives
            // the word 0xA712.
            words.push_back(static_cast<uint16_t>(kind << 8 | in[at + 2]));
            at += 3;
            continue;
        }
        uint32_t from;
        if (kind == nearTag) {
            const uint32_t distance = in[at + 2];
            if (distance == 0) return fault(check, BlockFault::nearCopyFromUnmade, at, made);
            // Keeps the unsigned subtraction below from wrapping around.
            if (distance > made)
                return fault(check, BlockFault::nearCopyBeforeStart, at, made, distance);
            from = made - distance;
        } else {
            // A far copy names its source as an index from the first expanded word, not as a
            // distance back.
            from = wordAt(in, at + 2);
            if (from >= made) return fault(check, BlockFault::farCopyFromUnmade, at, made, from);
        }
        // With 2 words made, a near copy of 5 at distance 2 starts at word 0 and turns A B into A
        // B A B A B A.
        if (made + count > capacity)
            return fault(check, BlockFault::pastExpandedLength, at, made, count);
        // Word by word: a source running into the words being made repeats them.
        for (uint32_t i = 0; i < count; ++i) words.push_back(words[from + i]);
        at += codeBytes;
    }
    const uint32_t made = static_cast<uint32_t>(words.size());
    if (made < capacity) return fault(check, BlockFault::endsEarly, at, made, capacity);
    return check;
}

// The runs of the expanded words, cell 0 to cell 4095.
BlockCheck walkRuns(BlockCheck check, const std::vector<uint16_t>& words, uint16_t runTag) {
    // Word 0 is the plane's length word, so the cells start at word 1. From here on `at` counts
    // expanded words, no longer bytes of the block.
    const uint32_t count = static_cast<uint32_t>(words.size());
    if (count == 0) return fault(check, BlockFault::cellsMissing, 0, 0);
    check.planeLengthWord = words[0];
    uint32_t at = 1, cells = 0;
    while (cells < cellCount) {
        if (at >= count) return fault(check, BlockFault::cellsMissing, at, cells);
        if (words[at] != runTag) {
            ++cells;
            ++at;
            continue;
        }
        // A run is three words: the tag, the count and the value. The value is stepped over, but
        // it must be there.
        if (at + 3 > count) return fault(check, BlockFault::runCut, at, cells);
        const uint32_t run = words[at + 1];
        // A run may end exactly at the plane's end: from cell 4090 a run of 6 passes and one of 7
        // is a fault.
        if (cells + run > cellCount) return fault(check, BlockFault::runPastPlane, at, cells, run);
        cells += run;
        at += 3;
    }
    // Words beyond the last cell are counted for the caller and are no fault here.
    check.wordsAfterPlane = count - at;
    return check;
}

// The cell's number with its column and row: 200 becomes "cell 200 (8, 3)".
std::string cell(uint32_t s) {
    return "cell " + std::to_string(s) + " (" + std::to_string(s % planeSize) + ", " +
           std::to_string(s / planeSize) + ")";
}

} // namespace

// The runs are walked only when the codes expanded without a fault, since otherwise the words are
// incomplete. The first fault found is the one returned.
BlockCheck checkBlock(const PlaneBlock& block, uint16_t runTag) {
    std::vector<uint16_t> words;
    BlockCheck check = walkCodes(block, words);
    if (check.fault != BlockFault::none) return check;
    return walkRuns(check, words, runTag);
}

// Gives an empty text for a block without a fault. `at` is worded as a byte for faults of the
// codes and as a word for faults of the runs.
std::string describeBlockFault(const BlockCheck& c) {
    const std::string at = std::to_string(c.at), done = std::to_string(c.done),
                      detail = std::to_string(c.detail);
    switch (c.fault) {
    case BlockFault::none: return {};
    case BlockFault::noLengthWord:
        return "the block is " + detail + " bytes long, too short for its length word";
    case BlockFault::nearCopyFromUnmade:
        return "the near copy at byte " + at + " has distance 0: it copies the word being made";
    case BlockFault::nearCopyBeforeStart:
        return "the near copy at byte " + at + " reaches " + detail + " words back, but only " +
               done + " words are made";
    case BlockFault::farCopyFromUnmade:
        return "the far copy at byte " + at + " starts at word " + detail + ", but only " + done +
               " words are made";
    case BlockFault::pastExpandedLength:
        return "the copy of " + detail + " words at byte " + at +
               " passes the expanded length of " + std::to_string(c.expandedLength) + " bytes (" +
               done + " words made)";
    case BlockFault::cutCode: return "the block ends inside the code at byte " + at;
    case BlockFault::codesLeftOver:
        return "the expanded length of " + std::to_string(c.expandedLength) +
               " bytes is reached at byte " + at + ", with " + detail + " bytes of codes left";
    case BlockFault::endsEarly:
        return "the codes end after " + done + " of the " + detail +
               " words of the expanded length";
    case BlockFault::runCut:
        return "the expanded words end inside the run at word " + at + ", at " + cell(c.done);
    case BlockFault::runPastPlane:
        return "the run of " + detail + " cells at word " + at + " starts at " + cell(c.done) +
               " and passes cell 4095";
    case BlockFault::cellsMissing:
        return "the expanded words end after " + done + " of the 4096 cells";
    }
    return {};
}
