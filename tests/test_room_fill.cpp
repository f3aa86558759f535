// Room fill and clear in the test's own process: the fill's conditions, floor
// code 106 kept by Z and repainted by Alt+Z, rooms bounded by walls and
// diagonal gaps, rooms of mixed floor codes, the plane's edges, an entirely
// open plane, every painted cell drawn; and clearing a level in both legend
// modes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/legend.h"
#include "editor/map_view.h"
#include "editor/room_fill.h"
#include "gamedata/element_tables.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/script.h"
#include "support/editor_state.h"
#include "support/floor_run.h"
#include "support/harness.h"
#include "support/map_set_builder.h"

namespace {

// Five distinct codes, so that a plane can be written as text and read back without doubt. 108 is
// also the code that clearing from the object legend paints.
constexpr uint16_t wallCode = 1, keptFloor = 106, floorA = 107, floorB = 110, fillCode = 108;
constexpr int fillColour = 14;

// A map of walls with rooms drawn in by rows of text: '.' floorA, ',' floorB,
// 'k' the kept code 106, '#' a wall; the text's cell (x, y) is line y, column x.
void drawRooms(const std::vector<std::string>& rows) {
    // Everything outside the text stays wall, so a small drawing is closed on its right and lower
    // sides, and no rows at all give a solid plane.
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) mapPlane.cells[x][y] = wallCode;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            // The text is indexed by line first and the plane by column first, hence the swapped
            // order. The rows must fit the plane, as nothing checks their size here.
            char c = rows[y][x];
            mapPlane.cells[x][y] = c == '.'   ? floorA
                                   : c == ',' ? floorB
                                   : c == 'k' ? keptFloor
                                              : wallCode;
        }
}

class RoomFillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No key waits and the mouse rests, so no redraw gives way early.
        resetEditorState();
        // The fill code and object 5 get glyphs of different colours, so the drawing test can tell
        // a floor (14) from an object on it (12).
        mapElements.glyphs[fillCode] = "E010";
        mapElements.glyphs[keptFloor] = "9010";
        objectElements.glyphs[5] = "C0b0";
        leftMapValue = fillCode;
        rightMapValue = wallCode;
    }

    // Sets the cell and the mouse together so that they agree. A cell is 7 pixels wide and the map
    // starts at pixel 6, so 7 * x + 9 is its middle: cell (1, 2) is pointed at by (16, 23).
    void pointAt(int x, int y) {
        cellX = static_cast<int16_t>(x);
        cellY = static_cast<int16_t>(y);
        mouseX = static_cast<int16_t>(7 * x + 9);
        mouseY = static_cast<int16_t>(7 * y + 9);
    }

    // The plane after the fill, as rows of text like drawRooms' ('f' the fill code).
    std::vector<std::string> roomsNow(size_t width, size_t height) {
        // A code that none of the letters stands for stays visible as '?', so an unexpected value
        // fails the comparison. Just the top left corner of the given size is read.
        std::vector<std::string> rows(height, std::string(width, '?'));
        for (size_t y = 0; y < height; ++y)
            for (size_t x = 0; x < width; ++x) {
                uint16_t code = mapPlane.cells[x][y];
                rows[y][x] = code == floorA      ? '.'
                             : code == floorB    ? ','
                             : code == keptFloor ? 'k'
                             : code == fillCode  ? 'f'
                             : code == wallCode  ? '#'
                                                 : '?';
            }
        return rows;
    }
};

struct FillCase {
    const char* title;
    std::vector<std::string> before;
    int x, y;
    FillMode mode;
    uint16_t value;
    std::vector<std::string> after;
};

// Kept cells pass the fill on without being painted: in "#.k.#" the way from x 1 to x 3 leads
// through the 106 at x 2, and both sides end up filled. In the diagonal case (2, 2) and (3, 3)
// touch at a corner alone, so the lower room keeps its code.
TEST_F(RoomFillTest, FillsTheRoomUnderThePointer) {
    const std::vector<std::string> withKept = {
        "#######",
        "#..k..#",
        "#.kk..#",
        "#######",
    };
    const FillCase cases[] = {
        {"Z keeps 106",
         withKept,
         1,
         1,
         FillMode::SELECT,
         fillCode,
         {"#######", "#ffkff#", "#fkkff#", "#######"}},
        {"Alt+Z repaints 106",
         withKept,
         1,
         1,
         FillMode::ALL,
         fillCode,
         {"#######", "#fffff#", "#fffff#", "#######"}},
        {"Z with 106 itself paints everything 106",
         withKept,
         5,
         2,
         FillMode::SELECT,
         keptFloor,
         {"#######", "#kkkkk#", "#kkkkk#", "#######"}},
        {"106 cells still carry the fill",
         {"#####", "#.k.#", "#####"},
         1,
         1,
         FillMode::SELECT,
         fillCode,
         {"#####", "#fkf#", "#####"}},
        {"started on a kept cell",
         {"#####", "#.k.#", "#####"},
         2,
         1,
         FillMode::SELECT,
         fillCode,
         {"#####", "#fkf#", "#####"}},
        {"diagonal gap stays closed",
         {"#####", "#..##", "#..##", "###..", "###.."},
         1,
         1,
         FillMode::ALL,
         fillCode,
         {"#####", "#ff##", "#ff##", "###..", "###.."}},
        {"two floor codes are one room",
         {"######", "#..,,#", "#,,..#", "######"},
         4,
         2,
         FillMode::SELECT,
         fillCode,
         {"######", "#ffff#", "#ffff#", "######"}},
        {"walls bound the room",
         {"#######", "#..#,,#", "#..#,,#", "#######"},
         1,
         2,
         FillMode::ALL,
         fillCode,
         {"#######", "#ff#,,#", "#ff#,,#", "#######"}},
        {"room on the top left edges",
         {"..#", "..#", "###"},
         0,
         0,
         FillMode::ALL,
         fillCode,
         {"ff#", "ff#", "###"}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from a fresh state, since the fill before it has changed the plane and
        // the screen.
        SetUp();
        drawRooms(c.before);
        // The start cell and the value are passed in directly, so the pointer and the button
        // values play no part in these cases.
        floodFill(c.x, c.y, static_cast<int16_t>(c.value), c.mode);
        EXPECT_EQ(roomsNow(c.before[0].size(), c.before.size()), c.after);
    }
}

// Column 0 ends next to column 1 in memory, and column 63 wraps to column 0
// row by row: neither may join rooms.
TEST_F(RoomFillTest, EdgesDoNotWrap) {
    drawRooms({});
    for (int y = 32; y < planeSize; ++y) mapPlane.cells[0][y] = floorA;
    // In memory (1, 0) comes right after (0, 63), the last cell of the room in column 0. A fill
    // that steps down without checking the plane's edge would paint it.
    mapPlane.cells[1][0] = floorA;
    for (int y = 0; y < planeSize; ++y) mapPlane.cells[63][y] = floorB;
    // Must follow the loop above: it turns (63, 63) from floor into wall, which is why the check
    // of column 63 stops one cell short and the corner is checked by itself.
    for (int x = 0; x < planeSize; ++x) mapPlane.cells[x][63] = x == 0 ? floorA : wallCode;
    floodFill(0, 40, static_cast<int16_t>(fillCode), FillMode::ALL);
    for (int y = 32; y < planeSize; ++y) EXPECT_EQ(mapPlane.cells[0][y], fillCode) << y;
    EXPECT_EQ(mapPlane.cells[1][0], floorA);
    for (int y = 0; y < planeSize - 1; ++y) EXPECT_EQ(mapPlane.cells[63][y], floorB) << y;
    EXPECT_EQ(mapPlane.cells[63][63], wallCode);
}

// No wall stops the fill here, so the plane's edges alone must. All 4096 cells have to be reached
// from each corner and from inside.
TEST_F(RoomFillTest, OpenPlaneFillsCompletelyFromAnyStart) {
    const int starts[][2] = {{0, 0}, {63, 63}, {0, 63}, {63, 0}, {31, 32}, {5, 60}};
    for (const auto& start : starts) {
        SCOPED_TRACE(std::to_string(start[0]) + "," + std::to_string(start[1]));
        // The fill before has left the whole plane at 108, so the floor is laid again for each
        // start.
        for (auto& column : mapPlane.cells)
            for (uint16_t& cell : column) cell = floorA;
        floodFill(start[0], start[1], static_cast<int16_t>(fillCode), FillMode::SELECT);
        // ASSERT ends the test at the first wrong cell, which spares thousands of failures from
        // one mistake.
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y)
                ASSERT_EQ(mapPlane.cells[x][y], fillCode) << x << "," << y;
    }
}

TEST_F(RoomFillTest, PaintedCellsAreDrawnWithTheirObjects) {
    drawRooms({"#####", "#.k.#", "#####"});
    objectPlane.cells[3][1] = 5;
    floodFill(1, 1, static_cast<int16_t>(fillCode), FillMode::SELECT);
    // The corner pixel of a cell shows the floor and the centre shows the object on it, so cell
    // (3, 1) is checked at both: 14 in the corner, 12 in the middle.
    EXPECT_EQ(pixelAt(7 * 1 + 6, 7 * 1 + 6), fillColour);
    EXPECT_EQ(pixelAt(7 * 3 + 6, 7 * 1 + 6), fillColour);
    EXPECT_EQ(cellCentreColour(3, 1), 12);
    // Kept and wall cells are not drawn at all.
    EXPECT_EQ(cellCentreColour(2, 1), 0);
    EXPECT_EQ(cellCentreColour(0, 0), 0);

    // The same room again with objects hidden: the centre of (3, 1) must now show the floor
    // colour, though the object is still in the plane.
    SetUp();
    drawRooms({"#####", "#.k.#", "#####"});
    objectPlane.cells[3][1] = 5;
    showObjects = false;
    floodFill(1, 1, static_cast<int16_t>(fillCode), FillMode::SELECT);
    EXPECT_EQ(cellCentreColour(3, 1), fillColour);
}

// One way to spoil a state in which the fill would otherwise work, so a failing case points at a
// single condition.
struct ConditionCase {
    const char* title;
    std::function<void()> change;
};

TEST_F(RoomFillTest, CommandFillsOnlyWhenEveryConditionHolds) {
    const std::vector<std::string> room = {"####", "#..#", "#..#", "####"};
    const ConditionCase cases[] = {
        {"pointer on a wall", [&] { pointAt(0, 0); }},
        {"pointer outside the map",
         [&] {
             // Moves the mouse but leaves cellX and cellY on the room's cell, so the command must
             // judge by the mouse position to refuse.
             mouseX = 500;
             mouseY = 100;
         }},
        {"left value a wall", [] { leftMapValue = static_cast<int16_t>(wallCode); }},
        {"left value beyond the floor codes", [] { leftMapValue = 144; }},
        {"object legend", [] { legendMode = LegendMode::object; }},
        {"floor hidden", [] { showFloor = false; }},
        {"map code filter", [] { viewMode = viewMapCode; }},
        {"floor code filter", [] { viewMode = viewFloorCode; }},
        {"category filter", [] { viewMode = viewCategories; }},
    };
    for (FillMode mode : {FillMode::SELECT, FillMode::ALL})
        for (const ConditionCase& c : cases) {
            SCOPED_TRACE(c.title);
            SetUp();
            drawRooms(room);
            // Comes before the change, because two of the cases move the pointer themselves.
            pointAt(1, 2);
            c.change();
            roomFillCommand(mode);
            // A refused command must leave the room as it was drawn, in both modes.
            EXPECT_EQ(roomsNow(4, 4), room);
        }
    SetUp();
    drawRooms(room);
    pointAt(2, 1);
    // The right button is active and holds 110, yet the room is expected to take 108: the command
    // paints with the left value whichever button is active.
    rightMapValue = floorB;
    activeButton = MouseButton::right;
    roomFillCommand(FillMode::SELECT);
    EXPECT_EQ(roomsNow(4, 4), (std::vector<std::string>{"####", "#ff#", "#ff#", "####"}));
}

struct ClearCase {
    const char* title;
    LegendMode mode;
    int16_t value;
};

TEST_F(RoomFillTest, ClearFillsLevelInsideBorder) {
    const ClearCase cases[] = {
        {"map legend, left value", LegendMode::map, static_cast<int16_t>(floorB)},
        {"object legend, 108", LegendMode::object, static_cast<int16_t>(fillCode)},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y) {
                // The map gets varied codes, from 0 to 126, and each object cell gets at least 1,
                // so a cell that the clearing misses shows up.
                mapPlane.cells[x][y] = static_cast<uint16_t>(x + y);
                objectPlane.cells[x][y] = static_cast<uint16_t>(x * y + 1);
            }
        // The legend, its scroll position, the view and the treasure switch are set away from the
        // values checked after the call, so those values must come from clearLevel.
        legendMode = c.mode;
        legendTop = 25;
        viewMode = viewCategories;
        showTreasure = true;
        clearLevel(c.value);
        int borderCells = 0;
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y) {
                bool border = x == 0 || y == 0 || x == planeSize - 1 || y == planeSize - 1;
                borderCells += border;
                ASSERT_EQ(mapPlane.cells[x][y], border ? wallCode : static_cast<uint16_t>(c.value))
                    << x << "," << y;
                ASSERT_EQ(objectPlane.cells[x][y], 0) << x << "," << y;
            }
        // Four sides of 64 cells with the corners counted once: 4 * 64 - 4 = 252.
        EXPECT_EQ(borderCells, 252);
        EXPECT_EQ(legendMode, LegendMode::map);
        EXPECT_EQ(legendTop, 0);
        EXPECT_EQ(viewMode, viewAll);
        EXPECT_FALSE(showTreasure);
        // The whole map is redrawn in the normal view.
        if (c.value == static_cast<int16_t>(fillCode)) {
            // Checked for 108 alone, because the fixture sets no glyph for 110 and so its colour
            // is not known here.
            EXPECT_EQ(cellCentreColour(30, 30), fillColour);
        }
        EXPECT_EQ(pixelAt(0, 0), 7);
    }
}

// Z, Alt+Z and C through the real program, checked in a floor file written
// after them.
class RoomFillRunTest : public FloorRunTest {
  protected:
    // Two rooms of 108 split by a wall at column 30, each with a cell of 106,
    // inside a border of walls; cell (20, 20) holds 110 to pick.
    void SetUp() override {
        map = uniformPlane(fillCode);
        for (int i = 0; i < planeSize; ++i) {
            map.cells[i][0] = map.cells[i][63] = map.cells[0][i] = map.cells[63][i] = wallCode;
            // The dividing wall runs the full height, so a fill begun in one room has no way round
            // it into the other.
            map.cells[30][i] = wallCode;
        }
        // One kept cell in each room: Z is tried on the left room and Alt+Z on the right one, so
        // the two modes can be told apart in a single run.
        map.cells[5][5] = map.cells[45][45] = keptFloor;
        map.cells[20][20] = floorB;
        // An object that the fills must leave alone and the clearing must remove.
        objects.cells[3][3] = 0x13;
        // Comes last, since the level has to be written with the planes as they are set up above.
        writeLevel();
    }

    // One script line that puts the mouse on the middle of a cell: at(20, 20, 1) gives "mouse 149
    // 149 1". Pressing and releasing a button take two lines, with 1 and then 0.
    static std::string at(int cx, int cy, int buttons) {
        return "mouse " + std::to_string(7 * cx + 9) + " " + std::to_string(7 * cy + 9) + " " +
               std::to_string(buttons) + "\n";
    }
};

TEST_F(RoomFillRunTest, ZKeepsAndAltZRepaintsCode106) {
    // After the run, map holds what the program wrote, so the starting plane is copied first to
    // compare with.
    Plane before = map;
    // The click with shift held picks up the 110 at (20, 20) as the left value. The modifier is
    // then let go, so that the keys arrive plain, and each room is filled with the pointer inside
    // it.
    RunResult result = run("mods lshift\n" + at(20, 20, 1) + at(20, 20, 0) + "mods none\n" +
                           at(10, 10, 0) + "key z\n" + at(40, 40, 0) + "key Alt+z\n");
    EXPECT_EQ(result.exitCode, 97);
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            // Walls keep their code, and (5, 5), the 106 in the room filled by Z, is the one floor
            // cell not turned into 110. The 106 at (45, 45) is repainted by Alt+Z.
            bool room = before.cells[x][y] != wallCode;
            bool kept = x == 5 && y == 5;
            ASSERT_EQ(map.cells[x][y], room && !kept ? floorB : before.cells[x][y])
                << x << "," << y;
        }
    EXPECT_EQ(objects.cells[3][3], 0x13);
}

TEST_F(RoomFillRunTest, ClearInObjectLegendFillsWith108) {
    // Space changes to the object legend before C is pressed. The left value is not touched, so
    // the 108 expected below belongs to that legend.
    RunResult result = run("key Space\nmouse 620 470\nkey C\n");
    EXPECT_EQ(result.exitCode, 97);
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            // The dividing wall at column 30, both cells of 106 and the 110 must all have become
            // 108; the outer border alone is wall.
            bool border = x == 0 || y == 0 || x == planeSize - 1 || y == planeSize - 1;
            ASSERT_EQ(map.cells[x][y], border ? wallCode : fillCode) << x << "," << y;
            ASSERT_EQ(objects.cells[x][y], 0);
        }
}

} // namespace
