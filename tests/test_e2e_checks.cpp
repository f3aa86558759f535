// The engine's checks through the real programs: each kind of finding the
// checks added, on a small change of a sound level, as `tilvane-maps verify`
// prints it and as the editor's check view (F4, Tab) shows it on the status
// line and marks its cells; the marks pixel for pixel; Tab and Shift+Tab
// going round the findings in verify's order; the marks and the count
// following edits, undo and redo; and the view ending at a level change.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/maps_run.h"
#include "support/screen_text.h"

namespace {

using CellSet = std::set<std::pair<int, int>>;
using Change = std::function<void(Plane& map, Plane& objects)>;

// A mouse line with the pointer on a cell's centre.
std::string at(int cx, int cy, int buttons = 0) {
    return "mouse " + std::to_string(7 * cx + 9) + " " + std::to_string(7 * cy + 9) + " " +
           std::to_string(buttons) + "\n";
}

// Shift and a click: the cell's code into the left button's value.
std::string pick(int cx, int cy) {
    return at(cx, cy) + "mods lshift\n" + at(cx, cy, 1) + at(cx, cy, 0) + "idle 2\nmods none\n";
}

// A click that paints one cell with the left button's value.
std::string paint(int cx, int cy) {
    return at(cx, cy, 1) + at(cx, cy, 0) + "idle 2\n";
}

bool onRing(int i, int j) {
    return i == 0 || i == 6 || j == 0 || j == 6;
}

// The cells whose outer ring has colour 12 on every other pixel (those with
// an even sum of their place in the cell), and not on all the others.
CellSet markedCells(const std::vector<uint8_t>& screen) {
    CellSet cells;
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            bool even = true, odd = true;
            for (int i = 0; i < 7; ++i)
                for (int j = 0; j < 7; ++j) {
                    if (!onRing(i, j)) continue;
                    const bool light = screen.at((7 * y + 6 + j) * 640 + 7 * x + 6 + i) == 12;
                    ((i + j) % 2 == 0 ? even : odd) &= light;
                }
            if (even && !odd) cells.insert({x, y});
        }
    return cells;
}

std::string statusLines(const std::vector<uint8_t>& screen, const std::string& first,
                        const std::string& second) {
    std::string mismatch = textMismatch(screen.data(), 200, 458, first, 15);
    if (mismatch.empty()) mismatch = textMismatch(screen.data(), 200, 468, second, 15);
    return mismatch;
}

// A game folder of the sound set, level 1 changed.
struct CheckGame {
    TempFolder folder, shots;
    MapSetSpec spec = soundMapSetSpec();
    explicit CheckGame(const Change& change) {
        Plane map = soundMapPlane(), objects = soundObjectPlane();
        change(map, objects);
        spec.levels[0].blocks[0] = plainBlock(map);
        spec.levels[0].blocks[1] = plainBlock(objects);
        copyElementFiles(folder.path);
        writeMapSetFiles(folder.path, spec);
    }
    // The script after the drive prompt, the pointer on cell (60, 60); the
    // run ends without saving.
    RunResult run(const std::string& script) {
        return runTilvane(folder.path, "key c\n" + at(60, 60) + script + "key q\nkey n\n");
    }
    std::string shot(const std::string& name) const { return "shot " + path(name) + "\n"; }
    std::string path(const std::string& name) const { return shots.file(name + ".png"); }
    std::vector<uint8_t> screen(const std::string& name) const { return readScreenPng(path(name)); }
};

struct NewFinding {
    const char* name;
    Change change;
    std::string verifyLine; // as verify -v prints it
    bool note;
    std::string count, title, where; // the status line's lines
    CellSet cells;
};

const char* const inWalls = "on solid walls (map codes 1 to 89, 102 to 105)";

const NewFinding newFindings[] = {
    {"no way out",
     [](Plane& m, Plane&) { m.cells[0][20] = 1; },
     "level 1: no elevator switch (map code 21), no Spear of Destiny (object code 74) and no "
     "Angel of Death (object code 107): the game gives the player no way to leave the level",
     false,
     "1 problem: Tab for next",
     "No way out of the level",
     "the game gives the player no way",
     {}},
    {"a secret door that cannot be pushed",
     [](Plane&, Plane& o) { o.cells[31][10] = 24; },
     "level 1: secret door markers (object code 98) on walls that cannot be pushed any way (a "
     "push needs a free floor cell for the player on one side and one on the other, with no "
     "blocking object and no actor) at (32, 10): the game counts a secret there that nothing "
     "can push, so the level's secret ratio never reaches 100%",
     false,
     "1 problem: Tab for next",
     "Secret door that cannot move",
     "at 32,10: the game counts a secr",
     {{32, 10}}},
    {"a player start in a wall",
     [](Plane&, Plane& o) {
         o.cells[5][5] = 0;
         o.cells[32][3] = 20;
     },
     std::string("level 1: player starts (object codes 19 to 22) ") + inWalls +
         " at (32, 3): the game starts the player inside the wall, unable to move",
     false,
     "1 problem: Tab for next",
     "Player start inside a wall",
     "at 32,3: the game starts the pla",
     {{32, 3}}},
    {"actors in walls",
     [](Plane&, Plane& o) {
         o.cells[32][40] = 108;
         o.cells[63][12] = 143;
     },
     std::string("level 1: actors (enemies, bosses, spectres, dead guards) ") + inWalls +
         " at (63, 12) (32, 40): the game puts them inside the wall, out of the player's sight "
         "and reach",
     false,
     "1 problem: Tab for next",
     "Actor inside a wall",
     "at 63,12: the game puts them ins",
     {{63, 12}, {32, 40}}},
    {"a pickup in a wall",
     [](Plane&, Plane& o) { o.cells[0][30] = 43; },
     std::string("level 1: pickups (food, health, treasure, keys, weapons, ammunition, the "
                 "Spear) ") +
         inWalls +
         " at (0, 30): the player can never reach them; a key or the Spear there may make the "
         "level impossible",
     false,
     "1 problem: Tab for next",
     "Pickup inside a wall",
     "at 0,30: the player can never re",
     {{0, 30}}},
    {"a static object hidden in a wall",
     [](Plane&, Plane& o) { o.cells[32][15] = 30; },
     std::string("level 1: note: static objects ") + inWalls +
         " at (32, 15): the game hides them inside the wall",
     true,
     "No problems, 1 note: Tab",
     "Object hidden inside a wall",
     "at 32,15: the game hides them in",
     {{32, 15}}},
};

TEST(Checks, EachNewFindingInVerifyAndInTheCheckView) {
    for (const NewFinding& c : newFindings) {
        SCOPED_TRACE(c.name);
        CheckGame game(c.change);
        const ToolRun plain = runMaps(game.folder.path, {"verify"});
        EXPECT_EQ(plain.exitCode, c.note ? 0 : 1);
        const ToolRun verbose = runMaps(game.folder.path, {"verify", "-v"});
        EXPECT_EQ(verbose.out, c.verifyLine + "\n21 levels checked: " +
                                   (c.note ? "no findings, 1 note\n" : "1 finding, 0 notes\n"));

        const RunResult run =
            game.run("key F4\n" + game.shot("on") + "key Tab\n" + game.shot("tab"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<uint8_t> on = game.screen("on"), tab = game.screen("tab");
        EXPECT_EQ(textMismatch(on.data(), 200, 458, c.count, 15), "");
        EXPECT_EQ(statusLines(tab, c.title, c.where), "");
        EXPECT_EQ(markedCells(on), c.cells);
        EXPECT_EQ(markedCells(tab), c.cells);
    }
}

// Level 1 with four findings, in verify's order: a guard in the inner wall,
// a cross in the west wall, a barrel in the north wall (a note) and an object
// code the game ignores.
void fourFindings(Plane&, Plane& o) {
    o.cells[32][5] = 108;
    o.cells[0][40] = 52;
    o.cells[10][0] = 58;
    o.cells[20][20] = 5;
}
const CellSet fourCells = {{32, 5}, {0, 40}, {10, 0}, {20, 20}};

TEST(Checks, TheMarksAreDottedRingsOfColour12OverTheCellsAsDrawn) {
    CheckGame game(fourFindings);
    const RunResult run = game.run(game.shot("off") + "key F4\n" + game.shot("on") + "key F4\n" +
                                   game.shot("off-again"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<uint8_t> off = game.screen("off"), on = game.screen("on");
    EXPECT_EQ(game.screen("off-again"), off);
    // In the map area only the marks' pixels change, and each of them is 12.
    for (int y = 6; y <= 453; ++y)
        for (int x = 6; x <= 453; ++x) {
            const int cx = (x - 6) / 7, cy = (y - 6) / 7, i = (x - 6) % 7, j = (y - 6) % 7;
            const bool mark = fourCells.count({cx, cy}) && onRing(i, j) && (i + j) % 2 == 0;
            const size_t at = static_cast<size_t>(y) * 640 + x;
            if (mark)
                EXPECT_EQ(on[at], 12) << x << "," << y;
            else
                EXPECT_EQ(on[at], off[at]) << x << "," << y;
        }
    EXPECT_EQ(textMismatch(on.data(), 200, 458, "3 problems, 1 note: Tab for next", 15), "");
    EXPECT_EQ(textMismatch(on.data(), 200, 468, "        OBJ: Nothing", 15), "");
}

TEST(Checks, TabAndShiftTabGoRoundTheFindingsInVerifysOrder) {
    CheckGame game(fourFindings);
    const ToolRun verify = runMaps(game.folder.path, {"verify", "-v", "1"});
    EXPECT_EQ(verify.exitCode, 1);
    std::string script = "key Tab\n" + game.shot("tab-while-off") + "key F4\n";
    const char* const keys[] = {"Tab", "Tab", "Tab", "Tab", "Tab", "Shift+Tab", "Shift+Tab"};
    for (size_t i = 0; i < std::size(keys); ++i)
        script += std::string("key ") + keys[i] + "\n" + game.shot("step" + std::to_string(i));
    const RunResult run = game.run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::pair<const char*, const char*> lines[] = {
        {"Actor inside a wall", "at 32,5: the game puts them insi"},
        {"Pickup inside a wall", "at 0,40: the player can never re"},
        {"Object hidden inside a wall", "at 10,0: the game hides them ins"},
        {"Ignored object code 5", "at 20,20: the game ignores it: n"},
    };
    // Verify lists them in that order.
    size_t from = 0;
    for (const char* what : {"actors", "pickups", "note: static objects", "object code 5"}) {
        const size_t found = verify.out.find(std::string("level 1: ") + what, from);
        EXPECT_NE(found, std::string::npos) << what << " in\n" << verify.out;
        from = found;
    }
    EXPECT_EQ(textMismatch(game.screen("tab-while-off").data(), 200, 458, "(60,60) MAP:", 15), "");
    const int shown[] = {0, 1, 2, 3, 0, 3, 2};
    for (size_t i = 0; i < std::size(shown); ++i) {
        SCOPED_TRACE(i);
        const auto& [title, where] = lines[shown[i]];
        const std::vector<uint8_t> screen = game.screen("step" + std::to_string(i));
        EXPECT_EQ(statusLines(screen, title, where), "");
        EXPECT_EQ(markedCells(screen), fourCells);
    }
}

TEST(Checks, MarksAndCountFollowEditsUndoAndRedo) {
    CheckGame game(fourFindings);
    // Floor over the guard in the wall takes its finding away; a wall over
    // the guard at (40, 40) makes one.
    const RunResult run =
        game.run("key F4\n" + pick(5, 6) + paint(32, 5) + game.shot("floored") + "key Ctrl+Z\n" +
                 game.shot("undone") + "key Ctrl+Y\n" + game.shot("redone") + pick(32, 6) +
                 paint(40, 40) + game.shot("walled") + "key Ctrl+Z\n" + game.shot("unwalled"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    CellSet three = fourCells;
    three.erase({32, 5});
    const std::vector<uint8_t> floored = game.screen("floored");
    EXPECT_EQ(markedCells(floored), three);
    EXPECT_EQ(textMismatch(floored.data(), 200, 458, "2 problems, 1 note: Tab for next", 15), "");
    EXPECT_EQ(markedCells(game.screen("undone")), fourCells);
    EXPECT_EQ(markedCells(game.screen("redone")), three);
    CellSet walled = three;
    walled.insert({40, 40});
    EXPECT_EQ(markedCells(game.screen("walled")), walled);
    EXPECT_EQ(markedCells(game.screen("unwalled")), three);
}

// An edit by a key that shows no message of its own leaves the cell's status
// on the status line: its count follows at once, the pointer where it was.
TEST(Checks, TheCountFollowsAnEditByAKeyAtOnce) {
    const struct {
        const char* name;
        std::string script;
        const char *first, *second;
        CellSet cells;
    } cases[] = {
        {"the level cleared",
         "key F4\nkey c\n",
         "2 problems: Tab for next",
         "        OBJ: Nothing",
         {}},
        {"the level with the findings transferred onto a sound one",
         "key m\nkey Up\n" + at(61, 60) + "key F4\nkey t\n", "3 problems, 1 note: Tab for next",
         "        OBJ: Nothing", fourCells},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckGame game(fourFindings);
        const RunResult run = game.run(c.script + "idle 2\n" + game.shot("edited"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<uint8_t> edited = game.screen("edited");
        EXPECT_EQ(statusLines(edited, c.first, c.second), "");
        EXPECT_EQ(markedCells(edited), c.cells);
    }
}

TEST(Checks, TheViewEndsAtALevelChange) {
    CheckGame game(fourFindings);
    // The pointer goes to another cell after each change, for the status line.
    const RunResult run =
        game.run("key F4\nkey Up\n" + at(61, 60) + game.shot("level-2") + "key Down\n" +
                 at(60, 60) + game.shot("level-1") + "key F4\n" + game.shot("again") + "key Tab\n" +
                 "key Up\nkey F4\nkey Tab\n" + game.shot("none"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"level-2", "level-1"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> screen = game.screen(name);
        EXPECT_EQ(markedCells(screen), CellSet{});
        EXPECT_EQ(
            textMismatch(screen.data(), 200, 458,
                         name == std::string("level-2") ? "(61,60) MAP:" : "(60,60) MAP:", 15),
            "");
    }
    EXPECT_EQ(markedCells(game.screen("again")), fourCells);
    // A sound level: nothing to go to.
    const std::vector<uint8_t> none = game.screen("none");
    EXPECT_EQ(markedCells(none), CellSet{});
    EXPECT_EQ(statusLines(none, "No problems", ""), "");
}

} // namespace
