// Tests of the map set read into memory: every level of a set in an odd
// layout comes whole into the level directory from files opened read-only;
// an offset, a header or a block outside the files is recorded and left
// out, the other levels read all the same; nothing is made on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "gamedata/map_set.h"
#include "gamedata/map_set_loader.h"
#include "levelstore/level_store.h"
#include "platform/process.h"
#include "support/harness.h"
#include "support/map_set_builder.h"

namespace {

// Brings a name to exactly 16 bytes: a short one gains zero bytes, a longer one is cut. The loaded
// name keeps its padding and std::string compares zero bytes too, so an unpadded name would never
// be equal.
std::string name16(std::string name) {
    name.resize(16, '\0');
    return name;
}

// Writes the low byte first, so 0xFFFFFFF0 becomes F0 FF FF FF. at() throws when a position lies
// outside the string, so a wrong offset fails the test instead of damaging memory.
void put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

class MapSetLoaderTest : public ::testing::Test {
  protected:
    TempFolder game;
    // Initialised before SetUp changes the folder, so it still holds the folder to return to.
    std::string startFolder = std::filesystem::current_path();
    MapSetSpec spec = sampleMapSetSpec(3);
    MapSetPlaces places;

    void SetUp() override {
        // The loader is given no path and finds the files through the current folder, so this has
        // to come before any load.
        ASSERT_EQ(chdir(game.path.c_str()), 0);
        levelCount = 21;
        gameHeadFileName = "maphead.sod";
        // The file is written below in lower case. On a case-sensitive file system the load
        // succeeds only if the name is matched without regard to case.
        gameMapFileName = "GAMEMAPS.SOD";
        spec.layout = MapLayout::headerFirst;
        // Holds each number from 1 to 21 once, out of sequence, so a loader that took levels in
        // file order instead of by their offsets would mix them up.
        spec.levelOrder = {4,  9,  1,  21, 2,  3,  8,  5,  7,  6, 10,
                           20, 11, 12, 19, 13, 18, 14, 17, 15, 16};
        spec.gap = 3;
        spec.headTag = 0x4321;
        spec.headTail = "tail";
        places = writeMapSetFiles(game.path, spec, "maphead.sod", "gamemaps.sod");
    }

    void TearDown() override {
        releaseMapSetInMemory();
        ASSERT_EQ(chdir(startFolder.c_str()), 0);
    }

    std::string head() const { return readFile(game.file("maphead.sod")); }
    std::string map() const { return readFile(game.file("gamemaps.sod")); }

    // Compares one loaded level with its specification. levels and levelPlacements count from 1,
    // spec.levels and places.headerOffsets from 0, hence the n - 1. A failed ASSERT leaves only
    // this helper; the caller's loop goes on to the next level.
    void expectLevelAsWritten(int n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelSpec& level = spec.levels[static_cast<size_t>(n - 1)];
        ASSERT_TRUE(levelFullyRead(n));
        EXPECT_EQ(levelPlacements[n].headerOffset, places.headerOffsets[n - 1]);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(blockBytes(levels[n].planes[k]), level.blocks[k]);
        EXPECT_EQ(levels[n].width, level.width);
        EXPECT_EQ(levels[n].height, level.height);
        EXPECT_EQ(levels[n].name, name16(level.name));
    }
};

TEST_F(MapSetLoaderTest, EveryLevelComesWholeFromReadOnlyFiles) {
    const auto entries = folderEntries(game.path);
    // With mode 0444 an attempt to open for writing fails for an ordinary user, so a load that
    // asked for write access would not get through.
    chmod(game.file("maphead.sod").c_str(), 0444);
    chmod(game.file("gamemaps.sod").c_str(), 0444);
    ASSERT_EQ(loadMapSetIntoMemory(), MapSetLoad::loaded);
    for (int n = 1; n <= 21; ++n) expectLevelAsWritten(n);
    EXPECT_EQ(mapSetFiles.headTag, 0x4321);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapSetFiles.signature), 8), "TED5v1.0");
    EXPECT_EQ(mapSetFiles.mapBytes, map().size());
    EXPECT_EQ(folderEntries(game.path), entries);
}

// The order of removal matters: with the head file still there the missing map file is reported,
// and with both gone the head file is reported first.
TEST_F(MapSetLoaderTest, MissingFilesAreReportedAsTheEditorNamesThem) {
    std::filesystem::remove(game.file("gamemaps.sod"));
    EXPECT_EQ(loadMapSetIntoMemory(), MapSetLoad::mapNotOpened);
    std::filesystem::remove(game.file("maphead.sod"));
    EXPECT_EQ(loadMapSetIntoMemory(), MapSetLoad::headNotOpened);
}

struct Damage {
    const char* title;
    int level;
    // Changes the head file and the map file.
    std::function<void(std::string& head, std::string& map, const MapSetPlaces& places)> apply;
    // The expected state of the damaged level. Each stage needs the one before it: without an
    // offset there is no header, and without a header none of the three blocks.
    bool offsetRead, headerRead;
    bool blockRead[3];
};

TEST_F(MapSetLoaderTest, PartsOutsideTheFilesAreLeftOutAndTheRestIsRead) {
    // The offset of level n starts at byte 2 + 4 * (n - 1) of the head file, after the two-byte
    // tag. The first case keeps 2 + 80 + 3 = 85 bytes, which leaves three of the four bytes of
    // level 21's offset.
    const Damage damages[] = {
        {"the head file ends inside the last offset",
         21,
         [](std::string& head, std::string&, const MapSetPlaces&) { head.resize(2 + 4 * 20 + 3); },
         false,
         false,
         {false, false, false}},
        {"an offset far past the end of the map file",
         6,
         [](std::string& head, std::string&, const MapSetPlaces&) {
             put32(head, 2 + 4 * 5, 0xFFFFFFF0);
         },
         true,
         false,
         {false, false, false}},
        {"a header one byte short of the end",
         6,
         [](std::string& head, std::string& map, const MapSetPlaces&) {
             // Leaves 41 bytes from the header's start to the end of the file, one fewer than a
             // header takes.
             put32(head, 2 + 4 * 5, static_cast<uint32_t>(map.size() - 41));
         },
         true,
         false,
         {false, false, false}},
        {"a block one byte past the end",
         5,
         [](std::string&, std::string& map, const MapSetPlaces& places) {
             // Block starts lie at 0, 4 and 8 in the header and lengths from 12 on, two bytes
             // each, so 4 and 14 belong to plane 1. The casts to uint8_t keep a byte above 127
             // from being sign-extended into the length.
             const size_t length = static_cast<uint8_t>(map[places.headerOffsets[4] + 14]) |
                                   static_cast<uint8_t>(map[places.headerOffsets[4] + 15]) << 8;
             put32(map, places.headerOffsets[4] + 4,
                   static_cast<uint32_t>(map.size() - length + 1));
         },
         true,
         true,
         {true, false, true}},
        {"a block ending at the last byte",
         5,
         [](std::string&, std::string& map, const MapSetPlaces& places) {
             const size_t length = static_cast<uint8_t>(map[places.headerOffsets[4] + 14]) |
                                   static_cast<uint8_t>(map[places.headerOffsets[4] + 15]) << 8;
             // The block's end equals the file size exactly, the last position that still counts
             // as inside.
             put32(map, places.headerOffsets[4] + 4, static_cast<uint32_t>(map.size() - length));
         },
         true,
         true,
         {true, true, true}},
        {"a block start near the top of the 32-bit range",
         7,
         [](std::string&, std::string& map, const MapSetPlaces& places) {
             // Added in 32 bits, this start plus a length of 10 would wrap round to 9 and seem to
             // lie inside the file.
             put32(map, places.headerOffsets[6] + 8, 0xFFFFFFFF);
         },
         true,
         true,
         {true, true, false}},
    };
    // Each case damages fresh copies of these, so no damage carries over into the next case.
    const std::string cleanHead = head(), cleanMap = map();
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.title);
        std::string headBytes = cleanHead, mapBytes = cleanMap;
        damage.apply(headBytes, mapBytes, places);
        writeFile(game.file("maphead.sod"), headBytes);
        writeFile(game.file("gamemaps.sod"), mapBytes);
        releaseMapSetInMemory();
        ASSERT_EQ(loadMapSetIntoMemory(), MapSetLoad::loaded);
        const LevelPlacement& place = levelPlacements[damage.level];
        EXPECT_EQ(place.offsetRead, damage.offsetRead);
        EXPECT_EQ(place.headerRead, damage.headerRead);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(place.blockRead[k], damage.blockRead[k]) << "plane " << k;
            // A block left out must also leave a null pointer, so that flag and data agree.
            EXPECT_EQ(levels[damage.level].planes[k].data != nullptr, damage.blockRead[k]);
        }
        for (int n = 1; n <= 21; ++n)
            if (n != damage.level) expectLevelAsWritten(n);
    }
}

} // namespace
