// Tests of the plane codecs: the worked blocks byte for byte, round trips of
// ordinary and awkward planes, blocks with copies as the game's files hold
// them, and blocks no tool would make, which must expand to the documented
// plane without leaving their buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/map_set_builder.h"

namespace {

// Checks both stages of the plane format: run-length words, and the outer coding that adds copies
// and escapes. Tables give cells in stream order and blocks as hex text; planeFromStream and
// fromHex turn these into planes and bytes. Most tests then go through expandBytes, which expands
// over a filler and checks that the input survived, or rlewOf, which stops after the first stage.
// Blocks returned by the codecs own a buffer that has to be released, so these helpers copy the
// result out first.
constexpr int cellCount = 4096;

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Taken as unsigned char because bytes from 0x80 up may be negative as plain char, and the
    // shift would then index before the digits.
    for (unsigned char c : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// A plane from its cells in stream (row) order; cells not given are 0.
Plane planeFromStream(const std::vector<uint16_t>& cells) {
    // Stream position s is column s % 64 of row s / 64, while the plane is indexed column first: s
    // = 65 goes to cells[1][1]. Input beyond 4096 cells is ignored.
    Plane plane = uniformPlane(0);
    for (size_t s = 0; s < cells.size() && s < cellCount; ++s)
        plane.cells[s % 64][s / 64] = cells[s];
    return plane;
}

// Inverse of planeFromStream, so an expanded plane can be compared with cells listed in file
// order.
std::vector<uint16_t> streamOf(const Plane& plane) {
    std::vector<uint16_t> cells(cellCount);
    for (int s = 0; s < cellCount; ++s) cells[s] = plane.cells[s % 64][s / 64];
    return cells;
}

// A cell the decoder skips keeps 0x5555 and fails the comparison in the caller. The plane is
// returned by value, so releasing the block here does not affect it.
Plane expandBytes(const std::string& bytes) {
    PlaneBlock block = blockOf(bytes);
    Plane plane = uniformPlane(0x5555); // every cell must be written
    expandPlane(block, plane);
    EXPECT_EQ(blockBytes(block), bytes) << "the block must stay as it was";
    releaseBlock(block.data);
    return plane;
}

// Runs only the outer stage, which lets a failure be placed in one codec or the other.
// carmackExpand returns a block of its own, so two blocks are released, after the bytes have been
// copied out.
std::string rlewOf(const std::string& bytes) {
    PlaneBlock block = blockOf(bytes);
    PlaneBlock rlew = carmackExpand(block);
    std::string out = blockBytes(rlew);
    releaseBlock(rlew.data);
    releaseBlock(block.data);
    return out;
}

bool samePlane(const Plane& a, const Plane& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<uint16_t> repeated(uint16_t value, int count) {
    return std::vector<uint16_t>(static_cast<size_t>(count), value);
}

// The first vector is taken by value and extended, leaving the caller's untouched.
std::vector<uint16_t> joined(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The same plane in three forms: cells, run-length words and the final block. A stream shorter
// than 4096 cells stands for a plane filled up with zeros.
struct WorkedExample {
    const char* what;
    std::vector<uint16_t> stream;
    const char* rlew;
    const char* block;
};

// Words are stored low byte first, and each block starts with the byte length of its run-length
// form. In the first example 0x2000 is the plane's 8192 bytes, then tag 0xABCD, count 0x0FFF =
// 4095 and value 1 make a run, and 2 follows as a literal: five words, so the length is 0A 00. A
// word whose high byte is A7 or A8 is escaped as count 0, that high byte, then the low byte,
// taking three bytes instead of two.
const WorkedExample workedExamples[] = {
    {"4095 ones and a two", joined(repeated(1, 4095), {2}), "00 20 CD AB FF 0F 01 00 02 00",
     "0A 00 00 20 CD AB FF 0F 01 00 02 00"},
    {"pairs stay literal, three make a run",
     {5, 5, 7, 7, 7},
     "00 20 05 00 05 00 CD AB 03 00 07 00 CD AB FB 0F 00 00",
     "12 00 00 20 05 00 05 00 CD AB 03 00 07 00 CD AB FB 0F 00 00"},
    {"one value everywhere", repeated(0x1234, 4096), "00 20 CD AB 00 10 34 12",
     "08 00 00 20 CD AB 00 10 34 12"},
    {"a lone tag cell is a run",
     {0xABCD},
     "00 20 CD AB 01 00 CD AB CD AB FF 0F 00 00",
     "0E 00 00 20 CD AB 01 00 CD AB CD AB FF 0F 00 00"},
    {"a copy tag is escaped",
     {0xA712},
     "00 20 12 A7 CD AB FF 0F 00 00",
     "0A 00 00 20 00 A7 12 CD AB FF 0F 00 00"},
    {"a far tag is escaped",
     {0xA8FF, 0xA8FF},
     "00 20 FF A8 FF A8 CD AB FE 0F 00 00",
     "0C 00 00 20 00 A8 FF 00 A8 FF CD AB FE 0F 00 00"},
};

// Compression must match exactly, not just expand correctly, so a change in run threshold or
// escaping fails here even if round trips still pass.
TEST(PlaneCodecs, WorkedExamplesByteForByte) {
    for (const WorkedExample& example : workedExamples) {
        SCOPED_TRACE(example.what);
        const Plane plane = planeFromStream(example.stream);
        EXPECT_EQ(hexOf(plainBlock(plane)), example.block);
        EXPECT_EQ(hexOf(rlewOf(fromHex(example.block))), example.rlew);
        EXPECT_TRUE(samePlane(expandBytes(fromHex(example.block)), plane));
    }
}

// After words 1 and 2, "02 A7 02" copies two words from two back, and "02 A8 00 00" copies two
// from word offset 0 of the output. The near operand is one byte, the far one two; six words come
// out, matching the length of 12.
TEST(PlaneCodecs, ExpandsNearAndFarCopies) {
    const std::string block = fromHex("0C 00 01 00 02 00 02 A7 02 02 A8 00 00");
    EXPECT_EQ(hexOf(rlewOf(block)), "01 00 02 00 01 00 02 00 01 00 02 00");
}

// Copies must proceed one word at a time from the front, since later source words are produced by
// the same copy. Moving the source as a whole would pick up words not yet written.
TEST(PlaneCodecs, NearCopyLongerThanItsDistanceRepeats) {
    // 0x2000, 0x0009, then four more words from one back.
    EXPECT_EQ(hexOf(rlewOf(fromHex("0C 00 00 20 09 00 04 A7 01"))),
              "00 20 09 00 09 00 09 00 09 00 09 00");
    // A far copy reaching into its own output repeats the same way.
    EXPECT_EQ(hexOf(rlewOf(fromHex("0C 00 00 20 09 00 04 A8 01 00"))),
              "00 20 09 00 09 00 09 00 09 00 09 00");
}

TEST(PlaneCodecs, RlewDetails) {
    // A count of 0 writes nothing; the first RLEW word is not consulted.
    const Plane expected = planeFromStream({7, 8});
    // In the first block the run of 5 has count 0 and disappears, leaving 7 and 8; cells with no
    // data are 0. The second starts with 0x1234 in place of 0x2000 and fills up with 0x0FFE = 4094
    // zeros, giving the same plane.
    for (const char* block : {"10 00 00 20 CD AB 00 00 05 00 07 00 08 00",
                              "0C 00 34 12 07 00 08 00 CD AB FE 0F 00 00"}) {
        SCOPED_TRACE(block);
        EXPECT_TRUE(samePlane(expandBytes(fromHex(block)), expected));
    }
}

TEST(PlaneCodecs, RunAcrossRowsIsOneRun) {
    std::vector<uint16_t> stream(cellCount);
    // The rest of the plane alternates 1 and 2, so it holds no runs that could satisfy or upset
    // the searches below.
    for (int s = 0; s < cellCount; ++s) stream[s] = static_cast<uint16_t>(s % 2 + 1);
    for (int s = 60; s < 68; ++s) stream[s] = 9; // x = 60..63 of row 0, x = 0..3 of row 1
    const std::string rlew = rlewOf(plainBlock(planeFromStream(stream)));
    // All eight cells must be counted together; an encoder that restarted at each row would write
    // two runs of 4.
    EXPECT_NE(rlew.find(fromHex("CD AB 08 00 09 00")), std::string::npos);
    EXPECT_EQ(rlew.find(fromHex("CD AB 04 00")), std::string::npos);
}

// make is a function, so each plane is built only when its case runs. expectedLength is the size
// of the plain block in bytes.
struct RoundTrip {
    const char* what;
    std::function<Plane()> make;
    int expectedLength; // 0: not checked
};

// Alternates in stream order, so equal cells do not meet at the row ends either, and with
// different a and b no run can form.
Plane alternating(uint16_t a, uint16_t b) {
    Plane plane;
    for (int s = 0; s < cellCount; ++s) plane.cells[s % 64][s / 64] = s % 2 ? b : a;
    return plane;
}

// Fixed sizes follow from 2 bytes of block length, 2 of plane size, then the cells. One run adds
// 6, giving 10, or 11 if its value needs an escape. Alternating 0xABCD and 0xA701 costs 9 bytes a
// pair: a lone tag becomes a three-word run, 6 bytes, and the near tag an escape of 3, so 2048
// pairs give 18436.
const RoundTrip roundTrips[] = {
    {"zero everywhere", [] { return uniformPlane(0); }, 10},
    {"the tag everywhere", [] { return uniformPlane(0xABCD); }, 10},
    {"a copy tag everywhere", [] { return uniformPlane(0xA7FF); }, 11},
    {"no runs at all", [] { return alternating(1, 2); }, 8196},
    {"tag and near tag alternating (the largest block)", [] { return alternating(0xABCD, 0xA701); },
     2 + 2 + 2048 * 9},
    {"far tags alternating", [] { return alternating(0xA800, 0xA8FF); }, 2 + 2 + 4096 * 3},
    {"random 16-bit cells", [] { return randomPlane(1); }, 0},
    {"random tags, tag neighbours and short runs",
     [] {
         return randomPlane(2, {0xABCD, 0xABCC, 0xCDAB, 0, 1, 0xA700, 0xA8FF, 0xA7CD});
     },
     0},
    {"random cells of 0xA700..0xA8FF",
     [] {
         // The remainder modulo 0x200 keeps values within 0xA700..0xA8FF, so each literal cell
         // needs an escape.
         Plane plane = randomPlane(3);
         for (auto& column : plane.cells)
             for (uint16_t& cell : column) cell = static_cast<uint16_t>(0xA700 + cell % 0x200);
         return plane;
     },
     0},
    {"two values, long runs",
     [] {
         // Listing 0 seven times beside a single 5 weights the choice towards zeros and so towards
         // long runs.
         return randomPlane(4, {0, 0, 0, 0, 0, 0, 0, 5});
     },
     0},
    {"rooms and corridors", [] { return roomsPlane(5); }, 0},
    {"objects", [] { return roomsPlane(5, true); }, 0},
};

TEST(PlaneCodecs, RoundTripsGiveThePlaneBack) {
    for (const RoundTrip& trip : roundTrips) {
        SCOPED_TRACE(trip.what);
        const Plane plane = trip.make();
        const std::string block = plainBlock(plane);
        // Sizes are checked only where they can be worked out by hand; random planes use 0 to skip
        // this.
        if (trip.expectedLength) {
            EXPECT_EQ(block.size(), static_cast<size_t>(trip.expectedLength));
        }
        EXPECT_TRUE(samePlane(expandBytes(block), plane));
        // The same plane wrapped with copies, as the game's files have it.
        EXPECT_TRUE(samePlane(expandBytes(blockWithCopies(plane)), plane));
    }
}

TEST(PlaneCodecs, BlocksWithCopiesExpandLikeTheGamesOwn) {
    CopyCounts counts;
    const Plane plane = roomsPlane(11);
    const std::string copied = blockWithCopies(plane, &counts);
    // These counts prove that the test block really holds near, far and overlapping copies;
    // without them the expansion check could pass on a block that exercises none.
    EXPECT_GT(counts.nearCopies, 0);
    EXPECT_GT(counts.farCopies, 0);
    EXPECT_GT(counts.overlapping, 0);
    EXPECT_LT(copied.size(), plainBlock(plane).size());
    EXPECT_TRUE(samePlane(expandBytes(copied), plane));
    // Compressing again gives the plain form, without copies.
    PlaneBlock again = compressPlane(expandBytes(copied));
    EXPECT_EQ(blockBytes(again), plainBlock(plane));
    releaseBlock(again.data);
}

// leading lists the stream cells that differ from the filler; rest is what all later cells hold, 0
// unless a case gives it.
struct Malformed {
    const char* what;
    const char* block;
    std::vector<uint16_t> leading; // stream cells from 0; the rest hold `rest`
    uint16_t rest = 0;
};

// Expansion keeps what was complete and leaves the remaining words 0. A copy source outside the
// words made so far reads as 0: with 0x2000 and 9 written, a near copy of 3 from 3 back takes 0,
// 0x2000 and 9. Output stops at the declared length, so in a 6-byte block a copy of 255 yields one
// word, and an odd length of 7 holds three whole words. Runs are cut off at cell 4095.
const Malformed malformedBlocks[] = {
    {"empty block", "", {}},
    {"one byte", "08", {}},
    {"expanded length only", "FF FF", {}},
    {"cut inside a literal", "08 00 00 20 05 00 07", {5}},
    {"cut inside an escape", "08 00 00 20 05 00 00 A7", {5}},
    {"an escape, then a lone byte", "0A 00 00 20 05 00 00 A7 12 07", {5, 0xA712}},
    {"escapes up to the expanded length",
     "06 00 00 20 00 A7 01 00 A8 02 00 A7 03",
     {0xA701, 0xA802}},
    {"cut inside a near copy", "08 00 00 20 05 00 02 A7", {5}},
    {"cut inside a far copy", "08 00 00 20 05 00 02 A8 01", {5}},
    {"near copy from before the start", "0A 00 00 20 09 00 03 A7 03", {9, 0, 0x2000, 9}},
    {"near copy of distance 0", "0A 00 00 20 09 00 02 A7 00 05 00", {9, 0, 0, 5}},
    {"far copy of words not made yet", "0A 00 00 20 09 00 02 A8 05 00 04 00", {9, 0, 0, 4}},
    {"far copy at the end of the offsets", "0A 00 00 20 09 00 02 A8 FF FF 04 00", {9, 0, 0, 4}},
    {"codes beyond the expanded length", "06 00 00 20 01 00 02 00 03 00", {1, 2}},
    {"copy beyond the expanded length", "06 00 00 20 01 00 FF A7 01", {1, 1}},
    {"odd expanded length", "07 00 00 20 05 00 06 00 07 00", {5, 6}},
    {"run past cell 4095", "0A 00 00 20 CD AB FF FF 03 00", {}, 3},
    {"run passing the end after literals", "0C 00 00 20 04 00 CD AB FF FF 03 00", {4}, 3},
    {"run triple cut off", "0A 00 00 20 05 00 CD AB 10 00", {5}},
    {"huge length, few codes", "FF FF 00 20 05 00 06 00", {5, 6}},
    {"huge length, long far copies",
     "FF FF 00 20 04 00 FF A8 01 00 FF A8 01 00 FF A8 01 00 FF A8 01 00 FF A8 01 00 FF A8 01 00 "
     "FF A8 01 00 FF A8 01 00 FF A8 01 00 FF A8 01 00 FF A8 01 00 FF A8 01 00 FF A8 01 00 FF A8 "
     "01 00 FF A8 01 00 FF A8 01 00 FF A8 01 00",
     {},
     4},
};

TEST(PlaneCodecs, MalformedBlocksGiveTheDocumentedPlane) {
    for (const Malformed& bad : malformedBlocks) {
        SCOPED_TRACE(bad.what);
        // Fill with rest first, then lay leading over the start; the order matters because the
        // fill covers all 4096 cells.
        std::vector<uint16_t> expected(cellCount, bad.rest);
        std::copy(bad.leading.begin(), bad.leading.end(), expected.begin());
        EXPECT_EQ(streamOf(expandBytes(fromHex(bad.block))), expected);
    }
}

// Length 0xFFFF is odd, and rounding it up to whole words would give 65536, which does not fit in
// 16 bits. The length must come back unchanged even though only one word of data follows.
TEST(PlaneCodecs, HugeExpandedLengthStaysWithinSixteenBits) {
    PlaneBlock block = blockOf(fromHex("FF FF 00 20"));
    PlaneBlock rlew = carmackExpand(block);
    EXPECT_EQ(rlew.length, 0xFFFF);
    releaseBlock(rlew.data);
    releaseBlock(block.data);
}

TEST(PlaneCodecs, RandomBytesNeverLeaveTheBuffers) {
    // Run under the sanitizers to see a stray access; here it must simply end.
    uint32_t state = 12345;
    // The fixed seed makes a failing round repeatable. The low byte is dropped because the low
    // bits of such a generator repeat after short periods, and the small remainders taken below
    // depend on them.
    const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
    const uint8_t favourites[] = {0xA7, 0xA8, 0xCD, 0xAB, 0x00, 0xFF};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(next() % 600, '\0');
        // About two bytes in three come from the tag bytes, 0 and 0xFF, so tags, escapes and
        // extreme counts turn up far more often than in uniform noise.
        for (char& c : bytes)
            c = static_cast<char>(next() % 3 ? favourites[next() % 6] : next() & 0xFF);
        // Byte 1 is the high byte of the expanded length. Odd rounds keep it below 0x40, so
        // lengths stay under 16384, while even rounds leave it as drawn and can reach the largest
        // ones.
        if (bytes.size() >= 2 && round % 2) bytes[1] = static_cast<char>(next() & 0x3F);
        expandBytes(bytes);
    }
}

} // namespace
