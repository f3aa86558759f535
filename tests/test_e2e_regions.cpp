// The region tools through the real program, headless: an area copied and
// pasted on another level as it was, turned and mirrored, the saved set
// checked cell by cell against a model built from the game's facts; cut,
// delete and move; pastes and moves at the map's edges; undo and redo of
// each; the selection's ring, the floating area and the status line read off
// the screen; and the keys of before unchanged outside select mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/area_model.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/saved_map_set.h"
#include "support/screen_text.h"

namespace {

namespace fs = std::filesystem;

using areaModel::areaOf;
using areaModel::empty;
using areaModel::paste;
using areaModel::transformed;
using Level = areaModel::Level;
using ModelArea = areaModel::Area;
using MapSet = std::vector<Level>;

// Level 1: a room of walls (code 2) at cells 10..17 x 10..15 on a floor of
// 108 in a border of 1, with doors both ways, an elevator switch, a player
// start, turning points, guards that face ways, a boss, a static and a
// secret door marker; a corridor at 30..35 x 30..33 with a guard, an arrow
// and ammunition; a cell of 112 at (20, 20) to pick the left map value from.
Level levelOne() {
    Level level{uniformPlane(108), uniformPlane(0)};
    Plane& m = level.map;
    Plane& o = level.objects;
    for (int i = 0; i < planeSize; ++i)
        m.cells[i][0] = m.cells[i][63] = m.cells[0][i] = m.cells[63][i] = 1;
    for (int x = 10; x <= 17; ++x)
        for (int y = 10; y <= 15; ++y)
            m.cells[x][y] = (x == 10 || x == 17 || y == 10 || y == 15) ? 2 : 110;
    m.cells[10][12] = 90;  // a vertical door in the west wall
    m.cells[13][10] = 93;  // a horizontal gold-key door in the north wall
    m.cells[17][13] = 21;  // the elevator switch
    m.cells[11][11] = 106; // ambush floor
    o.cells[12][12] = 19;  // player start, north
    o.cells[14][13] = 91;  // turning point, northeast
    o.cells[15][11] = 96;  // turning point, south
    o.cells[13][14] = 108; // guard standing east
    o.cells[16][12] = 157; // officer patrolling north, skill 3-4
    o.cells[11][14] = 259; // mutant patrolling south, skill 4
    o.cells[15][14] = 125; // a boss
    o.cells[12][11] = 30;  // a static
    o.cells[17][11] = 98;  // a secret door marker on the wall
    for (int x = 30; x <= 35; ++x)
        for (int y = 30; y <= 33; ++y) m.cells[x][y] = 111;
    o.cells[31][31] = 113; // guard patrolling north
    o.cells[33][32] = 94;  // turning point, west
    o.cells[34][31] = 47;  // food
    m.cells[20][20] = 112;
    return level;
}

Plane expandedBlock(const std::string& bytes) {
    PlaneBlock block = blockOf(bytes);
    Plane plane;
    expandPlane(block, plane);
    releaseBlock(block.data);
    return plane;
}

// A 21-level game folder whose level 1 is levelOne() and whose other levels
// are the sound levels of the builder; every run starts from the set as first
// written.
struct RegionGame {
    TempFolder folder;
    TempFolder shots;
    MapSetSpec spec = soundMapSetSpec();
    RegionGame() {
        Level one = levelOne();
        spec.levels[0].blocks[0] = plainBlock(one.map);
        spec.levels[0].blocks[1] = plainBlock(one.objects);
        copyElementFiles(folder.path);
    }
    RunResult run(const std::string& script, const std::vector<std::string>& environment = {}) {
        writeMapSetFiles(folder.path, spec);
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
    std::string shot(const std::string& name) const { return "shot " + shotPath(name) + "\n"; }
    std::vector<uint8_t> screen(const std::string& name) const {
        return readScreenPng(shotPath(name));
    }
};

// A mouse line with the pointer on a cell's centre.
std::string at(int cx, int cy, int buttons = 0) {
    return "mouse " + std::to_string(7 * cx + 9) + " " + std::to_string(7 * cy + 9) + " " +
           std::to_string(buttons) + "\n";
}

// A press on one cell, a drag to another and the release there.
std::string drag(int fromX, int fromY, int toX, int toY) {
    return at(fromX, fromY) + at(fromX, fromY, 1) + at(toX, toY, 1) + at(toX, toY) + "idle 2\n";
}

// Shift and a click outside select mode: the cell's code into the left value.
std::string pick(int cx, int cy) {
    return at(cx, cy) + "mods lshift\n" + at(cx, cy, 1) + at(cx, cy) + "idle 2\nmods none\n";
}

// Ctrl+V with the pointer on a cell, the keys given while the area floats,
// and a left click on the same cell.
std::string pasteAt(int cx, int cy, const std::string& keys = "") {
    return at(cx, cy) + "key Ctrl+V\n" + keys + at(cx, cy, 1) + at(cx, cy) + "idle 2\n";
}

const std::string selectRoom = "key b\n" + drag(10, 10, 17, 15);
const std::string selectCorridor = "key b\n" + drag(30, 30, 35, 33);
const std::string saveAndQuit = "key q\nkey y\n";

TEST(Regions, AnAreaCopiedAndPastedOnAnotherLevelAsItWasTurnedOrMirrored) {
    RegionGame game;
    const MapSet original = game.original();
    const ModelArea room = areaOf(original[0], 10, 10, 17, 15);
    using T = AreaTransform;
    struct Case {
        const char* title;
        std::string keys;
        std::vector<AreaTransform> steps;
    } cases[] = {
        {"as copied", "", {}},
        {"turned clockwise", "key ]\n", {T::turnClockwise}},
        {"turned anticlockwise", "key [\n", {T::turnAnticlockwise}},
        {"mirrored left to right", "key H\n", {T::mirrorLeftRight}},
        {"mirrored top to bottom", "key v\n", {T::mirrorTopBottom}},
        {"turned and mirrored", "key ]\nkey h\n", {T::turnClockwise, T::mirrorLeftRight}},
        {"turned twice and mirrored",
         "key [\nkey [\nkey V\n",
         {T::turnAnticlockwise, T::turnAnticlockwise, T::mirrorTopBottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RunResult run =
            game.run(selectRoom + "key Ctrl+C\nkey Up\n" + pasteAt(40, 20, c.keys) + saveAndQuit);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        MapSet expected = original;
        ModelArea area = room;
        for (AreaTransform step : c.steps) area = transformed(area, step);
        paste(expected[1], area, 40, 20);
        EXPECT_EQ(firstDifference(game.saved(), expected), "");
    }
}

TEST(Regions, CutDeleteAndMove) {
    RegionGame game;
    const MapSet original = game.original();
    const ModelArea corridor = areaOf(original[0], 30, 30, 35, 33);
    struct Case {
        const char* title;
        std::string script;
        void (*model)(MapSet& set, const ModelArea& corridor);
    } cases[] = {
        {"cut, emptied with the left map value", pick(20, 20) + selectCorridor + "key Ctrl+X\n",
         [](MapSet& set, const ModelArea&) { empty(set[0], 30, 30, 35, 33, 112); }},
        {"cut with the object legend: 108",
         "key Space\n" + selectCorridor + "key Ctrl+X\nkey Space\n",
         [](MapSet& set, const ModelArea&) { empty(set[0], 30, 30, 35, 33, 108); }},
        {"cut, then pasted on another level",
         pick(20, 20) + selectCorridor + "key Ctrl+X\nkey Down\n" + pasteAt(5, 5),
         [](MapSet& set, const ModelArea& area) {
             empty(set[0], 30, 30, 35, 33, 112);
             paste(set[20], area, 5, 5);
         }},
        {"delete", pick(20, 20) + selectCorridor + "key Del\n",
         [](MapSet& set, const ModelArea&) { empty(set[0], 30, 30, 35, 33, 112); }},
        {"delete leaves the area clipboard alone",
         pick(20, 20) + selectRoom + "key Ctrl+C\n" + drag(30, 30, 35, 33) + "key Del\n" +
             pasteAt(40, 40),
         [](MapSet& set, const ModelArea&) {
             const ModelArea room = areaOf(set[0], 10, 10, 17, 15);
             empty(set[0], 30, 30, 35, 33, 112);
             paste(set[0], room, 40, 40);
         }},
        {"moved by a drag from inside, keeping the grab's offset",
         pick(20, 20) + selectCorridor + drag(32, 31, 42, 51),
         [](MapSet& set, const ModelArea& area) {
             empty(set[0], 30, 30, 35, 33, 112);
             paste(set[0], area, 40, 50);
         }},
        {"moved onto itself in part", pick(20, 20) + selectCorridor + drag(30, 30, 32, 31),
         [](MapSet& set, const ModelArea& area) {
             empty(set[0], 30, 30, 35, 33, 112);
             paste(set[0], area, 32, 31);
         }},
        {"moved twice: the selection follows the area",
         pick(20, 20) + selectCorridor + drag(30, 30, 40, 40) + drag(40, 40, 50, 10),
         [](MapSet& set, const ModelArea& area) {
             empty(set[0], 30, 30, 35, 33, 112);
             empty(set[0], 40, 40, 45, 43, 112); // where the first move put it
             paste(set[0], area, 50, 10);
         }},
        {"a press and release inside the selection changes nothing",
         selectCorridor + drag(32, 31, 32, 31), [](MapSet&, const ModelArea&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RunResult run = game.run(c.script + saveAndQuit);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        MapSet expected = original;
        c.model(expected, corridor);
        EXPECT_EQ(firstDifference(game.saved(), expected), "");
    }
}

TEST(Regions, WhatLiesPastTheMapsEdgeIsCutOff) {
    RegionGame game;
    const MapSet original = game.original();
    struct Case {
        const char* title;
        std::string script;
        void (*model)(MapSet& set);
    } cases[] = {
        {"a paste at the bottom right corner", selectRoom + "key Ctrl+C\n" + pasteAt(60, 61),
         [](MapSet& set) { paste(set[0], areaOf(set[0], 10, 10, 17, 15), 60, 61); }},
        {"a paste turned on the right edge",
         selectRoom + "key Ctrl+C\n" + pasteAt(62, 0, "key ]\n"),
         [](MapSet& set) {
             paste(set[0],
                   transformed(areaOf(set[0], 10, 10, 17, 15), AreaTransform::turnClockwise), 62,
                   0);
         }},
        // Grabbed at its bottom-right cell and dragged to (2, 1): the area's
        // top-left would be (-3, -2).
        {"a move past the top left corner", pick(20, 20) + selectCorridor + drag(35, 33, 2, 1),
         [](MapSet& set) {
             const ModelArea corridor = areaOf(set[0], 30, 30, 35, 33);
             empty(set[0], 30, 30, 35, 33, 112);
             paste(set[0], corridor, -3, -2);
         }},
        {"a move dragged off the map stops at the edge",
         pick(20, 20) + selectCorridor + at(30, 30) + at(30, 30, 1) + "mouse 630 200 1\n" +
             "mouse 630 200 0\nidle 2\n",
         [](MapSet& set) {
             const ModelArea corridor = areaOf(set[0], 30, 30, 35, 33);
             empty(set[0], 30, 30, 35, 33, 112);
             paste(set[0], corridor, 63, (200 - 6) / 7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RunResult run = game.run(c.script + saveAndQuit);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        MapSet expected = original;
        c.model(expected);
        EXPECT_EQ(firstDifference(game.saved(), expected), "");
    }
}

std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> found;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) found.push_back(line);
    return found;
}

TEST(Regions, CutDeletePasteAndMoveAreEachOneEditUndoneAndRedone) {
    RegionGame game;
    const MapSet original = game.original();
    struct Case {
        const char* name;
        std::string script; // the edit, on the level it leaves the editor on
    } cases[] = {
        {"cut", selectCorridor + "key Ctrl+X\n"},
        {"delete", selectCorridor + "key Del\n"},
        {"paste", selectRoom + "key Ctrl+C\nkey Up\n" + pasteAt(40, 20, "key ]\n")},
        {"move", selectCorridor + drag(31, 31, 50, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = game.shots.file("title.log");
        fs::remove(log);
        RunResult edited = game.run(c.script + saveAndQuit, {"TILVANE_TITLE_LOG=" + log});
        ASSERT_EQ(edited.exitCode, 0) << edited.output;
        const MapSet afterEdit = game.saved();
        ASSERT_NE(firstDifference(afterEdit, original), "") << "the edit changed nothing";
        const std::string folder = fs::canonical(game.folder.path).string();
        EXPECT_EQ(lines(log),
                  (std::vector<std::string>{"*Tilvane - " + folder, "Tilvane - " + folder}));

        RunResult undone = game.run(c.script + "key Ctrl+Z\n" + game.shot("undo") + saveAndQuit);
        ASSERT_EQ(undone.exitCode, 0) << undone.output;
        EXPECT_EQ(firstDifference(game.saved(), original), "");
        EXPECT_EQ(statusLineMismatch(game.screen("undo"), std::string("Undo: ") + c.name), "");

        RunResult redone =
            game.run(c.script + "key Ctrl+Z\nkey Ctrl+Y\n" + game.shot("redo") + saveAndQuit);
        ASSERT_EQ(redone.exitCode, 0) << redone.output;
        EXPECT_EQ(firstDifference(game.saved(), afterEdit), "");
        EXPECT_EQ(statusLineMismatch(game.screen("redo"), std::string("Redo: ") + c.name), "");
    }
}

// The first pixel of the map area (cells and frames) where two screens
// differ, apart from those `skip` lets by; empty when none.
template <typename Skip>
std::string mapAreaDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                              Skip skip) {
    for (int y = 0; y <= 456; ++y)
        for (int x = 0; x <= 458; ++x)
            if (!skip(x, y) && a.at(y * 640 + x) != b.at(y * 640 + x))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(a.at(y * 640 + x)) + " against " +
                       std::to_string(b.at(y * 640 + x));
    return {};
}

std::string mapAreaDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return mapAreaDifference(a, b, [](int, int) { return false; });
}

// Pixel bounds of the ring of cells left..right x top..bottom.
struct Ring {
    int left, top, right, bottom;
    Ring(int x1, int y1, int x2, int y2)
        : left(7 * x1 + 6), top(7 * y1 + 6), right(7 * x2 + 12), bottom(7 * y2 + 12) {}
    bool holds(int x, int y) const {
        bool inside = x >= left && x <= right && y >= top && y <= bottom;
        return inside && (x == left || x == right || y == top || y == bottom);
    }
    bool lit(int x, int y) const { return holds(x, y) && (x - left + y - top) % 2 == 0; }
};

// `marked` is `plain` with the ring's every other pixel white.
std::string ringMismatch(const std::vector<uint8_t>& marked, const std::vector<uint8_t>& plain,
                         const Ring& ring) {
    for (int y = ring.top; y <= ring.bottom; ++y)
        for (int x = ring.left; x <= ring.right; ++x)
            if (ring.lit(x, y) && marked.at(y * 640 + x) != 15)
                return "ring pixel " + std::to_string(x) + "," + std::to_string(y) +
                       " is not white";
    return mapAreaDifference(marked, plain, [&ring](int x, int y) { return ring.lit(x, y); });
}

TEST(Regions, TheSelectionIsADottedRingAndTheStatusLineSaysSo) {
    RegionGame game;
    RunResult run =
        game.run(at(17, 15) + game.shot("plain") + "key b\n" + at(17, 15) + game.shot("mode") +
                 drag(10, 10, 17, 15) + game.shot("selected") + at(40, 40, 2) + at(40, 40) +
                 "idle 2\n" + game.shot("dropped") + drag(17, 15, 10, 10) + "key F1\nkey Esc\n" +
                 at(17, 15) + game.shot("after-help") + "key Esc\n" + at(40, 41) + at(17, 15) +
                 game.shot("left") + "key q\nkey n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto plain = game.screen("plain"), mode = game.screen("mode");
    const auto selected = game.screen("selected"), dropped = game.screen("dropped");
    const auto afterHelp = game.screen("after-help"), left = game.screen("left");

    // The first line stays the cell's; the second tells the mode.
    const std::string cell = "(17,15) MAP: ";
    for (const auto* screen : {&plain, &mode, &selected, &afterHelp, &left})
        EXPECT_EQ(textMismatch(screen->data(), 200, 458, cell, 15), "");
    EXPECT_EQ(textMismatch(plain.data(), 200, 468, "        OBJ: ", 15), "");
    EXPECT_EQ(textMismatch(mode.data(), 200, 468, "Select: drag an area", 15), "");
    EXPECT_EQ(textMismatch(selected.data(), 200, 468, "Select 10,10-17,15 (8x6)", 15), "");
    EXPECT_EQ(textMismatch(dropped.data(), 200, 468, "Select: drag an area", 15), "");
    EXPECT_EQ(textMismatch(afterHelp.data(), 200, 468, "Select 10,10-17,15 (8x6)", 15), "");
    EXPECT_EQ(textMismatch(left.data(), 200, 468, "        OBJ: ", 15), "");

    // Selecting draws the ring alone; a right press takes it off; a redraw
    // of the map (after the help page) puts it back; Esc takes it off.
    const Ring ring(10, 10, 17, 15);
    EXPECT_EQ(mapAreaDifference(mode, plain), "");
    EXPECT_EQ(ringMismatch(selected, plain, ring), "");
    EXPECT_EQ(mapAreaDifference(dropped, plain), "");
    EXPECT_EQ(ringMismatch(afterHelp, plain, ring), "");
    EXPECT_EQ(mapAreaDifference(left, plain), "");
}

TEST(Regions, TheFloatingAreaFollowsThePointerOnTheMapAndStaysPutOffIt) {
    RegionGame game;
    RunResult run =
        game.run(selectRoom + "key Ctrl+C\n" + at(25, 40) + "key Ctrl+V\n" + at(30, 40) +
                 game.shot("floating") + "mouse 620 470\nidle 2\n" + game.shot("off-the-map") +
                 "mouse 620 470 1\nmouse 620 470\n" + at(30, 40) + at(30, 40, 1) + at(30, 40) +
                 "idle 2\n" + game.shot("placed") + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto floating = game.screen("floating"), offMap = game.screen("off-the-map");
    const auto placed = game.screen("placed");
    EXPECT_EQ(textMismatch(floating.data(), 200, 458, "(30,40) MAP: ", 15), "");
    EXPECT_EQ(textMismatch(floating.data(), 200, 468, "Paste: click to place", 15), "");
    // Off the map the status line is blank, as ever, and the area stays.
    EXPECT_EQ(statusLineMismatch(offMap, ""), "");
    EXPECT_EQ(mapAreaDifference(offMap, floating), "");
    // It floats where it lands, with a ring of its own; the click off the
    // map placed nothing.
    EXPECT_EQ(ringMismatch(floating, placed, Ring(30, 40, 37, 45)), "");
    EXPECT_EQ(textMismatch(placed.data(), 200, 468, "        OBJ: ", 15), "");
    MapSet expected = game.original();
    paste(expected[0], areaOf(expected[0], 10, 10, 17, 15), 30, 40);
    EXPECT_EQ(firstDifference(game.saved(), expected), "");
}

// While the area is dragged the cells it left show the emptied values and it
// floats where the release will put it, its ring where the selection's
// will be.
TEST(Regions, DuringAMoveTheCellsLeftAreEmptyAndTheAreaFloatsWhereItWillLand) {
    RegionGame game;
    RunResult run = game.run(pick(20, 20) + selectCorridor + at(31, 31) + at(31, 31, 1) +
                             at(41, 41, 1) + game.shot("dragging") + at(41, 41) + "idle 2\n" +
                             game.shot("placed") + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto dragging = game.screen("dragging"), placed = game.screen("placed");
    EXPECT_EQ(mapAreaDifference(dragging, placed), "");
    for (const auto* screen : {&dragging, &placed})
        EXPECT_EQ(textMismatch(screen->data(), 200, 468, "Select 40,40-45,43 (6x4)", 15), "");
    MapSet expected = game.original();
    const ModelArea corridor = areaOf(expected[0], 30, 30, 35, 33);
    empty(expected[0], 30, 30, 35, 33, 112);
    paste(expected[0], corridor, 40, 40);
    EXPECT_EQ(firstDifference(game.saved(), expected), "");
}

// With the check view on, the findings follow every region edit at once:
// the count on the status line's first line, drawn with the pointer where
// the edit left it, and the mark of the cell found. Taking the north jamb
// (10, 11) of the room's west door away leaves the door (10, 12) with one
// wall; a second player start is a finding of both starts.
TEST(Regions, TheCheckViewFollowsEachRegionEditAndTheSelectionStaysOnTop) {
    RegionGame game;
    const std::string jamb = pick(20, 20) + "key F4\nkey b\n" + drag(10, 11, 10, 11);
    struct Case {
        const char* title;
        std::string script;
        int markX, markY;
    } cases[] = {
        {"delete", jamb + "key Del\n", 10, 12},
        {"cut", jamb + "key Ctrl+X\n", 10, 12},
        {"move", jamb + drag(10, 11, 40, 40), 10, 12},
        {"paste", "key F4\nkey b\n" + drag(12, 12, 12, 12) + "key Ctrl+C\n" + pasteAt(40, 40), 40,
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RunResult run = game.run(c.script + game.shot("edited") + "key q\nkey n\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto screen = game.screen("edited");
        EXPECT_EQ(textMismatch(screen.data(), 200, 458, "1 problem: Tab for next", 15), "");
        EXPECT_EQ(screen.at((7 * c.markY + 6) * 640 + 7 * c.markX + 6), 12);
    }

    // A selection over a marked cell keeps its ring white, whichever came
    // first: the selection or the view.
    const std::string marked = pick(20, 20) + "key b\n" + drag(10, 11, 10, 11) + "key Del\n";
    const std::string orders[] = {marked + drag(10, 12, 11, 13) + "key F4\n",
                                  marked + "key F4\n" + drag(10, 12, 11, 13)};
    for (const std::string& order : orders) {
        RunResult run = game.run(order + game.shot("ring") + "key q\nkey n\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto screen = game.screen("ring");
        const Ring ring(10, 12, 11, 13);
        for (int y = ring.top; y <= ring.bottom; ++y)
            for (int x = ring.left; x <= ring.right; ++x) {
                if (!ring.lit(x, y)) continue;
                ASSERT_EQ(screen.at(y * 640 + x), 15) << "ring pixel " << x << "," << y;
            }
    }
}

TEST(Regions, AFloatingAreaDroppedChangesNothingAndOtherKeysWaitForIt) {
    RegionGame game;
    const std::string copied =
        selectRoom + "key Ctrl+C\nkey Esc\n" + at(30, 40) + game.shot("before");
    struct Case {
        const char* title;
        std::string script;
        bool pasted;
    } cases[] = {
        {"dropped by Esc", "key Ctrl+V\n" + at(30, 40) + "key ]\nkey Esc\n", false},
        {"dropped by a right click", "key Ctrl+V\n" + at(30, 40) + at(30, 40, 2) + at(30, 40),
         false},
        {"keys of other commands ignored while it floats",
         "key Ctrl+V\n" + at(30, 40) +
             "key c\nkey Up\nkey b\nkey Ctrl+Z\nkey Del\nkey Ctrl+V\nkey q\n" + at(30, 40, 1) +
             at(30, 40),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RunResult run = game.run(copied + c.script + "idle 2\n" + at(30, 40) + game.shot("after") +
                                 saveAndQuit);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        MapSet expected = game.original();
        if (c.pasted) paste(expected[0], areaOf(expected[0], 10, 10, 17, 15), 30, 40);
        EXPECT_EQ(firstDifference(game.saved(), expected), "");
        if (!c.pasted) {
            EXPECT_EQ(mapAreaDifference(game.screen("after"), game.screen("before")), "");
            EXPECT_EQ(textMismatch(game.screen("after").data(), 200, 468, "        OBJ: ", 15), "");
        }
    }
}

TEST(Regions, SelectingChangesNoCellWhateverTheModifiersAndFilters) {
    RegionGame game;
    const MapSet original = game.original();
    const char* prefixes[] = {"mods lshift\n", "mods ctrl\n", "mods ctrl+alt\n", "mods alt\n",
                              "key 1\n",       "key f\n",     "key o\n"};
    for (const char* prefix : prefixes) {
        SCOPED_TRACE(prefix);
        // A selection, then a drag outside it (a new selection, not a paint)
        // and a right press: none of it touches a cell.
        RunResult plain = game.run(pick(20, 20) + "key b\n" + prefix + drag(30, 30, 35, 33) +
                                   drag(40, 40, 45, 45) + at(2, 2, 2) + at(2, 2) + "idle 2\n" +
                                   "mods none\n" + saveAndQuit);
        ASSERT_EQ(plain.exitCode, 0) << plain.output;
        EXPECT_EQ(firstDifference(game.saved(), original), "");
        // The selection made that way is the one Ctrl+X cuts.
        RunResult cut = game.run(pick(20, 20) + "key b\n" + prefix + drag(30, 30, 35, 33) +
                                 "mods none\nkey Ctrl+X\n" + saveAndQuit);
        ASSERT_EQ(cut.exitCode, 0) << cut.output;
        MapSet expected = original;
        empty(expected[0], 30, 30, 35, 33, 112);
        EXPECT_EQ(firstDifference(game.saved(), expected), "");
    }
}

TEST(Regions, TheAreaClipboardLastsTheRunApartFromTheLevelClipboard) {
    RegionGame game;
    // M keeps level 1 in the level clipboard; Ctrl+C, Ctrl+S and level
    // changes leave it there, and T brings it to level 3 after them.
    RunResult run =
        game.run("key m\n" + selectCorridor +
                 "key Ctrl+C\nkey Ctrl+S\nkey Up\nkey Up\n"
                 "key t\nkey Down\n" +
                 pasteAt(5, 5) + "key Up\nkey Up\nkey Up\n" + pasteAt(50, 50) + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    MapSet expected = game.original();
    const ModelArea corridor = areaOf(expected[0], 30, 30, 35, 33);
    expected[2] = expected[0];
    paste(expected[1], corridor, 5, 5);
    paste(expected[4], corridor, 50, 50);
    EXPECT_EQ(firstDifference(game.saved(), expected), "");
}

TEST(Regions, OutsideSelectModeTheKeysAndTheMouseDoWhatTheyDidBefore) {
    RegionGame game;
    // The region keys with nothing selected and nothing in the area
    // clipboard draw nothing and change nothing.
    RunResult idle = game.run(at(17, 15) + game.shot("plain") +
                              "key Ctrl+C\nkey Ctrl+X\nkey Ctrl+V\nkey Del\nkey H\nkey h\nkey V\n"
                              "key v\nkey [\nkey ]\nkey Esc\n" +
                              at(17, 15) + game.shot("keys") + saveAndQuit);
    ASSERT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_EQ(firstDifference(game.saved(), game.original()), "");
    const auto plain = game.screen("plain"), keys = game.screen("keys");
    EXPECT_EQ(mapAreaDifference(keys, plain), "");
    EXPECT_EQ(textMismatch(keys.data(), 200, 468, "        OBJ: ", 15), "");

    // Select mode left by B, Esc or a level change: a drag paints a
    // rectangle as before, and a click picks with Shift.
    const std::string edits = drag(40, 40, 44, 42) + pick(13, 10) + drag(50, 5, 52, 6);
    RunResult before = game.run(edits + saveAndQuit);
    ASSERT_EQ(before.exitCode, 0) << before.output;
    const MapSet painted = game.saved();
    ASSERT_NE(firstDifference(painted, game.original()), "");
    const char* leavings[] = {"key b\nkey b\n", "key B\nkey Esc\n", "key b\nkey Up\nkey Down\n",
                              "key b\n"
                              "key Ctrl+V\n"
                              "key b\n"};
    for (const char* leaving : leavings) {
        SCOPED_TRACE(leaving);
        RunResult run = game.run(std::string(leaving) + edits + saveAndQuit);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(firstDifference(game.saved(), painted), "");
    }
}

} // namespace
