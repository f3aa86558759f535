// The checking walk over a compressed plane block: it follows the codes as
// the expansion does, but stops at the first bound a well-formed block keeps
// and that this block breaks, and says where. Expanding never needs it; it is
// for the tools that tell a user whether a set is sound.

#pragma once

#include <cstdint>
#include <string>

#include "levelstore/level_store.h"

enum class BlockFault : uint8_t {
    none,
    noLengthWord,        // shorter than the word of its expanded length
    nearCopyFromUnmade,  // a near copy of distance 0: from the word being made
    nearCopyBeforeStart, // a near copy reaching back before the first word
    farCopyFromUnmade,   // a far copy starting at a word not made yet
    pastExpandedLength,  // a code making words past the expanded length
    cutCode,             // the block ends inside a code
    codesLeftOver,       // the expanded length is reached with codes left
    endsEarly,           // the codes end before the expanded length is reached
    runCut,              // the expanded words end inside a run triple
    runPastPlane,        // a run passing cell 4095
    cellsMissing,        // the expanded words end before cell 4095
};

struct BlockCheck {
    BlockFault fault = BlockFault::none;
    // Faults of the outer layer: the byte of the block where the code starts.
    // Faults of the runs: the word of the expanded layer.
    uint32_t at = 0;
    // Outer layer: words made before the code; runs: cells filled before it.
    uint32_t done = 0;
    // The distance, offset or count the fault is about.
    uint32_t detail = 0;

    // Out of the ordinary, but within the bounds:
    uint16_t expandedLength = 0;  // odd: its last byte is never made
    uint16_t planeLengthWord = 0; // not 8192 (it is not used when expanding)
    uint32_t wordsAfterPlane = 0; // expanded words left after cell 4095 (ignored)
};

// The runs are those marked by `runTag`.
BlockCheck checkBlock(const PlaneBlock& block, uint16_t runTag = 0xABCD);
// What is wrong, in a few words with the numbers ("the far copy at byte 120
// starts at word 300, but only 57 words are made"); empty for no fault.
std::string describeBlockFault(const BlockCheck& check);
