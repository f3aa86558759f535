// Undo and redo through the real program, headless: every kind of edit
// undone and redone, the map set saved afterwards and read back plane by
// plane; a whole session undone to the level as loaded and redone; every
// level's history kept across level changes, Q then Esc, Ctrl+S and a failed
// save; undo in a filtered view; the status line read back off the screen;
// and the mark for unsaved work in the window's title.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/saved_map_set.h"
#include "support/screen_text.h"

namespace {

namespace fs = std::filesystem;

// Level 1: a border of code 1, two rooms of floor 108 parted by a wall of
// code 2 with a door, a few cells of floor 110 and one of 112, and objects.
constexpr uint16_t wallCode = 2, doorCode = 90, floorCode = 108, spotCode = 110, fillCode = 112;
constexpr uint16_t guardCode = 108, statueCode = 30, ammoCode = 47;

using Level = LevelPlanes;

Level levelOne() {
    Level level{uniformPlane(floorCode), uniformPlane(0)};
    for (int i = 0; i < planeSize; ++i)
        level.map.cells[i][0] = level.map.cells[i][63] = level.map.cells[0][i] =
            level.map.cells[63][i] = 1;
    for (int y = 1; y < 63; ++y) level.map.cells[32][y] = wallCode;
    level.map.cells[32][20] = doorCode;
    level.map.cells[10][40] = level.map.cells[11][40] = spotCode;
    level.map.cells[50][50] = level.map.cells[45][10] = spotCode;
    level.map.cells[20][50] = fillCode;
    level.objects.cells[40][40] = ammoCode;
    level.objects.cells[8][8] = level.objects.cells[9][9] = statueCode;
    level.objects.cells[15][15] = level.objects.cells[16][15] = guardCode;
    return level;
}

Plane expandedBlock(const std::string& bytes) {
    PlaneBlock block = blockOf(bytes);
    Plane plane;
    expandPlane(block, plane);
    releaseBlock(block.data);
    return plane;
}

using MapSet = std::vector<Level>;

// A 21-level game folder whose level 1 is levelOne(); every run starts from
// the set as first written.
struct UndoGame {
    TempFolder folder;
    TempFolder shots;
    MapSetSpec spec = sampleMapSetSpec(11);
    UndoGame() {
        Level one = levelOne();
        spec.levels[0].blocks[0] = plainBlock(one.map);
        spec.levels[0].blocks[1] = plainBlock(one.objects);
        spec.levels[0].width = spec.levels[0].height = 64;
        for (size_t i = 0; i < spec.levels.size(); ++i)
            spec.levels[i].name = "Level " + std::to_string(i + 1);
        copyElementFiles(folder.path);
    }
    RunResult run(const std::string& script, const std::vector<std::string>& environment = {}) {
        writeMapSetFiles(folder.path, spec);
        // Each run starts afresh: the edits a run left in a recovery file are
        // not offered to the next.
        std::filesystem::remove(folder.file("TILVANE.REC"));
        return runTilvane(folder.path, "key c\nmouse 620 470\n" + script, {}, environment);
    }
    MapSet original() const {
        MapSet set;
        for (const LevelSpec& level : spec.levels)
            set.push_back({expandedBlock(level.blocks[0]), expandedBlock(level.blocks[1])});
        return set;
    }
    MapSet saved() const { return savedLevels(folder.path, static_cast<int>(spec.levels.size())); }
    std::string shotPath(const std::string& name) const { return shots.file(name + ".png"); }
    std::vector<uint8_t> shot(const std::string& name) const {
        return readScreenPng(shotPath(name));
    }
};

// A mouse line with the pointer on a cell's centre.
std::string at(int cx, int cy, int buttons = 0) {
    return "mouse " + std::to_string(7 * cx + 9) + " " + std::to_string(7 * cy + 9) + " " +
           std::to_string(buttons) + "\n";
}

// Shift and a click: the cell's code into the left value of the legend's
// plane. The pointer comes first without a button (a legend command just
// before waits for the buttons to be released, taking one poll); the idle
// polls end the press before the next one starts.
std::string pick(int cx, int cy) {
    return at(cx, cy) + "mods lshift\n" + at(cx, cy, 1) + at(cx, cy, 0) + "idle 2\nmods none\n";
}

const std::string saveAndQuit = "key q\nkey y\n";

struct EditCase {
    const char* name; // as the status line names it
    std::string script;
};

const EditCase editCases[] = {
    {"rectangle", pick(32, 5) + at(5, 5, 1) + at(10, 8, 1) + at(10, 8, 0) + "idle 2\n"},
    {"stroke", "key Space\n" + pick(40, 40) + at(5, 20, 1) + at(6, 20, 1) + at(7, 21, 1) +
                   at(8, 21, 1) + at(9, 22, 1) + at(9, 22, 0) + "idle 2\nkey Space\n"},
    {"replace all",
     pick(32, 5) + "mods ctrl+alt\n" + at(50, 50, 1) + at(50, 50, 0) + "idle 2\nmods none\n"},
    {"room fill", pick(20, 50) + at(20, 30) + "key z\n"},
    {"clear", "key c\n"},
    {"transfer", "key Up\nkey m\nkey Down\nkey t\n"},
    {"exchange", "key Up\nkey m\nkey Down\nkey e\n"},
};

TEST(Undo, EveryKindOfEditIsUndoneAndRedoneInTheSavedSet) {
    UndoGame game;
    const MapSet original = game.original();
    for (const EditCase& edit : editCases) {
        SCOPED_TRACE(edit.name);
        RunResult edited = game.run(edit.script + saveAndQuit);
        ASSERT_EQ(edited.exitCode, 0) << edited.output;
        const MapSet afterEdit = game.saved();
        ASSERT_NE(firstDifference(afterEdit, original), "") << "the edit changed nothing";

        RunResult undone = game.run(edit.script + "key Ctrl+Z\nshot " + game.shotPath("undo") +
                                    "\n" + saveAndQuit);
        ASSERT_EQ(undone.exitCode, 0) << undone.output;
        EXPECT_EQ(firstDifference(game.saved(), original), "");
        EXPECT_EQ(statusLineMismatch(game.shot("undo"), std::string("Undo: ") + edit.name), "");

        RunResult redone = game.run(edit.script + "key Ctrl+Z\nkey Ctrl+Y\nshot " +
                                    game.shotPath("redo") + "\n" + saveAndQuit);
        ASSERT_EQ(redone.exitCode, 0) << redone.output;
        EXPECT_EQ(firstDifference(game.saved(), afterEdit), "");
        EXPECT_EQ(statusLineMismatch(game.shot("redo"), std::string("Redo: ") + edit.name), "");
    }
}

TEST(Undo, ASessionIsUndoneToTheLevelAsLoadedAndRedone) {
    UndoGame game;
    // The clipboard holds level 2; then every kind of edit on level 1, the
    // pointer resting on the map so that the status line shows the cell.
    std::string session = "key Up\nkey m\nkey Down\n";
    const char* order[] = {"rectangle", "stroke",   "room fill", "replace all",
                           "clear",     "exchange", "transfer"};
    const std::string steps[] = {editCases[0].script,
                                 editCases[1].script,
                                 editCases[3].script,
                                 editCases[2].script,
                                 editCases[4].script,
                                 "key e\n",
                                 "key t\n"};
    for (const std::string& step : steps) session += step;
    session += at(60, 60) + "idle 2\n";

    RunResult edited = game.run(session + saveAndQuit);
    ASSERT_EQ(edited.exitCode, 0) << edited.output;
    const MapSet afterSession = game.saved();

    std::string undoAll = session, redoAll;
    for (int i = 6; i >= 0; --i)
        undoAll += "key Ctrl+Z\nshot " + game.shotPath("undo" + std::to_string(i)) + "\n";
    undoAll += "key Ctrl+Z\nshot " + game.shotPath("no-undo") + "\n";
    for (int i = 0; i < 7; ++i)
        redoAll += "key Ctrl+Y\nshot " + game.shotPath("redo" + std::to_string(i)) + "\n";
    redoAll += "key Ctrl+Y\nshot " + game.shotPath("no-redo") + "\n";

    RunResult undone = game.run(undoAll + saveAndQuit);
    ASSERT_EQ(undone.exitCode, 0) << undone.output;
    EXPECT_EQ(firstDifference(game.saved(), game.original()), "");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(statusLineMismatch(game.shot("undo" + std::to_string(i)),
                                     std::string("Undo: ") + order[i]),
                  "");
    EXPECT_EQ(statusLineMismatch(game.shot("no-undo"), "Nothing to undo"), "");

    RunResult redone = game.run(undoAll + redoAll + saveAndQuit);
    ASSERT_EQ(redone.exitCode, 0) << redone.output;
    EXPECT_EQ(firstDifference(game.saved(), afterSession), "");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(statusLineMismatch(game.shot("redo" + std::to_string(i)),
                                     std::string("Redo: ") + order[i]),
                  "");
    EXPECT_EQ(statusLineMismatch(game.shot("no-redo"), "Nothing to redo"), "");
}

TEST(Undo, EveryLevelKeepsItsHistoryForTheWholeRun) {
    UndoGame game;
    std::string roundOfLevels;
    for (int n = 0; n < 21; ++n) roundOfLevels += "key Up\n";
    const std::string rectangle = editCases[0].script;
    RunResult edited = game.run(rectangle + saveAndQuit);
    ASSERT_EQ(edited.exitCode, 0);
    const MapSet afterEdit = game.saved();
    // The first save's commit record cannot be put in place: that save fails.
    const std::vector<std::string> failingFirstSave = {
        std::string("LD_PRELOAD=") + TILVANE_FAULT_SHIM, "TILVANE_FAULT=enospc",
        "TILVANE_FAULT_ONLY=rename", "TILVANE_FAULT_PATH=COMMIT.$$T", "TILVANE_FAULT_AT=1"};
    struct Case {
        const char* title;
        std::string keys; // between the edit and Ctrl+Z
        const char* status;
        bool undone;
        std::vector<std::string> environment = {};
    } cases[] = {
        {"kept across Up and Down", "key Up\nkey Down\n", "Undo: rectangle", true},
        {"kept across Down and Up", "key Down\nkey Up\n", "Undo: rectangle", true},
        {"kept across the whole round of levels", roundOfLevels, "Undo: rectangle", true},
        {"kept across Q then Esc", "key q\nkey Esc\n", "Undo: rectangle", true},
        {"kept across Ctrl+S", "key Ctrl+S\n", "Undo: rectangle", true},
        {"kept across the other commands",
         "key f\nkey f\nkey s\nkey s\nkey Space\nkey Space\nkey m\nkey F1\nkey x\n",
         "Undo: rectangle", true},
        {"kept across a failed Q Y", "key q\nkey y\n", "Undo: rectangle", true, failingFirstSave},
        {"kept on every level across a failed Q Y",
         "key Up\nkey c\nkey q\nkey y\nkey Ctrl+Z\nkey Down\n", "Undo: rectangle", true,
         failingFirstSave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RunResult run = game.run(rectangle + c.keys + "key Ctrl+Z\nshot " +
                                     game.shotPath("status") + "\n" + saveAndQuit,
                                 c.environment);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        if (!c.environment.empty()) {
            EXPECT_NE(run.output.find("Not saved; your edits are kept."), std::string::npos)
                << run.output;
        }
        EXPECT_EQ(statusLineMismatch(game.shot("status"), c.status), "");
        EXPECT_EQ(firstDifference(game.saved(), c.undone ? game.original() : afterEdit), "");
    }
}

TEST(Undo, BackOnALevelCtrlZUndoesItsOwnLastEdit) {
    UndoGame game;
    // A rectangle on level 1, a clear on level 2 and one on level 21.
    const std::string edits = editCases[0].script + "key Up\nkey c\nkey Down\nkey Down\nkey c\n";
    RunResult edited = game.run(edits + saveAndQuit);
    ASSERT_EQ(edited.exitCode, 0) << edited.output;
    const MapSet afterEdits = game.saved(), original = game.original();
    ASSERT_NE(firstDifference({afterEdits[1]}, {original[1]}), "");
    ASSERT_NE(firstDifference({afterEdits[20]}, {original[20]}), "");

    // Back on level 1 its rectangle goes; on level 2 the clear goes and comes
    // again; on level 21 the clear goes.
    RunResult run = game.run(edits + "key Up\nkey Ctrl+Z\nshot " + game.shotPath("one") +
                             "\nkey Up\nkey Ctrl+Z\nkey Ctrl+Y\nshot " + game.shotPath("two") +
                             "\nkey Down\nkey Down\nkey Ctrl+Z\nkey Ctrl+Z\nshot " +
                             game.shotPath("last") + "\n" + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    MapSet expected = afterEdits;
    expected[0] = original[0];
    expected[20] = original[20];
    EXPECT_EQ(firstDifference(game.saved(), expected), "");
    EXPECT_EQ(statusLineMismatch(game.shot("one"), "Undo: rectangle"), "");
    EXPECT_EQ(statusLineMismatch(game.shot("two"), "Redo: clear"), "");
    EXPECT_EQ(statusLineMismatch(game.shot("last"), "Nothing to undo"), "");
}

TEST(Undo, TheUndoOfAnEKeepsTheClipboardThatMChangedSince) {
    UndoGame game;
    // M on level 2, E on level 1; then M on level 3, and the E undone back on
    // level 1: the clipboard keeps level 3, which T then brings to level 2.
    RunResult run = game.run(editCases[6].script + "key Up\nkey Up\nkey m\nkey Down\nkey Down\n" +
                             "key Ctrl+Z\nkey Up\nkey t\n" + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    MapSet expected = game.original();
    expected[1] = expected[2];
    EXPECT_EQ(firstDifference(game.saved(), expected), "");
}

TEST(Undo, ANewEditDropsWhatCouldBeRedone) {
    UndoGame game;
    RunResult run =
        game.run(editCases[0].script + "key Ctrl+Z\n" + editCases[4].script + "key Ctrl+Y\nshot " +
                 game.shotPath("status") + "\n" + "key Ctrl+Z\n" + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(statusLineMismatch(game.shot("status"), "Nothing to redo"), "");
    // The clear undone: the level as loaded, without the rectangle.
    EXPECT_EQ(firstDifference(game.saved(), game.original()), "");
}

TEST(Undo, UndoOfAnExchangeGivesTheClipboardBack) {
    UndoGame game;
    // After the undo the clipboard holds level 2 again, which T then brings.
    RunResult run = game.run(editCases[6].script + "key Ctrl+Z\nkey t\n" + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    MapSet expected = game.original();
    expected[0] = expected[1];
    EXPECT_EQ(firstDifference(game.saved(), expected), "");
}

// The map area with its frames and the lower right panel.
std::string regionsDiffer(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    struct Region {
        int x1, y1, x2, y2;
    } regions[] = {{0, 0, 458, 456}, {468, 386, 639, 479}};
    for (const Region& r : regions)
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x)
                if (a.at(y * 640 + x) != b.at(y * 640 + x))
                    return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

TEST(Undo, UndoInAFilteredViewRedrawsThatViewAndItsStatistics) {
    UndoGame game;
    struct Case {
        const char* title;
        std::string view; // keys that set the view
        int frameColour;
    } cases[] = {
        {"Level 1 guards, with the statistics", "key 1\n", 4},
        {"floor hidden", "key f\n", 7},
        {"only the border's code",
         at(0, 30) + "mods ctrl\n" + at(0, 30, 1) + at(0, 30, 0) + "idle 2\nmods none\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        game.run(c.view + "mouse 620 470\nshot " + game.shotPath("view") + "\n");
        // The clear ends any filter: the view is set again on the cleared
        // level, and the undo brings the level back in it.
        game.run("key c\n" + c.view + "key Ctrl+Z\nmouse 620 470\nshot " + game.shotPath("undone") +
                 "\n");
        std::vector<uint8_t> view = game.shot("view"), undone = game.shot("undone");
        EXPECT_EQ(regionsDiffer(view, undone), "");
        EXPECT_EQ(undone.at(0), c.frameColour);
    }
}

// Keys in a row (as a held Ctrl+Z repeats) cut the redraw of each step short;
// the one that finds nothing left to step still leaves the level shown whole.
TEST(Undo, KeysInARowPastTheEndOfTheHistoryLeaveTheLevelShownWhole) {
    UndoGame game;
    struct Case {
        const char* title;
        std::string shown; // keys that show the level the steps end on
        std::string steps;
    } cases[] = {
        {"undo", "", "key c\nidle 2\nkey Ctrl+Z\nkey Ctrl+Z\nkey Ctrl+Z\n"},
        {"redo", "key c\n", "key c\nidle 2\nkey Ctrl+Z\nidle 2\nkey Ctrl+Y\nkey Ctrl+Y\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        game.run(c.shown + "mouse 620 470\nshot " + game.shotPath("shown") + "\n");
        game.run(c.steps + "mouse 620 470\nidle 2\nshot " + game.shotPath("stepped") + "\n");
        EXPECT_EQ(regionsDiffer(game.shot("shown"), game.shot("stepped")), "");
    }
}

std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> found;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) found.push_back(line);
    return found;
}

TEST(UnsavedMark, TheTitleIsMarkedFromTheFirstChangeUntilASave) {
    UndoGame game;
    const std::string folder = fs::canonical(game.folder.path).string();
    const std::string marked = "*Tilvane - " + folder, plain = "Tilvane - " + folder;
    using Titles = std::vector<std::string>;
    struct Case {
        const char* title;
        std::string script;
        Titles titles; // every change of title, in order
    } cases[] = {
        {"no change", "key q\nkey n\n", {}},
        {"a pick, a filter and Ctrl+Z with nothing to undo",
         pick(32, 5) + "key 1\nkey a\nkey Ctrl+Z\nkey Ctrl+Y\nkey q\nkey n\n",
         {}},
        {"an edit undone stays marked",
         editCases[0].script + "key Ctrl+Z\nkey q\nkey n\n",
         {marked}},
        {"a rename", "key n\ntext Fresh\nkey Enter\nkey q\nkey n\n", {marked}},
        {"a rename given up", "key n\ntext Fresh\nkey Esc\nkey q\nkey n\n", {}},
        {"a level change is no edit", "key Up\nkey Down\nkey q\nkey n\n", {}},
        {"a save clears it", editCases[4].script + "key q\nkey y\n", {marked, plain}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string log = game.shots.file("title.log");
        fs::remove(log);
        RunResult run = game.run(c.script, {"TILVANE_TITLE_LOG=" + log});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(lines(log), c.titles);
    }
}

} // namespace
