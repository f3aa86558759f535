// Tests of the map set reader and writer and of level load and store, in
// this process: a 21-level set with odd layouts is read into a swap folder,
// levels are loaded and stored, and the set is written back. Its head file
// names the run tag 0x1234, and its blocks are made with it: the levels read
// with it, stored with it and written back with it. Runs that end
// the program (open errors, a full disk, a lost swap file) are death tests;
// the parent then checks what the game files hold.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "editor/editor.h"
#include "gamedata/map_set.h"
#include "gamedata/plane_codecs.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/script.h"
#include "support/harness.h"
#include "support/map_set_builder.h"

namespace {

constexpr uint32_t seed = 7;
// The tag marks the start of a run in the coded planes. Setting one other than 0xABCD lets these
// tests catch code that ignores the tag of the head file.
constexpr uint16_t setTag = 0x1234;
constexpr const char* headName = "maphead.sod";
constexpr const char* mapName = "gamemaps.sod"; // on disk in lower case, asked for in upper

// The console goes to standard output; death tests match standard error.
void consoleToStandardError() {
    // Text still buffered must leave before the descriptor is switched, or it would come out on
    // standard error among the text a death test matches.
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

// Level names are fixed fields of 16 bytes: a longer name is cut, a shorter one filled with zero
// bytes, so "Short" becomes 5 letters and 11 zeros.
std::string name16(const std::string& name) {
    std::string bytes = name.substr(0, 16);
    bytes.resize(16, '\0');
    return bytes;
}

// Low byte first, so 0x1234 is written as 34 12. Bits above the sixteenth are dropped without
// notice.
void put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// The low word comes first, so 0x7FFFFFF0 is written as F0 FF FF 7F.
void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Both game files as the writer lays them out, from each level's blocks.
struct ExpectedSet {
    std::string head, map;
};

// Builds the expected files independently of the writer under test. Levels go in number order with
// no gaps, whatever order and gap the spec gave the files that were read. `blocks`, `names` and
// `spec.levels` must match index for index, with level 1 at index 0.
ExpectedSet writtenLayout(const MapSetSpec& spec,
                          const std::vector<std::array<std::string, 3>>& blocks,
                          const std::vector<std::string>& names) {
    ExpectedSet set;
    put16(set.head, spec.headTag);
    set.map = "TED5v1.0";
    for (size_t i = 0; i < blocks.size(); ++i) {
        std::string header;
        // Taken before any block is appended, then moved on by each block's size, so it stays the
        // file offset of the block about to be added.
        uint32_t start = static_cast<uint32_t>(set.map.size());
        for (const std::string& block : blocks[i]) {
            put32(header, start);
            start += static_cast<uint32_t>(block.size());
            set.map += block;
        }
        // The blocks are in the map by now and the header is not, so the current size is the
        // offset at which this level's header begins.
        put32(set.head, static_cast<uint32_t>(set.map.size()));
        for (const std::string& block : blocks[i])
            put16(header, static_cast<uint32_t>(block.size()));
        put16(header, spec.levels[i].width);
        put16(header, spec.levels[i].height);
        // This completes 42 bytes per header: three 4-byte starts, three 2-byte lengths, width and
        // height of 2 bytes each, 16 of name and 4 of mark.
        set.map += header + name16(names[i]) + "!ID!";
    }
    return set;
}

bool samePlane(const Plane& a, const Plane& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs each test in a game folder of its own, with a second folder standing in for drive C. The
// level records, the loaded planes and the write budget are globals shared by the whole process,
// so records and budget are reset both before and after a test.
class MapSetTest : public ::testing::Test {
  protected:
    TempFolder game, drive;
    // Initialised during construction, before SetUp changes the current folder, so TearDown can
    // return to it.
    std::string startFolder = std::filesystem::current_path();
    MapSetSpec spec = sampleMapSetSpec(seed, setTag);

    void SetUp() override {
        ASSERT_EQ(chdir(game.path.c_str()), 0);
        // Must come before the swap folder is made, since its DOS path on C: has to lead into this
        // test's own folder.
        setenv("TILVANE_DRIVE_C", drive.path.c_str(), 1);
        swapDir = "C:\\virodor.dir";
        ASSERT_EQ(makeDirectory(swapDir), 0);
        levelCount = 21;
        gameHeadFileName = "maphead.sod";
        gameMapFileName = "GAMEMAPS.SOD";
        failWritesAfter(-1);
        forgetLevels();
        // Headers before their blocks, levels shuffled, gaps between them.
        spec.layout = MapLayout::headerFirst;
        spec.levelOrder = {13, 2, 21, 1,  8, 5,  20, 3,  14, 9, 4,
                           17, 6, 11, 19, 7, 16, 10, 15, 12, 18};
        spec.gap = 5;
        // The head file written back is expected to be 86 bytes long, with none of these 40 bytes
        // in it.
        spec.headTail = std::string(40, '\x77');
    }

    void TearDown() override {
        forgetLevels();
        // -1 lifts the write limit, so a test that ended early with a budget set does not make
        // later writes fail.
        failWritesAfter(-1);
        // The fixture's folders are destroyed after TearDown, so the process has to leave the game
        // folder first.
        ASSERT_EQ(chdir(startFolder.c_str()), 0);
    }

    void forgetLevels() {
        for (LevelRecord& record : levels) {
            // The blocks are released before the record is overwritten, because the record holds
            // the pointers to them.
            for (PlaneBlock& block : record.planes) releaseBlock(block.data);
            record = LevelRecord{};
        }
    }

    // The host's path of a parked level: level 5 is SWAPFILE.L5, with no leading zero.
    std::string swapPath(int level) const {
        return drive.path + "/virodor.dir/SWAPFILE.L" + std::to_string(level);
    }

    void writeGameFiles() { writeMapSetFiles(game.path, spec, headName, mapName); }

    // The set written, read and every level parked, from an empty swap folder.
    void parkSet() {
        // Swap files left by an earlier round would otherwise pass for files parked by this one.
        for (const auto& entry : std::filesystem::directory_iterator(drive.path + "/virodor.dir"))
            std::filesystem::remove(entry.path());
        forgetLevels();
        writeGameFiles();
        readMapSet(showReadingProgress);
    }

    std::string gameFile(const char* name) const { return readFile(game.file(name)); }
};

TEST_F(MapSetTest, ReadingParksEveryLevelAsItIs) {
    parkSet();
    for (int n = 1; n <= 21; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelSpec& level = spec.levels[static_cast<size_t>(n - 1)];
        const LevelRecord& record = levels[n];
        // A swap file is just the three coded blocks joined in plane order. It holds no lengths,
        // so the record's lengths are needed to take it apart again.
        EXPECT_EQ(readFile(swapPath(n)), level.blocks[0] + level.blocks[1] + level.blocks[2]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(record.planes[k].length, level.blocks[k].size());
            // A null pointer marks a block that is on disk and not in memory.
            EXPECT_EQ(record.planes[k].data, nullptr);
        }
        EXPECT_EQ(record.width, level.width);
        EXPECT_EQ(record.height, level.height);
        EXPECT_EQ(record.name, name16(level.name)); // always 16 bytes, zero bytes kept
    }
}

TEST_F(MapSetTest, ProgressTextPerLevelUnlessDebug) {
    // The last progress text on a freshly cleared map area, in colour 15.
    const auto reference = [] {
        clearMapArea();
        setColour(15);
        outTextAt(6, 6, "Reading map level 21 --- Please be patient");
        return std::vector<uint8_t>(&screenPixels[0][0], &screenPixels[0][0] + sizeof screenPixels);
    };
    const auto screen = [] {
        return std::vector<uint8_t>(&screenPixels[0][0], &screenPixels[0][0] + sizeof screenPixels);
    };
    // The reference is drawn on the real screen and copied from it, so it has to be taken before
    // the runs, which draw over it.
    const std::vector<uint8_t> expected = reference();

    struct Case {
        std::vector<const char*> arguments;
        bool progressShown;
    };
    // The word counts only as argument 3, in upper or lower case: in the second case it stands at
    // 1 and 2, and the progress text still shows.
    const Case cases[] = {
        {{"tilvane"}, true},
        {{"tilvane", "DEBUG", "debug"}, true},
        {{"tilvane", "x", "y", "dEbUg"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size());
        std::vector<char*> argv;
        for (const char* a : c.arguments) argv.push_back(const_cast<char*>(a));
        setCommandLine(static_cast<int>(argv.size()), argv.data());
        useInputScript("key Enter\nkey Enter\n"); // the heap report waits after level 21
        // Wipes the text of the previous run. Without this the debug case, which draws no
        // progress, could still match the expected screen.
        clearMapArea();
        parkSet();
        EXPECT_EQ(screen() == expected, c.progressShown);
    }
    // The last case leaves the debug word in place, so the command line is emptied for the tests
    // that follow.
    setCommandLine(0, nullptr);
}

TEST_F(MapSetTest, LoadAndStoreGiveThePlainFormAndTheSamePlanes) {
    parkSet();
    for (int n : {1, 2}) { // level 2's blocks hold copies
        SCOPED_TRACE(n);
        // Rebuilds the planes the sample set was made from: level n uses seed 700 + n, so level 1
        // uses 701, and the flag selects the object plane.
        const Plane walls = roomsPlane(seed * 100 + n), things = roomsPlane(seed * 100 + n, true);
        loadLevel(n);
        // Loading takes the swap file away, so a level has to be stored again before it counts as
        // parked.
        EXPECT_FALSE(fileExists(swapPath(n)));
        EXPECT_TRUE(samePlane(mapPlane, walls));
        EXPECT_TRUE(samePlane(objectPlane, things));
        storeLevel(n);
        const std::string& third = spec.levels[static_cast<size_t>(n - 1)].blocks[2];
        // Storing codes the walls and objects afresh, without copies and with the set's tag, while
        // the third block goes back byte for byte.
        EXPECT_EQ(readFile(swapPath(n)),
                  plainBlock(walls, setTag) + plainBlock(things, setTag) + third);
        for (const PlaneBlock& block : levels[n].planes) EXPECT_EQ(block.data, nullptr);
        // Both planes are overwritten so that the second load must really fill them and cannot
        // pass on what the first one left.
        mapPlane = objectPlane = uniformPlane(0x1111);
        loadLevel(n);
        EXPECT_TRUE(samePlane(mapPlane, walls));
        EXPECT_TRUE(samePlane(objectPlane, things));
        storeLevel(n);
    }
}

TEST_F(MapSetTest, WritingGivesTheExactLayoutAndReadsBack) {
    parkSet();
    Plane edited = roomsPlane(seed * 100 + 1);
    edited.cells[10][20] = 0xABCD; // a cell like the game's tag, and two like the set's
    // The first index is the column, so the three cells lie side by side in row 20. A cell equal
    // to the set's tag cannot be stored as a plain word, because it would read back as the start
    // of a run.
    edited.cells[11][20] = edited.cells[12][20] = setTag;
    loadLevel(1);
    mapPlane = edited;
    storeLevel(1);
    // Level 2 is not edited, but loading and storing it replaces its blocks with copies by plain
    // ones, so its expected blocks change too.
    loadLevel(2);
    storeLevel(2);
    // Names are put into the records unpadded and too long, so the writer itself has to fill and
    // cut them: level 4 ends up as "A name longer th".
    levels[3].name = "Short";
    levels[4].name = "A name longer than sixteen";

    // The expected blocks begin as those of the spec, because levels that were never loaded must
    // be written back unchanged. Only levels 1 and 2 are replaced below.
    std::vector<std::array<std::string, 3>> blocks;
    std::vector<std::string> names;
    for (int n = 1; n <= 21; ++n) {
        const LevelSpec& level = spec.levels[static_cast<size_t>(n - 1)];
        blocks.push_back({level.blocks[0], level.blocks[1], level.blocks[2]});
        names.push_back(name16(level.name));
    }
    blocks[0][0] = plainBlock(edited, setTag);
    blocks[0][1] = plainBlock(roomsPlane(seed * 100 + 1, true), setTag);
    blocks[1][0] = plainBlock(roomsPlane(seed * 100 + 2), setTag);
    blocks[1][1] = plainBlock(roomsPlane(seed * 100 + 2, true), setTag);
    // `levels` counts from 1 and this list from 0, so index 2 is level 3.
    names[2] = "Short";
    names[3] = "A name longer than sixteen";
    const ExpectedSet expected = writtenLayout(spec, blocks, names);

    testing::internal::CaptureStdout();
    const SaveOutcome outcome = writeMapSetFromSwapSpace();
    // One dot for each of the 21 levels, and no message about a swap file.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(21, '.'));
    EXPECT_EQ(outcome.failedStep, SaveStep::none);
    EXPECT_TRUE(outcome.committed);

    const std::string head = gameFile(headName);
    // 2 bytes of tag and 21 level offsets of 4 bytes.
    EXPECT_EQ(head.size(), 86u);
    EXPECT_EQ(head.substr(0, 2), "\x34\x12");
    EXPECT_EQ(head, expected.head);
    EXPECT_EQ(gameFile(mapName), expected.map);
    // Level 1: block 0 at byte 8, its header behind its three blocks.
    EXPECT_EQ(expected.map.substr(8, blocks[0][0].size()), blocks[0][0]);
    // An exact list of the folder, so a temporary file left behind by the save fails the test.
    EXPECT_EQ(folderEntries(game.path), (std::vector<std::string>{mapName, headName}));
    // The writer deletes no swap file: a save that fails must still find them.
    for (int n = 1; n <= 21; ++n) EXPECT_TRUE(fileExists(swapPath(n))) << n;
    for (const LevelRecord& record : levels)
        for (const PlaneBlock& block : record.planes) EXPECT_EQ(block.data, nullptr);

    // The written set reads back to the same levels.
    forgetLevels();
    // Reads the set as the writer laid it out, with headers behind their blocks, where the first
    // reading had them in front.
    readMapSet(showReadingProgress);
    for (int n = 1; n <= 21; ++n) {
        SCOPED_TRACE(n);
        loadLevel(n);
        EXPECT_TRUE(samePlane(mapPlane, n == 1 ? edited : roomsPlane(seed * 100 + n)));
        EXPECT_TRUE(samePlane(objectPlane, roomsPlane(seed * 100 + n, true)));
        EXPECT_EQ(levels[n].name, name16(names[static_cast<size_t>(n - 1)]));
        // Parks the level again before the next one takes over the shared planes.
        storeLevel(n);
    }
}

TEST_F(MapSetTest, FullDiskLeavesBothGameFilesAsTheyWere) {
    writeGameFiles();
    const std::string head = gameFile(headName), map = gameFile(mapName);
    // Counts the bytes of both files: 86 of head, then 42 of header plus the blocks for each
    // level, and 8 of signature. The spec's sizes hold because no level is edited here.
    long total = 86;
    for (const LevelSpec& level : spec.levels)
        total += 42 + static_cast<long>(level.blocks[0].size() + level.blocks[1].size() +
                                        level.blocks[2].size());
    total += 8;
    // The record follows the two files: budgets past them fail it.
    for (long budget :
         {0L, 1L, 2L, 9L, 10L, 200L, 3000L, total / 2, total - 5, total - 1, total, total + 20}) {
        SCOPED_TRACE(budget);
        // Writes the same game files and swap files anew, so the budgets do not affect one another
        // and the copies taken above stay valid for comparison.
        parkSet();
        testing::internal::CaptureStdout();
        // Set only after parking, which writes files too, and lifted before the checks.
        failWritesAfter(budget);
        const SaveOutcome outcome = writeMapSetFromSwapSpace();
        failWritesAfter(-1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(outcome.failedStep, SaveStep::writeFile);
        EXPECT_EQ(outcome.dosCode, 101);
        EXPECT_FALSE(outcome.committed);
        EXPECT_FALSE(outcome.commitLeft);
        EXPECT_EQ(saveFailureText(outcome, 1), "Not saved; your edits are kept.");
        EXPECT_EQ(gameFile(headName), head);
        EXPECT_EQ(gameFile(mapName), map);
        // Nothing of the save is left, and every level is still parked.
        EXPECT_EQ(folderEntries(game.path), (std::vector<std::string>{mapName, headName}));
        for (int n = 1; n <= 21; ++n) EXPECT_TRUE(fileExists(swapPath(n))) << n;
    }
    // With the space back the same parked set saves.
    const SaveOutcome retry = writeMapSetFromSwapSpace();
    EXPECT_EQ(retry.failedStep, SaveStep::none);
    // `total` covers both files, so the head's 86 bytes are taken off.
    EXPECT_EQ(gameFile(mapName).size(), static_cast<size_t>(total - 86));
}

TEST_F(MapSetTest, LostSwapFileIsTakenFromTheMapFile) {
    parkSet();
    const std::string head = gameFile(headName), map = gameFile(mapName);
    std::remove(swapPath(5).c_str());
    // This file still exists but no longer holds the level, so the writer cannot rely on its
    // presence alone.
    writeFile(swapPath(9), "changed behind the editor's back");
    testing::internal::CaptureStdout();
    const SaveOutcome outcome = writeMapSetFromSwapSpace();
    const auto lost = [](int n) {
        return "Swap file of level " + std::to_string(n) + " is missing or changed: level " +
               std::to_string(n) + " is read again from GAMEMAPS.SOD.\n";
    };
    // A level's dot comes before its swap file is taken: dots 1 to 5, the message for level 5,
    // dots 6 to 9, the message for level 9, then the 12 dots of levels 10 to 21.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(5, '.') + "\n" + lost(5) +
                                                          std::string(4, '.') + "\n" + lost(9) +
                                                          std::string(12, '.'));
    EXPECT_EQ(outcome.failedStep, SaveStep::none);
    // Nothing had been edited: the set written holds the same levels.
    forgetLevels();
    readMapSet(showReadingProgress);
    // Level 4 kept its swap file and serves as a check beside the two that were taken from the map
    // file.
    for (int n : {4, 5, 9}) {
        SCOPED_TRACE(n);
        loadLevel(n);
        EXPECT_TRUE(samePlane(mapPlane, roomsPlane(seed * 100 + n)));
        storeLevel(n);
    }
}

TEST_F(MapSetTest, ALevelThatCannotBeHadAtAllFailsTheSave) {
    parkSet();
    const std::string head = gameFile(headName), map = gameFile(mapName);
    std::remove(swapPath(5).c_str());
    // With level 5's swap file gone as well, moving the map file away leaves no source for that
    // level.
    std::rename(game.file(mapName).c_str(), game.file("away").c_str());
    testing::internal::CaptureStdout();
    const SaveOutcome outcome = writeMapSetFromSwapSpace();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ".....");
    // Moved back before the checks, which read the map file under its own name and list the
    // folder.
    std::rename(game.file("away").c_str(), game.file(mapName).c_str());
    EXPECT_EQ(outcome.failedStep, SaveStep::takeLevel);
    EXPECT_EQ(outcome.level, 5);
    EXPECT_EQ(outcome.dosCode, 2);
    EXPECT_EQ(saveFailureText(outcome, 0), "Error 002 reading level 5.");
    EXPECT_EQ(gameFile(headName), head);
    EXPECT_EQ(gameFile(mapName), map);
    EXPECT_EQ(folderEntries(game.path), (std::vector<std::string>{mapName, headName}));
    // The save stops at level 5, whose swap file the test removed, so the check starts behind it.
    for (int n = 6; n <= 21; ++n) EXPECT_TRUE(fileExists(swapPath(n))) << n;
}

TEST_F(MapSetTest, LostSwapFileIsLoadedFromTheMapFile) {
    parkSet();
    std::remove(swapPath(3).c_str());
    // The result tells where the level came from: false when the map file had to stand in, true
    // when the swap file was used.
    EXPECT_FALSE(loadLevel(3));
    EXPECT_TRUE(samePlane(mapPlane, roomsPlane(seed * 100 + 3)));
    EXPECT_TRUE(samePlane(objectPlane, roomsPlane(seed * 100 + 3, true)));
    // Storing makes the swap file anew, which is why the next load returns true.
    storeLevel(3);
    EXPECT_TRUE(loadLevel(3));
    storeLevel(3);
}

TEST_F(MapSetTest, LostSwapFileStopsTheLoadWhenTheMapFileIsGoneToo) {
    parkSet();
    std::remove(swapPath(3).c_str());
    std::remove(game.file(mapName).c_str());
    // The block runs in a child process, so neither its exit nor its redirected output touches
    // this one. The exit code and the number in the message are the same error, 2.
    EXPECT_EXIT(
        {
            consoleToStandardError();
            loadLevel(3);
        },
        ::testing::ExitedWithCode(2),
        "Swap file of level 3 is missing: the level cannot be loaded\nRuntime error 002");
}

TEST_F(MapSetTest, GameFilesThatCannotBeOpened) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture and get the game folder as
        // an argument.
        void (*spoil)(const TempFolder&);
        const char* message;
    };
    // A read-only file must fail just as a missing one does, with the message naming the file at
    // fault.
    const Case cases[] = {
        {"head file missing", [](const TempFolder& g) { std::remove(g.file(headName).c_str()); },
         "Error opening maphead.sod"},
        {"map file missing", [](const TempFolder& g) { std::remove(g.file(mapName).c_str()); },
         "Error opening GAMEMAPS.SOD"},
        {"head file read-only", [](const TempFolder& g) { chmod(g.file(headName).c_str(), 0444); },
         "Error opening maphead.sod"},
        {"map file read-only", [](const TempFolder& g) { chmod(g.file(mapName).c_str(), 0444); },
         "Error opening GAMEMAPS.SOD"},
        {"map file is a folder",
         [](const TempFolder& g) {
             std::remove(g.file(mapName).c_str());
             std::filesystem::create_directory(g.file(mapName));
         },
         "Error opening GAMEMAPS.SOD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The map file is made new each round, so a read-only mode set by the previous case goes
        // with the old file.
        std::filesystem::remove_all(game.file(mapName));
        writeGameFiles();
        // The head file is not removed between rounds, so its mode is put back by hand before the
        // next case spoils a file.
        chmod(game.file(headName).c_str(), 0644);
        chmod(game.file(mapName).c_str(), 0644);
        c.spoil(game);
        EXPECT_EXIT(
            {
                consoleToStandardError();
                readMapSet(showReadingProgress);
            },
            ::testing::ExitedWithCode(1), c.message);
        // The child works on the same swap folder, so this shows that it stopped before parking
        // level 1.
        EXPECT_FALSE(fileExists(swapPath(1)));
    }
}

TEST_F(MapSetTest, ShortReadsAreFatal) {
    struct Case {
        const char* what;
        int level;
        int field; // byte of the header to change, or -1 for the level offset
        uint32_t value;
    };
    // Header bytes 0 to 11 are the three starts and 12 to 17 the three lengths, so 8 is the start
    // of the third block and 14 the length of the second.
    const Case cases[] = {
        {"level offset past the end", 4, -1, 0x7FFFFFF0},
        {"plane start past the end", 9, 8, 0x00FFFFFF},
        {"plane length past the end", 21, 14, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The checks at the end look for swap files by level, so none may be left from the case
        // before.
        for (const auto& entry : std::filesystem::directory_iterator(drive.path + "/virodor.dir"))
            std::filesystem::remove(entry.path());
        const MapSetPlaces places = writeMapSetFiles(game.path, spec, headName, mapName);
        // The levels lie shuffled in this file, so the header's place comes from the builder and
        // cannot be worked out from the level number.
        const uint32_t header = places.headerOffsets[static_cast<size_t>(c.level - 1)];
        std::string head = gameFile(headName), map = gameFile(mapName);
        std::string bytes;
        put32(bytes, c.value);
        if (c.field < 0) {
            // The offsets follow the 2-byte tag, so that of level 4 is at byte 14.
            head.replace(2 + 4 * static_cast<size_t>(c.level - 1), 4, bytes);
        } else {
            // Starts are 4 bytes wide and lengths 2. The value was written low byte first, so
            // 0xFFFF gave FF FF 00 00 and its first two bytes are the length.
            map.replace(header + static_cast<size_t>(c.field), c.field >= 12 ? 2 : 4,
                        bytes.substr(0, c.field >= 12 ? 2 : 4));
        }
        writeFile(game.file(headName), head);
        writeFile(game.file(mapName), map);
        EXPECT_EXIT(
            {
                consoleToStandardError();
                readMapSet(showReadingProgress);
            },
            ::testing::ExitedWithCode(100), "Runtime error 100");
        // The levels read before it stay parked.
        EXPECT_TRUE(fileExists(swapPath(c.level - 1)));
        // Levels are read in number order, and one that fails leaves no swap file: with level 9
        // spoiled, L8 is there and L9 is not.
        EXPECT_FALSE(fileExists(swapPath(c.level)));
    }
}

} // namespace
