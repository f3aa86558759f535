// Outline mode through the real program, headless: rectangles of several
// sizes and directions dragged with U on, the saved map plane compared cell
// by cell with a model that paints only their borders; the preview on
// screen while the button is held; the mode's text on the status line; one
// undoable edit named "outline"; plain rectangles once U is pressed again;
// objects painted as before; the mode kept across a change of level.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/saved_map_set.h"
#include "support/screen_text.h"

namespace {

constexpr uint16_t wallCode = 2, objectCode = 30;

// Every cell a floor code of its own run of colours, so a cell painted by
// mistake or left unpainted shows in the saved plane; a wall at (63, 63) to
// pick the code to paint with. Level 2 gets the same plane turned round. The
// objects: one at (62, 62) to pick, on level 1.
uint16_t floorAt(int x, int y) {
    return static_cast<uint16_t>(106 + (7 * x + 3 * y) % 38);
}

Plane levelObjects() {
    Plane plane = uniformPlane(0);
    plane.cells[62][62] = objectCode;
    return plane;
}

Plane levelMap(bool turned) {
    Plane plane;
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y)
            plane.cells[x][y] = turned ? floorAt(63 - x, 63 - y) : floorAt(x, y);
    plane.cells[63][63] = wallCode;
    return plane;
}

struct CellRect {
    int left, top, right, bottom;
};

CellRect spanning(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool onBorder(const CellRect& r, int x, int y) {
    bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    return inside && (x == r.left || x == r.right || y == r.top || y == r.bottom);
}

// A mouse line with the pointer on a cell's centre.
std::string at(int cx, int cy, int buttons = 0) {
    return "mouse " + std::to_string(7 * cx + 9) + " " + std::to_string(7 * cy + 9) + " " +
           std::to_string(buttons) + "\n";
}

// Shift and a click on the wall at (63, 63): the wall into the left map
// value (the click paints the cell with its own code).
const std::string pickWall =
    at(63, 63) + "mods lshift\n" + at(63, 63, 1) + at(63, 63, 0) + "idle 2\nmods none\n";

// A left-button drag from the first cell over the others, released on the
// last; the idle polls end the press before the next one starts.
std::string drag(const std::vector<std::pair<int, int>>& cells) {
    std::string script = at(cells.front().first, cells.front().second);
    for (const auto& [x, y] : cells) script += at(x, y, 1);
    return script + at(cells.back().first, cells.back().second, 0) + "idle 2\n";
}

struct OutlineGame {
    TempFolder folder, shots;
    MapSetSpec spec = soundMapSetSpec();
    OutlineGame() {
        spec.levels[0].blocks[0] = plainBlock(levelMap(false));
        spec.levels[1].blocks[0] = plainBlock(levelMap(true));
        spec.levels[0].blocks[1] = plainBlock(levelObjects());
        spec.levels[1].blocks[1] = plainBlock(uniformPlane(0));
        copyElementFiles(folder.path);
    }
    RunResult run(const std::string& script) {
        writeMapSetFiles(folder.path, spec);
        return runTilvane(folder.path, "key c\nmouse 620 470\n" + script);
    }
    std::string shotPath(const std::string& name) const { return shots.file(name + ".png"); }
    std::vector<uint8_t> shot(const std::string& name) const {
        return readScreenPng(shotPath(name));
    }
};

// Where the plane first differs from the model, or empty.
std::string planeDifference(const Plane& saved, const Plane& model) {
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y)
            if (saved.cells[x][y] != model.cells[x][y])
                return "cell " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(saved.cells[x][y]) + " against " +
                       std::to_string(model.cells[x][y]);
    return {};
}

// Whether map cell (x, y) of screen a looks like map cell (u, v) of screen b.
bool sameCellPicture(const std::vector<uint8_t>& a, int x, int y, const std::vector<uint8_t>& b,
                     int u, int v) {
    for (int dy = 0; dy < 7; ++dy)
        for (int dx = 0; dx < 7; ++dx)
            if (a.at((7 * y + 6 + dy) * 640 + 7 * x + 6 + dx) !=
                b.at((7 * v + 6 + dy) * 640 + 7 * u + 6 + dx))
                return false;
    return true;
}

// The status line's second line holds exactly `text` in white.
std::string secondLineMismatch(const std::vector<uint8_t>& screen, const std::string& text) {
    return textMismatch(screen.data(), 200, 468, text + std::string(32 - text.size(), ' '), 15);
}

const std::string saveAndQuit = "key q\nkey y\n";

struct RectCase {
    const char* title;
    std::vector<std::pair<int, int>> path; // the press, the moves, the release
};

// Sizes 1x1, 1x5, 5x1, 2x2, 3x3 and 10x6, dragged in every direction, some
// over a larger rectangle first.
const RectCase rectCases[] = {
    {"1x1", {{5, 5}}},
    {"1x5 downwards", {{10, 10}, {10, 12}, {10, 14}}},
    {"5x1 to the left", {{24, 3}, {20, 3}}},
    {"2x2 up and left", {{21, 21}, {20, 20}}},
    {"3x3 over a larger one first", {{30, 30}, {38, 37}, {32, 32}}},
    {"10x6 up and right, shrunk from 16x16", {{40, 20}, {55, 5}, {49, 15}}},
};

TEST(Outline, RectanglesPaintOnlyTheirBorders) {
    OutlineGame game;
    std::string script = "key u\n" + pickWall;
    Plane model = levelMap(false);
    for (const RectCase& c : rectCases) {
        script += drag(c.path);
        CellRect r = spanning(c.path.front().first, c.path.front().second, c.path.back().first,
                              c.path.back().second);
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y)
                if (onBorder(r, x, y)) model.cells[x][y] = wallCode;
    }
    RunResult run = game.run(script + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(planeDifference(savedPlane(game.folder.path, 1, 0), model), "");
    EXPECT_EQ(planeDifference(savedPlane(game.folder.path, 1, 1), levelObjects()), "");
}

TEST(Outline, ThePreviewShowsOnlyTheBorder) {
    OutlineGame game;
    // Before the drag; while it is held over (10, 10)-(25, 19), after growing
    // from a larger rectangle; after the release, and the map drawn anew.
    std::string script = "key u\n" + pickWall + "shot " + game.shotPath("before") + "\n" +
                         at(10, 10) + at(10, 10, 1) + at(40, 40, 1) + at(25, 19, 1) + "shot " +
                         game.shotPath("held") + "\n" + at(25, 19, 1) + at(25, 19, 0) +
                         "idle 2\nshot " + game.shotPath("released") + "\nkey a\nshot " +
                         game.shotPath("redrawn") + "\n";
    RunResult run = game.run(script);
    ASSERT_EQ(run.exitCode, 97) << run.output; // the script ends
    const std::vector<uint8_t> before = game.shot("before"), held = game.shot("held"),
                               released = game.shot("released"), redrawn = game.shot("redrawn");
    const CellRect r{10, 10, 25, 19};
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(y));
            if (onBorder(r, x, y))
                ASSERT_TRUE(sameCellPicture(held, x, y, before, 63, 63)) << "not the wall";
            else
                ASSERT_TRUE(sameCellPicture(held, x, y, before, x, y)) << "not as before";
            ASSERT_TRUE(sameCellPicture(released, x, y, redrawn, x, y))
                << "the release left a picture the plane does not hold";
        }
}

TEST(Outline, TheModeShowsOnTheStatusLineAndIsOneUndoableEdit) {
    OutlineGame game;
    const std::string rectangle = drag({{30, 30}, {32, 32}});
    struct Case {
        const char* title;
        std::string keys; // before the rectangle
        const char* secondLine;
        bool outlined;
        const char* undoStatus;
    } cases[] = {
        {"outline on", "key u\n", "Outline on", true, "Undo: outline"},
        {"on and off again", "key u\nkey U\n", "        OBJ: Nothing", false, "Undo: rectangle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string keys = pickWall + c.keys + at(5, 5) + "idle 2\nshot " +
                                 game.shotPath("mode") + "\n" + rectangle;
        RunResult edited = game.run(keys + saveAndQuit);
        ASSERT_EQ(edited.exitCode, 0) << edited.output;
        Plane model = levelMap(false);
        for (int x = 30; x <= 32; ++x)
            for (int y = 30; y <= 32; ++y)
                if (!c.outlined || x != 31 || y != 31) model.cells[x][y] = wallCode;
        EXPECT_EQ(planeDifference(savedPlane(game.folder.path, 1, 0), model), "");
        EXPECT_EQ(secondLineMismatch(game.shot("mode"), c.secondLine), "");

        RunResult undone =
            game.run(keys + "key Ctrl+Z\nshot " + game.shotPath("undo") + "\n" + saveAndQuit);
        ASSERT_EQ(undone.exitCode, 0) << undone.output;
        EXPECT_EQ(planeDifference(savedPlane(game.folder.path, 1, 0), levelMap(false)), "");
        EXPECT_EQ(textMismatch(game.shot("undo").data(), 200, 458, c.undoStatus, 15), "");
    }
}

TEST(Outline, ObjectsAreStillPaintedFreehand) {
    OutlineGame game;
    const std::string pickObject =
        at(62, 62) + "mods lshift\n" + at(62, 62, 1) + at(62, 62, 0) + "idle 2\nmods none\n";
    const std::pair<int, int> stroke[] = {{5, 5}, {6, 5}, {7, 6}, {8, 8}};
    RunResult run = game.run("key u\nkey Space\n" + pickObject +
                             drag({std::begin(stroke), std::end(stroke)}) + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Plane model = levelObjects();
    for (const auto& [x, y] : stroke) model.cells[x][y] = objectCode;
    EXPECT_EQ(planeDifference(savedPlane(game.folder.path, 1, 1), model), "");
    EXPECT_EQ(planeDifference(savedPlane(game.folder.path, 1, 0), levelMap(false)), "");
}

TEST(Outline, TheModeStaysOnAcrossALevelChange) {
    OutlineGame game;
    // Level 2's wall at (63, 63) is picked there.
    RunResult run = game.run("key u\nkey Up\n" + pickWall + drag({{3, 4}, {8, 9}}) + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Plane model = levelMap(true);
    const CellRect r{3, 4, 8, 9};
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y)
            if (onBorder(r, x, y)) model.cells[x][y] = wallCode;
    EXPECT_EQ(planeDifference(savedPlane(game.folder.path, 2, 0), model), "");
}

} // namespace
