// The editor's main sequence run as a user runs it: the real program in a
// temporary game folder, driven by an input script, checked by its console
// lines, exit code, the game files it leaves and the final screen.

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/memory_use.h"
#include "platform/display.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/screen_text.h"

namespace {

// A game folder with a 21-level map set named "Level 1" .. "Level 21" and
// the shipped element files.
struct GameFolder {
    TempFolder folder;
    MapSetSpec spec = sampleMapSetSpec(11);
    GameFolder() {
        for (size_t i = 0; i < spec.levels.size(); ++i)
            spec.levels[i].name = "Level " + std::to_string(i + 1);
        writeMapSetFiles(folder.path, spec);
        copyElementFiles(folder.path);
    }
    std::string head() const { return readFile(folder.file("maphead.sod")); }
    std::string map() const { return readFile(folder.file("GAMEMAPS.SOD")); }
};

const std::string startKeys = "key c\nmouse 620 470\n";

// Whether the screen shows `name` in yellow at the level name's place: the
// text is drawn here with the program's own font and compared pixel by pixel.
bool showsLevelName(const RunResult& run, const std::string& name) {
    setFillStyle(1, 0);
    fillBar(0, 458, 199, 467);
    setColour(14);
    outTextAt(5, 458, name);
    for (int y = 458; y < 466; ++y)
        for (int x = 0; x < 200; ++x)
            if (run.pixel(x, y) != pixelAt(x, y)) return false;
    return true;
}

std::string lastLine(const std::string& output) {
    size_t end = output.find_last_not_of('\n');
    size_t start = output.rfind('\n', end);
    return output.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

TEST(EditorLoop, UpAndDownStepThroughTheLevelsWithWrapAround) {
    struct Case {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"", "Level 1"},
        {"key Up\nkey Up\n", "Level 3"},
        {"key Down\n", "Level 21"},
        {"key Down\nkey Up\nkey Up\n", "Level 2"},
    };
    GameFolder game;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The script ends with the editor still running: the screen is the last one.
        RunResult run = runTilvane(game.folder.path, startKeys + c.keys + "idle 3\n");
        EXPECT_EQ(run.exitCode, 97);
        EXPECT_TRUE(showsLevelName(run, c.shown));
    }
}

TEST(EditorLoop, QuitWithoutSavingLeavesTheGameFilesAlone) {
    GameFolder game;
    const std::string head = game.head(), map = game.map();
    RunResult run = runTilvane(game.folder.path, startKeys + "key Up\nkey q\nkey x\nkey n\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("\nPurging swap space .....................\n"), std::string::npos);
    EXPECT_EQ(lastLine(run.output), "Tilvane 1.1 - the map set editor for Spear of Destiny");
    EXPECT_EQ(game.head(), head);
    EXPECT_EQ(game.map(), map);
    EXPECT_TRUE(folderEntries(game.folder.file(".drive-c")).empty());
}

TEST(EditorLoop, QuitWithSaveRewritesTheMapSet) {
    GameFolder game;
    RunResult run = runTilvane(game.folder.path, startKeys + "key q\nkey Y\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("\nWriting map file .....................\n"), std::string::npos);
    EXPECT_EQ(run.output.find("Purging"), std::string::npos);
    const std::string head = game.head();
    ASSERT_EQ(head.size(), 86u);
    EXPECT_EQ(head.substr(0, 2), "\xCD\xAB");
    EXPECT_EQ(game.map().substr(0, 8), "TED5v1.0");
    EXPECT_TRUE(folderEntries(game.folder.file(".drive-c")).empty());
    // Only the two game files and the element files are left.
    auto entries = folderEntries(game.folder.path);
    EXPECT_EQ(entries, (std::vector<std::string>{".drive-c", "GAMEMAPS.SOD", "mapdata.sod",
                                                 "maphead.sod", "objdata.sod"}));
}

TEST(EditorLoop, EscapeAtTheSaveQuestionReturnsToTheSameLevel) {
    GameFolder game;
    RunResult run =
        runTilvane(game.folder.path, startKeys + "key Up\nkey q\nkey Esc\nmouse 600 470\nidle 2\n");
    EXPECT_EQ(run.exitCode, 97);
    EXPECT_TRUE(showsLevelName(run, "Level 2"));
    EXPECT_EQ(run.pixel(0, 0), 7); // the frames are back in the normal view's colour
    EXPECT_EQ(run.pixel(463, 0), 7);
}

TEST(EditorLoop, SaveQuestionIgnoresOtherKeys) {
    GameFolder game;
    RunResult run =
        runTilvane(game.folder.path, startKeys + "key q\nkey a\nkey Up\nkey Enter\nidle 2\n");
    EXPECT_EQ(run.exitCode, 97);
    EXPECT_EQ(run.pixel(0, 0), 12); // still asking, in the save question's frame colour
}

TEST(EditorLoop, F10OnlyInDebugMode) {
    GameFolder game;
    // Without DEBUG F10 does nothing: the frames stay light grey.
    RunResult plain = runTilvane(game.folder.path, startKeys + "key F10\nmouse 610 470\nidle 2\n");
    EXPECT_EQ(plain.pixel(0, 0), 7);
    // With it, the reports of the reading wait for a key after level 21, and
    // F10 shows one more in a light red frame and waits; the third argument
    // counts, the first two do not.
    RunResult debug = runTilvane(game.folder.path, "key c\nkey Space\nkey F10\nidle 3\n",
                                 {"one", "two", "DeBuG"});
    EXPECT_EQ(debug.exitCode, 97);
    EXPECT_EQ(debug.pixel(0, 0), 12);
    RunResult wrongPlace = runTilvane(
        game.folder.path, startKeys + "key F10\nmouse 610 470\nidle 2\n", {"DEBUG", "DEBUG"});
    EXPECT_EQ(wrongPlace.pixel(0, 0), 7);
}

// The heap reports of the debug mode: the same figure for every level read
// (each level's blocks leave memory once parked), and at F10 a figure lower
// by the blocks of the loaded level.
TEST(EditorLoop, HeapReportsFollowWhatTheEditorHolds) {
    GameFolder game;
    const uint32_t reading = heapBudget - 4 * sizeof(Plane);
    const std::string readingText = "Heap: " + std::to_string(reading) + " ";
    RunResult read = runTilvane(game.folder.path, "key c\n", {"", "", "debug"});
    EXPECT_EQ(read.exitCode, 97); // the script ends at the key wait after level 21
    for (int n = 1; n <= 21; ++n)
        EXPECT_EQ(textMismatch(read.screen.data(), (n - 1) / 20 * 150 + 6, (n - 1) % 20 * 15 + 6,
                               readingText, 15),
                  "")
            << "level " << n;

    uint32_t levelOneBlocks = 0;
    for (const std::string& block : game.spec.levels[0].blocks)
        levelOneBlocks += static_cast<uint32_t>(block.size());
    RunResult f10 = runTilvane(game.folder.path, "key c\nkey Space\nkey F10\n", {"", "", "debug"});
    EXPECT_EQ(f10.exitCode, 97);
    EXPECT_EQ(textMismatch(f10.screen.data(), 6, 6,
                           "Heap: " + std::to_string(reading - levelOneBlocks) + " ", 15),
              "");
}

} // namespace
