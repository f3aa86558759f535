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
    // The 16 name bytes of a level's header, as saved.
    std::string levelName(int level) const {
        const std::string h = head(), m = map();
        size_t at = 2 + 4 * static_cast<size_t>(level - 1), header = 0;
        for (int i = 3; i >= 0; --i) header = header << 8 | static_cast<uint8_t>(h.at(at + i));
        return m.substr(header + 22, 16);
    }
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
// by the blocks of the loaded level, and lower again by an edit in the undo
// history, whichever level it was made on.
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

    // An edit kept in the undo history lowers the figure further.
    RunResult edited =
        runTilvane(game.folder.path, "key c\nkey Space\nkey c\nkey F10\n", {"", "", "debug"});
    EXPECT_EQ(edited.exitCode, 97);
    EXPECT_NE(textMismatch(edited.screen.data(), 6, 6,
                           "Heap: " + std::to_string(reading - levelOneBlocks) + " ", 15),
              "");
    EXPECT_EQ(textMismatch(edited.screen.data(), 6, 6, "Heap: 16", 15), "");

    // On level 2, level 1's history still counts.
    uint32_t levelTwoBlocks = 0;
    for (const std::string& block : game.spec.levels[1].blocks)
        levelTwoBlocks += static_cast<uint32_t>(block.size());
    const std::string onLevelTwo = "Heap: " + std::to_string(reading - levelTwoBlocks) + " ";
    RunResult plain =
        runTilvane(game.folder.path, "key c\nkey Space\nkey Up\nkey F10\n", {"", "", "debug"});
    EXPECT_EQ(textMismatch(plain.screen.data(), 6, 6, onLevelTwo, 15), "");
    RunResult editedBefore = runTilvane(
        game.folder.path, "key c\nkey Space\nkey c\nkey Up\nkey F10\n", {"", "", "debug"});
    EXPECT_NE(textMismatch(editedBefore.screen.data(), 6, 6, onLevelTwo, 15), "");
    EXPECT_EQ(textMismatch(editedBefore.screen.data(), 6, 6, "Heap: 16", 15), "");
}

// Clicks made while a prompt waits for its key stay there: on the map, on a
// legend row and on the OBJ button, and a button still held when the prompt
// ends (then moved and released), leave the final screen as a run without
// them leaves it. The same clicks made in the command loop change it.
TEST(EditorLoop, ClicksDuringAPromptNeverReachTheEditor) {
    const std::string clicks = "mouse 149 149 1\nmouse 156 163 1\nmouse 156 163 0\n"
                               "mouse 520 51 2\nmouse 520 51 0\nmouse 520 365 1\n"
                               "mouse 520 365 0\nmouse 149 149 1\n";
    const std::string heldOn = "mouse 200 200 1\nidle 3\nmouse 210 200 1\nmouse 210 200 0\n";
    const std::string noClick = "mouse 200 200 0\nidle 3\nmouse 210 200 0\nmouse 210 200 0\n";
    const std::string end = "mouse 620 470\nidle 3\n";
    const std::vector<std::string> debug = {"", "", "debug"};
    const struct {
        const char* prompt;
        std::string opens, closes;
        std::vector<std::string> arguments;
    } cases[] = {
        {"help page", startKeys + "key F1\n", "key Esc\n", {}},
        {"level name", startKeys + "key n\n", "text ab\nkey Enter\n", {}},
        {"file name", startKeys + "key w\n", "key Esc\n", {}},
        {"floor file message", startKeys + "key r\ntext nofile\nkey Enter\n", "key x\n", {}},
        {"save question", startKeys + "key q\n", "key Esc\n", {}},
        {"heap report", "key c\nkey Space\nmouse 620 470\nkey F10\n", "key x\n", debug},
        {"reports while reading", "key c\n", "key Space\n", debug},
    };
    GameFolder game;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        // A rename's run leaves its edit in a recovery file; the next run
        // must not be offered it.
        const std::string recovery = game.folder.file("TILVANE.REC");
        std::filesystem::remove(recovery);
        RunResult quiet =
            runTilvane(game.folder.path, c.opens + c.closes + noClick + end, c.arguments);
        std::filesystem::remove(recovery);
        RunResult clicked =
            runTilvane(game.folder.path, c.opens + clicks + c.closes + heldOn + end, c.arguments);
        EXPECT_EQ(quiet.exitCode, 97);
        EXPECT_EQ(clicked.exitCode, 97);
        ASSERT_EQ(quiet.screen.size(), 640u * 480);
        EXPECT_TRUE(clicked.screen == quiet.screen);
    }
    RunResult quiet = runTilvane(game.folder.path, startKeys + noClick + end);
    RunResult beforePrompt = runTilvane(game.folder.path, startKeys + clicks + heldOn + end);
    EXPECT_FALSE(beforePrompt.screen == quiet.screen);
}

// Closing the window ends a prompt as Esc would and then asks the save
// question; at the save question itself it changes nothing.
TEST(EditorLoop, ClosingTheWindowEndsAPromptAndAsksTheSaveQuestion) {
    GameFolder game;
    // During the level-name prompt: nothing typed becomes the name, and no 'q'.
    RunResult named = runTilvane(game.folder.path, startKeys + "key n\ntext ab\nclose\nkey y\n");
    EXPECT_EQ(named.exitCode, 0) << named.output;
    EXPECT_NE(named.output.find("Writing map file"), std::string::npos);
    EXPECT_EQ(game.levelName(1), std::string("Level 1").append(9, '\0'));
    // During the help page and during the file-name prompt, then N.
    for (const char* opens : {"key F1\n", "key w\n", "key w\ntext abc\n"}) {
        SCOPED_TRACE(opens);
        RunResult run = runTilvane(game.folder.path, startKeys + opens + "close\nkey n\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Purging swap space"), std::string::npos);
        EXPECT_FALSE(fileExists(game.folder.file("abc")));
    }
    // In the command loop: the save question, which a second close leaves up.
    RunResult asked = runTilvane(game.folder.path, startKeys + "close\nidle 3\n");
    EXPECT_EQ(asked.exitCode, 97);
    EXPECT_EQ(asked.pixel(0, 0), 12);
    RunResult again = runTilvane(game.folder.path, startKeys + "close\nidle 3\nclose\nidle 3\n");
    EXPECT_EQ(again.exitCode, 97);
    EXPECT_EQ(again.pixel(0, 0), 12);
    RunResult answered = runTilvane(game.folder.path, startKeys + "close\nclose\nkey n\n");
    EXPECT_EQ(answered.exitCode, 0);
}

} // namespace
