// The clipboard and floor files in the test's own process: memorize, exchange
// and transfer on the planes, floor files written and read back byte for byte,
// short and long files, names matched whatever their case, and the game's own
// files, the names the map set search takes and the save's files refused as
// floor files to write, however a name reaches them.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/clipboard_commands.h"
#include "editor/statistics.h"
#include "levelstore/clipboard.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/script.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/screen_text.h"

namespace {

// A plane whose every cell holds a different code, distinct for each seed.
void fillPattern(Plane& plane, uint16_t seed) {
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y)
            plane.cells[x][y] = static_cast<uint16_t>(seed * 7919u + x * 64u + y);
}

bool samePlane(const Plane& a, const Plane& b) {
    return std::memcmp(&a, &b, sizeof(Plane)) == 0;
}

std::string floorBytes(const Plane& map, const Plane& objects) {
    std::string bytes;
    for (const Plane* plane : {&map, &objects})
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y) {
                bytes += static_cast<char>(plane->cells[x][y] & 0xFF);
                bytes += static_cast<char>(plane->cells[x][y] >> 8);
            }
    return bytes;
}

class ClipboardTest : public ::testing::Test {
  protected:
    Plane levelMap, levelObjects, clipMap, clipObjects;

    void SetUp() override {
        fillPattern(levelMap, 1);
        fillPattern(levelObjects, 2);
        fillPattern(clipMap, 3);
        fillPattern(clipObjects, 4);
        mapPlane = levelMap;
        objectPlane = levelObjects;
        clipMapPlane = clipMap;
        clipObjectPlane = clipObjects;
        clipboardFull = false;
        statsVisible = false;
        // Keys enough for every key wait of a test.
        static const std::string keys = "text " + std::string(1000, 'x') + "\nidle 100000000\n";
        useInputScript(keys.c_str());
    }

    void expectLevel(const Plane& map, const Plane& objects) {
        EXPECT_TRUE(samePlane(mapPlane, map));
        EXPECT_TRUE(samePlane(objectPlane, objects));
    }
    void expectClipboard(const Plane& map, const Plane& objects) {
        EXPECT_TRUE(samePlane(clipMapPlane, map));
        EXPECT_TRUE(samePlane(clipObjectPlane, objects));
    }
};

TEST_F(ClipboardTest, MemorizeCopiesLevelAndFillsClipboard) {
    memorizeCommand();
    EXPECT_TRUE(clipboardFull);
    expectClipboard(levelMap, levelObjects);
    expectLevel(levelMap, levelObjects);
}

int coloursInPanel(int colour) {
    int count = 0;
    for (int y = 386; y <= 479; ++y)
        for (int x = 468; x <= 639; ++x) count += pixelAt(x, y) == colour;
    return count;
}

void paintPanel(int colour) {
    setFillStyle(1, colour);
    fillBar(468, 386, 639, 479);
}

// The help summary is redrawn with its E and T lines in yellow, unless the
// statistics panel is shown, which stays.
TEST_F(ClipboardTest, MemorizeRedrawsSummaryOnlyWhenStatisticsHidden) {
    statsVisible = true;
    paintPanel(9);
    memorizeCommand();
    EXPECT_EQ(coloursInPanel(9), 172 * 94);

    statsVisible = false;
    paintPanel(9);
    memorizeCommand();
    EXPECT_EQ(coloursInPanel(9), 0);
    EXPECT_GT(coloursInPanel(14), 0);
}

TEST_F(ClipboardTest, ExchangeAndTransferDoNothingWhileClipboardEmpty) {
    exchangeCommand();
    transferCommand();
    expectLevel(levelMap, levelObjects);
    expectClipboard(clipMap, clipObjects);
}

TEST_F(ClipboardTest, ExchangeSwapsAndTwiceRestores) {
    clipboardFull = true;
    exchangeCommand();
    expectLevel(clipMap, clipObjects);
    expectClipboard(levelMap, levelObjects);
    exchangeCommand();
    expectLevel(levelMap, levelObjects);
    expectClipboard(clipMap, clipObjects);
}

TEST_F(ClipboardTest, TransferCopiesClipboardIntoLevel) {
    clipboardFull = true;
    transferCommand();
    expectLevel(clipMap, clipObjects);
    expectClipboard(clipMap, clipObjects);
}

TEST_F(ClipboardTest, MemorizeThenTransferOnAnotherLevel) {
    memorizeCommand();
    fillPattern(mapPlane, 9);
    fillPattern(objectPlane, 10);
    transferCommand();
    expectLevel(levelMap, levelObjects);
}

// Runs each floor-file test in a folder of its own as the current directory.
class FloorFileTest : public ClipboardTest {
  protected:
    TempFolder folder;
    std::string oldDirectory;

    void SetUp() override {
        ClipboardTest::SetUp();
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        oldDirectory = buffer;
        ASSERT_EQ(chdir(folder.path.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(oldDirectory.c_str()), 0); }
};

TEST_F(FloorFileTest, WriteProducesLittleEndianPlanesInColumnOrder) {
    mapPlane.cells[1][2] = 0x1234;
    objectPlane.cells[3][4] = 0xABCD;
    writeFloorTo("LEVEL.FLR");
    std::string bytes = readFile(folder.file("LEVEL.FLR"));
    ASSERT_EQ(bytes.size(), 16384u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[128 * 1 + 2 * 2]), 0x34);
    EXPECT_EQ(static_cast<uint8_t>(bytes[128 * 1 + 2 * 2 + 1]), 0x12);
    EXPECT_EQ(static_cast<uint8_t>(bytes[8192 + 128 * 3 + 2 * 4]), 0xCD);
    EXPECT_EQ(static_cast<uint8_t>(bytes[8192 + 128 * 3 + 2 * 4 + 1]), 0xAB);
    EXPECT_EQ(bytes, floorBytes(mapPlane, objectPlane));
    EXPECT_FALSE(clipboardFull);
}

TEST_F(FloorFileTest, WriteReadTransferReproducesLevel) {
    writeFloorTo("SAVED.FLR");
    Plane writtenMap = mapPlane, writtenObjects = objectPlane;
    fillPattern(mapPlane, 20);
    fillPattern(objectPlane, 21);
    readFloorFrom("saved.flr");
    EXPECT_TRUE(clipboardFull);
    transferCommand();
    expectLevel(writtenMap, writtenObjects);
}

TEST_F(FloorFileTest, ReadFindsNameWhateverItsCaseOnDisk) {
    writeFile(folder.file("Mixed.Flr"), floorBytes(clipObjects, clipMap));
    readFloorFrom("MIXED.FLR");
    EXPECT_TRUE(clipboardFull);
    expectClipboard(clipObjects, clipMap);
}

TEST_F(FloorFileTest, WriteReplacesFileThatDiffersOnlyInCase) {
    writeFile(folder.file("level.flr"), "old contents");
    writeFloorTo("LEVEL.FLR");
    EXPECT_EQ(folderEntries(folder.path), std::vector<std::string>{"level.flr"});
    EXPECT_EQ(readFile(folder.file("level.flr")), floorBytes(levelMap, levelObjects));
}

TEST_F(FloorFileTest, LongFileReadsAndExtraBytesAreIgnored) {
    writeFile(folder.file("LONG.FLR"), floorBytes(clipObjects, clipMap) + std::string(500, '\x7F'));
    readFloorFrom("LONG.FLR");
    EXPECT_TRUE(clipboardFull);
    expectClipboard(clipObjects, clipMap);
}

// A file too short for both planes leaves the clipboard exactly as it was,
// whether it held a level or not.
TEST_F(FloorFileTest, ShortFileLeavesClipboardUntouched) {
    const size_t lengths[] = {0, 1, 100, 8191, 8192, 8193, 12000, 16383};
    std::string full = floorBytes(levelMap, levelObjects);
    for (bool fullBefore : {false, true})
        for (size_t length : lengths) {
            SCOPED_TRACE("length " + std::to_string(length) + (fullBefore ? ", full" : ", empty"));
            clipboardFull = fullBefore;
            writeFile(folder.file("SHORT.FLR"), full.substr(0, length));
            readFloorFrom("SHORT.FLR");
            EXPECT_EQ(clipboardFull, fullBefore);
            expectClipboard(clipMap, clipObjects);
        }
}

TEST_F(FloorFileTest, ReadOfMissingOrUnnamedFileChangesNothing) {
    mkdir(folder.file("SUBDIR").c_str(), 0755);
    for (const char* name : {"MISSING.FLR", "", "SUBDIR"}) {
        SCOPED_TRACE(name);
        readFloorFrom(name);
        EXPECT_FALSE(clipboardFull);
        expectClipboard(clipMap, clipObjects);
    }
}

TEST_F(FloorFileTest, AbortReadsAndWritesNothing) {
    writeFile(folder.file("ABORT"), floorBytes(levelMap, levelObjects));
    readFloorFrom("ABORT");
    EXPECT_FALSE(clipboardFull);
    expectClipboard(clipMap, clipObjects);
    writeFloorTo("ABORT");
    EXPECT_EQ(readFile(folder.file("ABORT")), floorBytes(levelMap, levelObjects));
    EXPECT_EQ(folderEntries(folder.path).size(), 1u);
}

TEST_F(FloorFileTest, WriteWithEmptyNameCreatesNothing) {
    writeFloorTo("");
    EXPECT_TRUE(folderEntries(folder.path).empty());
}

TEST_F(FloorFileTest, WriteRefusesGameFilesWhateverTheCase) {
    const char* onDisk[] = {"gamemaps.sod", "MAPHEAD.SOD", "mapdata.sod", "ObjData.sod"};
    for (const char* name : onDisk) writeFile(folder.file(name), "game data");
    const char* typed[] = {"GAMEMAPS.SOD", "gamemaps.sod", "GameMaps.Sod",
                           "maphead.sod",  "MAPDATA.SOD",  "objdata.SOD"};
    for (const char* name : typed) {
        SCOPED_TRACE(name);
        writeFloorTo(name);
        for (const char* file : onDisk) EXPECT_EQ(readFile(folder.file(file)), "game data");
        EXPECT_EQ(folderEntries(folder.path).size(), 4u);
    }
}

TEST_F(FloorFileTest, WriteRefusesGameFileNamesThatDoNotExistYet) {
    writeFloorTo("GAMEMAPS.SOD");
    EXPECT_TRUE(folderEntries(folder.path).empty());
}

// The save's own files (a name the prompt cannot type, since it refuses '$'),
// every name the map set search takes, the log kept of a failed game and the
// recovery files: refused, nothing created.
TEST_F(FloorFileTest, WriteRefusesTheSaveFilesAndTheSearchedNames) {
    const char* names[] = {"MAPHEAD.$$$", "gamemaps.$$$", "Commit.$$$",   "COMMIT.$$T",
                           "maptemp.wl1", "GAMEMAPS.WL6", "gamemaps.wl3", "maphead.wl1",
                           "TILVANE.LOG", "Tilvane.log",  "TILVANE.REC",  "tilvane.old",
                           "Tilvane.Bad", "TILVANE.$$R"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(writeFloorPlanes(name));
        EXPECT_TRUE(folderEntries(folder.path).empty());
    }
}

// A symbolic or a hard link to a game file is that file: refused, the file
// unchanged, and so is a link that points to a searched name not there yet.
TEST_F(FloorFileTest, WriteRefusesLinksToTheGameFiles) {
    const char* onDisk[] = {"gamemaps.sod", "MAPHEAD.SOD", "mapdata.sod", "objdata.sod"};
    for (const char* name : onDisk) {
        SCOPED_TRACE(name);
        writeFile(folder.file(name), name);
        ASSERT_EQ(symlink(name, folder.file("soft.flr").c_str()), 0);
        ASSERT_EQ(link(folder.file(name).c_str(), folder.file("hard.flr").c_str()), 0);
        EXPECT_FALSE(writeFloorPlanes("SOFT.FLR"));
        EXPECT_FALSE(writeFloorPlanes("hard.flr"));
        EXPECT_EQ(readFile(folder.file(name)), name);
        std::remove(folder.file("soft.flr").c_str());
        std::remove(folder.file("hard.flr").c_str());
    }
    ASSERT_EQ(symlink("gamemaps.wl6", folder.file("ahead.flr").c_str()), 0);
    EXPECT_FALSE(writeFloorPlanes("ahead.flr"));
    EXPECT_FALSE(fileExists(folder.file("gamemaps.wl6")));
}

TEST_F(FloorFileTest, GameFilesMayStillBeRead) {
    writeFile(folder.file("gamemaps.sod"), floorBytes(clipObjects, clipMap));
    readFloorFrom("GAMEMAPS.SOD");
    EXPECT_TRUE(clipboardFull);
    expectClipboard(clipObjects, clipMap);
}

TEST_F(FloorFileTest, ShortWriteLeavesWhatWasWritten) {
    failWritesAfter(10000);
    writeFloorTo("FULL.FLR");
    failWritesAfter(-1);
    std::string bytes = readFile(folder.file("FULL.FLR"));
    EXPECT_EQ(bytes, floorBytes(levelMap, levelObjects).substr(0, 10000));
}

// The commands R and W as the user meets them: the name typed at the prompt,
// the screen during the key wait caught by a screenshot.
class FloorCommandTest : public FloorFileTest {
  protected:
    std::vector<uint8_t> waitScreen;

    // Types the name (Esc when null), answers the key wait and keeps the
    // screen shown while it waited.
    void run(void (*command)(), const char* name) {
        std::string shot = folder.file("wait.png");
        // After ESC there is no key wait, hence no screen to keep.
        std::string script =
            name ? std::string("text ") + name + "\nkey Enter\nshot " + shot + "\n" : "key Esc\n";
        script += "key x\nkey z\nidle 100000000\n";
        useInputScript(script.c_str());
        command();
        if (fileExists(shot)) waitScreen = readScreenPng(shot);
        std::remove(shot.c_str());
    }

    // Text in colour 15 on black at (x, y) of the screen the key wait showed.
    bool waitScreenShows(int x, int y, const std::string& text) {
        return waitScreen.size() == 640u * 480u &&
               textMismatch(waitScreen.data(), x, y, text, 15).empty();
    }
};

TEST_F(FloorCommandTest, ReadShowsSuccessAndWaitsForKey) {
    writeFile(folder.file("LEVEL.FLR"), floorBytes(clipObjects, clipMap));
    statsVisible = true;
    run(readFloorCommand, "level.flr");
    EXPECT_TRUE(clipboardFull);
    expectClipboard(clipObjects, clipMap);
    EXPECT_FALSE(statsVisible);
    EXPECT_TRUE(waitScreenShows(6, 56, "Floor file read.  Use \"E\" or \"T\" command to insert."));
    EXPECT_TRUE(waitScreenShows(6, 76, "Press any key to continue . . ."));
    EXPECT_TRUE(waitScreenShows(200, 458, "Reading Floor File"));
    // The key wait took one key; the next is left for the command loop.
    EXPECT_EQ(readKey(), 'z');
    for (int y = 458; y <= 479; ++y)
        for (int x = 200; x <= 460; ++x) ASSERT_EQ(pixelAt(x, y), 0) << x << "," << y;
}

TEST_F(FloorCommandTest, ReadOfShortFileShowsError) {
    writeFile(folder.file("SHORT.FLR"), std::string(9000, '\1'));
    run(readFloorCommand, "SHORT.FLR");
    EXPECT_FALSE(clipboardFull);
    expectClipboard(clipMap, clipObjects);
    EXPECT_TRUE(waitScreenShows(6, 56, "Error reading floor file."));
    EXPECT_TRUE(waitScreenShows(6, 76, "Press any key to continue . . ."));
}

TEST_F(FloorCommandTest, ReadWithEmptyNameShowsError) {
    run(readFloorCommand, "");
    EXPECT_FALSE(clipboardFull);
    EXPECT_TRUE(waitScreenShows(6, 56, "Error reading floor file."));
}

TEST_F(FloorCommandTest, WriteShowsSuccess) {
    run(writeFloorCommand, "out.flr");
    EXPECT_EQ(readFile(folder.file("out.flr")), floorBytes(levelMap, levelObjects));
    EXPECT_TRUE(waitScreenShows(6, 56, "Floor file written."));
    EXPECT_TRUE(waitScreenShows(6, 76, "Press any key to continue . . ."));
    EXPECT_TRUE(waitScreenShows(200, 458, "Writing Floor File"));
    EXPECT_EQ(readKey(), 'z');
}

TEST_F(FloorCommandTest, WriteOverGameMapsShowsError) {
    writeFile(folder.file("gamemaps.sod"), "game data");
    run(writeFloorCommand, "GAMEMAPS.SOD");
    EXPECT_EQ(readFile(folder.file("gamemaps.sod")), "game data");
    EXPECT_TRUE(waitScreenShows(6, 56, "Error writing floor file."));
    EXPECT_TRUE(waitScreenShows(6, 76, "Press any key to continue . . ."));
    EXPECT_EQ(readKey(), 'z');
}

// ESC at the prompt opens nothing and skips the key wait.
TEST_F(FloorCommandTest, EscapeSkipsStraightToTheEnd) {
    for (void (*command)() : {readFloorCommand, writeFloorCommand}) {
        run(command, nullptr);
        EXPECT_EQ(readKey(), 'x');
    }
    EXPECT_FALSE(clipboardFull);
    EXPECT_TRUE(folderEntries(folder.path).empty());
}

// R ends with the help summary shown, cancelled or not; W leaves the panel.
TEST_F(FloorCommandTest, ReadAlwaysEndsWithHelpSummary) {
    paintPanel(9);
    run(writeFloorCommand, nullptr);
    EXPECT_EQ(coloursInPanel(9), 172 * 94);
    run(readFloorCommand, nullptr);
    EXPECT_EQ(coloursInPanel(9), 0);
    EXPECT_GT(coloursInPanel(15), 0);
}

// The commands through the real program, on a map set whose first two levels
// have known planes.
class ClipboardRunTest : public ::testing::Test {
  protected:
    TempFolder folder;
    Plane map1 = roomsPlane(1), objects1 = randomPlane(2, {0, 23, 30, 108});
    Plane map2 = roomsPlane(3), objects2 = randomPlane(4, {0, 50, 98});

    void SetUp() override {
        MapSetSpec spec = sampleMapSetSpec(5);
        const Plane* planes[2][2] = {{&map1, &objects1}, {&map2, &objects2}};
        for (int level = 0; level < 2; ++level) {
            spec.levels[level].width = spec.levels[level].height = 64;
            spec.levels[level].blocks[0] = plainBlock(*planes[level][0]);
            spec.levels[level].blocks[1] = plainBlock(*planes[level][1]);
        }
        writeMapSetFiles(folder.path, spec);
        copyElementFiles(folder.path);
    }

    RunResult run(const std::string& keys) {
        return runTilvane(folder.path, "key c\nmouse 620 470\n" + keys + "idle 3\n");
    }
    static std::string write(const std::string& name) {
        return "key w\ntext " + name + "\nkey Enter\nkey x\n";
    }
    std::string floorFile(const std::string& name) { return readFile(folder.file(name)); }
};

TEST_F(ClipboardRunTest, WriteReadTransferCopiesALevel) {
    RunResult result =
        run(write("L1.FLR") + "key Up\nkey r\ntext l1.flr\nkey Enter\nkey x\nkey t\n" +
            write("L2.FLR"));
    EXPECT_EQ(result.exitCode, 97);
    EXPECT_EQ(floorFile("L1.FLR"), floorBytes(map1, objects1));
    EXPECT_EQ(floorFile("L2.FLR"), floorBytes(map1, objects1));
}

TEST_F(ClipboardRunTest, MemorizeExchangeTransfer) {
    RunResult result =
        run("key e\nkey T\n" + write("OWN.FLR") + "key m\nkey Up\nkey E\n" + write("SWAP1.FLR") +
            "key e\n" + write("SWAP2.FLR") + "key t\n" + write("COPY.FLR"));
    EXPECT_EQ(result.exitCode, 97);
    EXPECT_EQ(floorFile("OWN.FLR"), floorBytes(map1, objects1));
    EXPECT_EQ(floorFile("SWAP1.FLR"), floorBytes(map1, objects1));
    EXPECT_EQ(floorFile("SWAP2.FLR"), floorBytes(map2, objects2));
    EXPECT_EQ(floorFile("COPY.FLR"), floorBytes(map1, objects1));
}

TEST_F(ClipboardRunTest, GameFilesAreNeverOverwritten) {
    const std::string head = floorFile("maphead.sod"), map = floorFile("GAMEMAPS.SOD");
    RunResult result = run(write("gamemaps.sod") + write("MAPHEAD.SOD") + write("Mapdata.Sod") +
                           write("GAMEMAPS.SOD") + "key q\nkey n\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(floorFile("maphead.sod"), head);
    EXPECT_EQ(floorFile("GAMEMAPS.SOD"), map);
    EXPECT_EQ(folderEntries(folder.path),
              (std::vector<std::string>{".drive-c", "GAMEMAPS.SOD", "mapdata.sod", "maphead.sod",
                                        "objdata.sod"}));
}

} // namespace
