// Tests of the checking walk over plane blocks: every bound a well-formed
// block keeps, broken on its own in a block of a few bytes, is reported with
// its place; blocks the program and the game's tools make report nothing;
// the milder oddities are noted without a fault.

#include <gtest/gtest.h>

#include <string>

#include "gamedata/block_check.h"
#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/map_set_builder.h"

namespace {

// Builds small blocks from hex bytes or from planes, runs the checking walk over them and compares
// the fault, its place and its counts with the expected ones. A block has two layers, and the
// cases cover both: byte codes with literals and copies expand to words, and those words, a length
// word followed by cells and run triples, fill the 4096 cells of a plane. The tests go from broken
// blocks to their texts, then to sound blocks, and last to oddities that are reported without a
// fault.
BlockCheck checkBytes(const std::string& bytes) {
    PlaneBlock block = blockOf(bytes);
    const BlockCheck check = checkBlock(block);
    // The block's bytes are gone when the caller looks at the result, so the tests read just the
    // numbers kept in it.
    releaseBlock(block.data);
    return check;
}

// The place depends on the layer at fault. For a broken code, `at` is a byte offset in the block
// and `done` the words made so far; for a broken run, `at` is an index into the expanded words and
// `done` the cells filled. `detail` varies with the fault: a near copy's distance, a far copy's
// first word or a run's length, for example.
struct FaultCase {
    const char* title;
    const char* block; // hex bytes
    BlockFault fault;
    uint32_t at, done, detail;
};

// The runs of a sound plane: its length word and 4096 zeros, as an 8-byte
// expanded layer ("00 20 CD AB 00 10 00 00").
const FaultCase faultCases[] = {
    {"a block of one byte", "01", BlockFault::noLengthWord, 0, 0, 1},
    {"an empty block", "", BlockFault::noLengthWord, 0, 0, 0},
    {"a near copy of distance 0", "04 00 01 00 01 A7 00", BlockFault::nearCopyFromUnmade, 4, 1, 0},
    {"a near copy reaching before the first word", "06 00 01 00 02 A7 03",
     BlockFault::nearCopyBeforeStart, 4, 1, 3},
    {"a far copy from the word being made", "06 00 01 00 02 A8 01 00",
     BlockFault::farCopyFromUnmade, 4, 1, 1},
    {"a far copy from a word far ahead", "06 00 01 00 02 A8 FF 7F", BlockFault::farCopyFromUnmade,
     4, 1, 0x7FFF},
    {"a copy past the expanded length", "04 00 01 00 02 A7 01", BlockFault::pastExpandedLength, 4,
     1, 2},
    {"a literal cut by the end", "04 00 01", BlockFault::cutCode, 2, 0, 0},
    {"an escaped word cut by the end", "04 00 00 A7", BlockFault::cutCode, 2, 0, 0},
    {"a far copy cut by the end", "08 00 01 00 01 A8 00", BlockFault::cutCode, 4, 1, 0},
    {"codes left after the expanded length", "02 00 01 00 02 00", BlockFault::codesLeftOver, 4, 1,
     2},
    {"codes ending before the expanded length", "06 00 01 00", BlockFault::endsEarly, 4, 1, 3},
    {"a run triple cut by the end of the words", "06 00 00 20 CD AB 05 00", BlockFault::runCut, 1,
     0, 0},
    {"a run passing cell 4095", "0A 00 00 20 09 00 CD AB 00 10 07 00", BlockFault::runPastPlane, 2,
     1, 4096},
    {"words ending before cell 4095", "06 00 00 20 01 00 02 00", BlockFault::cellsMissing, 3, 2, 0},
    {"no expanded words at all", "00 00", BlockFault::cellsMissing, 0, 0, 0},
};

TEST(BlockCheck, EachBrokenBoundIsReportedWithItsPlace) {
    for (const FaultCase& c : faultCases) {
        SCOPED_TRACE(c.title);
        const BlockCheck check = checkBytes(fromHex(c.block));
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.at, c.at);
        EXPECT_EQ(check.done, c.done);
        EXPECT_EQ(check.detail, c.detail);
        EXPECT_FALSE(describeBlockFault(check).empty());
    }
}

TEST(BlockCheck, TheTextNamesTheNumbers) {
    // Length word 6 asks for three words. The literal 1 makes word 0, then the code at byte 4
    // wants two words from word 1, which is the very one it would make.
    EXPECT_EQ(describeBlockFault(checkBytes(fromHex("06 00 01 00 02 A8 01 00"))),
              "the far copy at byte 4 starts at word 1, but only 1 words are made");
    // Word 0 is the plane's length and word 1 fills cell 0, so the run at word 2 would cover cells
    // 1 to 4096, one too many.
    EXPECT_EQ(describeBlockFault(checkBytes(fromHex("0A 00 00 20 09 00 CD AB 00 10 07 00"))),
              "the run of 4096 cells at word 2 starts at cell 1 (1, 0) and passes cell 4095");
    EXPECT_EQ(describeBlockFault(checkBytes(fromHex("08 00 00 20 CD AB 00 10 00 00"))), "");
}

TEST(BlockCheck, BlocksAsTheProgramAndTheGameToolsMakeThemAreSound) {
    // The last plane holds values that collide with the markers: 0xABCD opens a run, and the high
    // bytes A7 and A8 open copies, so such cells must be stored in a special form.
    std::vector<Plane> planes = {uniformPlane(0), uniformPlane(0xABCD), roomsPlane(3, true),
                                 randomPlane(5), randomPlane(9, {0xABCD, 0xA712, 0xA8FF, 1})};
    for (size_t i = 0; i < planes.size(); ++i) {
        SCOPED_TRACE(i);
        CopyCounts copies;
        for (const std::string& bytes :
             {plainBlock(planes[i]), blockWithCopies(planes[i], &copies)}) {
            const BlockCheck check = checkBytes(bytes);
            EXPECT_EQ(check.fault, BlockFault::none) << describeBlockFault(check);
            // 4096 cells of two bytes each.
            EXPECT_EQ(check.planeLengthWord, 8192);
            EXPECT_EQ(check.wordsAfterPlane, 0u);
            EXPECT_EQ(check.expandedLength % 2, 0);
        }
    }
    // Near, far and overlapping copies as the game's tools write them keep
    // within the bounds.
    CopyCounts copies;
    EXPECT_EQ(checkBytes(blockWithCopies(roomsPlane(11), &copies)).fault, BlockFault::none);
    // Without these counts the sound result above could come from a block holding no copies of
    // some kind.
    EXPECT_GT(copies.nearCopies, 0);
    EXPECT_GT(copies.farCopies, 0);
    EXPECT_GT(copies.overlapping, 0);
    // The copies are valid and give the six words 1 2 1 2 1 2. The first is taken as the length
    // word, which leaves five cells of 4096.
    EXPECT_EQ(checkBytes(fromHex("0C 00 01 00 02 00 02 A7 02 02 A8 00 00")).fault,
              BlockFault::cellsMissing); // the worked copy example: its words make no plane
}

TEST(BlockCheck, OdditiesWithinTheBoundsAreNotedWithoutAFault) {
    // Four words take 8 bytes, so the ninth byte promised by the length is half a word and is not
    // missed.
    const BlockCheck odd = checkBytes(fromHex("09 00 00 20 CD AB 00 10 00 00"));
    EXPECT_EQ(odd.fault, BlockFault::none);
    EXPECT_EQ(odd.expandedLength, 9);
    // The plane is filled by counting 4096 cells, whatever its own length word says.
    const BlockCheck length = checkBytes(fromHex("08 00 34 12 CD AB 00 10 00 00"));
    EXPECT_EQ(length.fault, BlockFault::none);
    EXPECT_EQ(length.planeLengthWord, 0x1234);
    // The run ends at word 3, which leaves word 4 over. Spare expanded words are just counted,
    // whereas spare codes in the block are a fault.
    const BlockCheck after = checkBytes(fromHex("0A 00 00 20 CD AB 00 10 00 00 05 00"));
    EXPECT_EQ(after.fault, BlockFault::none);
    EXPECT_EQ(after.wordsAfterPlane, 1u);
}

} // namespace
