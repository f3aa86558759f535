// Editing by mouse in the test's own process: rubber-band rectangles in map
// mode (on the plane and on screen), freehand object strokes, picking with
// Shift, show-only-this-code with Ctrl and its fall-backs, replace-all with
// Ctrl+Alt, and the status line. Presses come from an input script and run
// through the same repeat-while-held loop as the command loop's.

#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "editor/legend.h"
#include "editor/map_view.h"
#include "editor/mouse_edit.h"
#include "gamedata/element_tables.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/script.h"
#include "support/editor_state.h"
#include "support/floor_run.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/screen_text.h"

namespace {

// Drives the map editor's mouse handling in-process and compares the planes, picked values, view
// state and screen with what each gesture should leave. A test seeds the shared editor globals,
// then press() loads a script and alternates pollMouse with handleMapPress until the button is up
// or the pointer is outside the map. A map-mode drag runs to its release inside one handler call,
// while an object stroke needs a call for each polled cell. Since all state is global,
// table-driven tests call SetUp again before each case and only then set what that case needs. The
// last fixture plays similar scripts through a complete program run and checks the resulting
// planes.
constexpr uint16_t wallCode = 4, leftCode = 2, rightCode = 3, floorCode = 110;
constexpr uint16_t objectCode = 30, leftObject = 40, rightObject = 41;
// Solid glyphs, told apart by the colour of a cell's centre.
constexpr int wallColour = 6, leftColour = 14, rightColour = 11;

// The map area starts at pixel 6 and a cell is 7 pixels wide, so the centre lies 6 + 3 pixels in:
// cell 0 gives 9 and cell 63 gives 450, still inside the area's last pixel, 453.
int pixelOfCell(int c) {
    return 7 * c + 9;
}

// One mouse line of a script, the pointer on the cell's centre.
std::string at(int cx, int cy, int buttons) {
    return "mouse " + std::to_string(pixelOfCell(cx)) + " " + std::to_string(pixelOfCell(cy)) +
           " " + std::to_string(buttons) + "\n";
}

// Text in colour 15 on black at (x, y).
bool screenShows(int x, int y, const std::string& text) {
    return textMismatch(x, y, text, 15).empty();
}

// Fixture for the in-process tests. Its helpers check the data and the picture separately, because
// a drag could store the right codes and still leave a stale preview, or the reverse.
class MouseEditTest : public ::testing::Test {
  protected:
    // Also called by hand at the top of table loops, so whatever a case sets must be set after it.
    // The four button values differ from each other and from wallCode, which lets a check tell
    // which value was used.
    void SetUp() override {
        resetEditorState();
        // The first glyph digit is the hexadecimal colour that the checks expect at the centre: 6,
        // E for 14 and B for 11.
        mapElements.glyphs[wallCode] = "6010";
        mapElements.glyphs[leftCode] = "E010";
        mapElements.glyphs[rightCode] = "B010";
        leftMapValue = leftCode;
        rightMapValue = rightCode;
        leftObjectValue = leftObject;
        rightObjectValue = rightObject;
        activeButton = MouseButton::left;
    }

    // Runs the script's press as the command loop does: handled again on
    // every poll while a button is held in the map area.
    void press(const std::string& script) {
        // The long idle follows the case's own lines, so the script still has something to run
        // after the last mouse line.
        useInputScript((script + "idle 100000000\n").c_str());
        pollMouse();
        // Both conditions are tested again after each poll. A pointer outside 6..453 ends the
        // press even with the button still down, so later script lines no longer paint. A script
        // that starts without a button, or outside the map, never reaches the handler.
        while (pointInRect(6, 6, 453, 453, mouseX, mouseY) && mouse.buttons != 0) {
            handleMapPress(mouseX, mouseY);
            pollMouse();
        }
    }

    // Every map cell inside the rectangle holds `inside`, every other one 0.
    void expectMapRect(int left, int top, int right, int bottom, uint16_t inside) {
        // Bounds are inclusive and planes are indexed column first. A right bound below the left
        // one makes the rectangle empty, so the whole plane must then be 0. ASSERT leaves only
        // this helper at the first wrong cell; the calling test goes on with its next check.
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y) {
                bool in = x >= left && x <= right && y >= top && y <= bottom;
                ASSERT_EQ(mapPlane.cells[x][y], in ? inside : 0) << "cell " << x << "," << y;
            }
    }
    // Same rectangle rule applied to the picture: one pixel at each cell's centre is compared, so
    // it suits solid glyphs and needs colour 0 everywhere outside.
    void expectScreenRect(int left, int top, int right, int bottom, int inside) {
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y) {
                bool in = x >= left && x <= right && y >= top && y <= bottom;
                ASSERT_EQ(cellCentreColour(x, y), in ? inside : 0) << "cell " << x << "," << y;
            }
    }
};

// One drag with the inclusive rectangle it must leave; code is looked for in the plane and colour
// on the screen, so both have to describe the same glyph.
struct DragCase {
    const char* title;
    std::string script;
    int left, top, right, bottom;
    uint16_t code;
    int colour;
};

// The two corners are the pressed cell and the last pointer position, in either order: a press at
// (10,10) released at (7,4) fills columns 7..10 and rows 4..10. Positions outside the map are
// clamped first, so x = 630 becomes 453 and (453 - 6) / 7 gives cell 63, while 0 becomes 6 and
// gives cell 0.
TEST_F(MouseEditTest, MapDragPaintsRectangleAtRelease) {
    const DragCase cases[] = {
        {"click", at(20, 30, 1) + at(20, 30, 0), 20, 30, 20, 30, leftCode, leftColour},
        {"up and left", at(10, 10, 1) + at(7, 4, 1) + at(7, 4, 0), 7, 4, 10, 10, leftCode,
         leftColour},
        {"back across the start", at(10, 10, 1) + at(7, 4, 1) + at(13, 12, 1) + at(13, 12, 0), 10,
         10, 13, 12, leftCode, leftColour},
        {"shrinking", at(5, 5, 1) + at(30, 40, 1) + at(6, 7, 1) + at(6, 7, 0), 5, 5, 6, 7, leftCode,
         leftColour},
        {"right button", at(1, 2, 2) + at(3, 4, 2) + at(3, 4, 0), 1, 2, 3, 4, rightCode,
         rightColour},
        {"both buttons count as right", at(1, 2, 3) + at(3, 4, 3) + at(3, 4, 0), 1, 2, 3, 4,
         rightCode, rightColour},
        {"release elsewhere counts", at(8, 8, 1) + at(9, 9, 1) + at(12, 8, 0), 8, 8, 12, 8,
         leftCode, leftColour},
        {"off the bottom right", at(60, 60, 1) + "mouse 630 470 1\nmouse 639 479 0\n", 60, 60, 63,
         63, leftCode, leftColour},
        {"off the top left", at(3, 2, 1) + "mouse 0 0 1\nmouse 0 0 0\n", 0, 0, 3, 2, leftCode,
         leftColour},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Without this reset the rectangle of the previous case would still be in the plane and
        // fail the check for zeros outside.
        SetUp();
        press(c.script);
        expectMapRect(c.left, c.top, c.right, c.bottom, c.code);
        // The preview is the picture: every cell the band left is restored.
        expectScreenRect(c.left, c.top, c.right, c.bottom, c.colour);
    }
}

// Calls the handler once instead of using press(), to show that a single call follows the drag
// through to the release. The clamped position must be stored both in mouseX and mouseY and in the
// mouse record: (600,0) becomes (453,6), which is cell (63,0), so the band from (60,2) covers
// columns 60..63 and rows 0..2.
TEST_F(MouseEditTest, DragLeavingMapStoresClampedPointer) {
    useInputScript((at(60, 2, 1) + "mouse 600 0 1\nmouse 600 0 0\nidle 100000000\n").c_str());
    pollMouse();
    handleMapPress(mouseX, mouseY);
    EXPECT_EQ(mouseX, 453);
    EXPECT_EQ(mouseY, 6);
    EXPECT_EQ(mouse.x, 453);
    EXPECT_EQ(mouse.y, 6);
    EXPECT_EQ(mouse.buttons, 0);
    expectMapRect(60, 0, 63, 2, leftCode);
}

// The stored code and the drawn one differ here: the plane receives floorCode in all nine cells,
// yet with showFloor off none of them may show colour 2 in the preview.
TEST_F(MouseEditTest, PreviewShowsObjectsAndHidesFloorAsTheViewDoes) {
    mapElements.glyphs[floorCode] = "2010";
    objectElements.glyphs[objectCode] = "C0b0"; // a small square in the centre
    objectPlane.cells[6][6] = objectCode;
    leftMapValue = floorCode;
    showFloor = false;
    press(at(5, 5, 1) + at(7, 7, 1) + at(7, 7, 0));
    expectMapRect(5, 5, 7, 7, floorCode);
    EXPECT_EQ(cellCentreColour(6, 6), 12);
    // Pixel (48,48) is the top left corner of cell (6,6), outside the small centre square. Black
    // there means the object was drawn without the hidden floor behind it.
    EXPECT_EQ(pixelAt(7 * 6 + 6, 7 * 6 + 6), 0);
    EXPECT_EQ(cellCentreColour(5, 5), 0);
}

// Cells between two polled positions are not filled in: the jump from (6,5) to (8,7) leaves (7,6)
// empty. At x = 500 the pointer is outside the map and the press loop ends, so (9,9) stays empty
// although its line still holds the button.
TEST_F(MouseEditTest, ObjectStrokePaintsOnlyCellsPassed) {
    legendMode = LegendMode::object;
    press(at(5, 5, 1) + at(6, 5, 1) + at(8, 7, 1) + "mouse 500 100 1\n" + at(9, 9, 1) +
          at(9, 9, 0));
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            bool passed = (x == 5 && y == 5) || (x == 6 && y == 5) || (x == 8 && y == 7);
            ASSERT_EQ(objectPlane.cells[x][y], passed ? leftObject : 0) << x << "," << y;
            ASSERT_EQ(mapPlane.cells[x][y], 0);
        }
}

// Button 2 takes rightObjectValue for the whole stroke, including the second cell, which is
// reached while the button is already held.
TEST_F(MouseEditTest, ObjectStrokeWithRightButtonUsesRightValue) {
    legendMode = LegendMode::object;
    press(at(1, 1, 2) + at(1, 2, 2) + at(1, 2, 0));
    EXPECT_EQ(objectPlane.cells[1][1], rightObject);
    EXPECT_EQ(objectPlane.cells[1][2], rightObject);
}

// The modifiers count when a cell is handled, not when the button went down:
// Shift pressed while the stroke reaches the second cell makes it a pick.
TEST_F(MouseEditTest, ModifiersAreReadForEachCell) {
    // Code 30 is placed where the stroke arrives with Shift held. It must survive there and
    // replace 40 as the left object value, while (1,1) was painted with 40 before the pick.
    legendMode = LegendMode::object;
    objectPlane.cells[2][1] = objectCode;
    press(at(1, 1, 1) + at(2, 1, 1) + "mods lshift\n" + at(2, 1, 0));
    EXPECT_EQ(objectPlane.cells[1][1], leftObject);
    EXPECT_EQ(objectPlane.cells[2][1], objectCode);
    EXPECT_EQ(leftObjectValue, objectCode);
}

// target points at the one global value that the pick must change; the test compares the other
// three with their starting values.
struct PickCase {
    const char* mods;
    int buttons;
    LegendMode mode;
    MouseButton expectedActive;
    int16_t* target;
};

// Button 1 alone selects the left value, while 2, 3 and 4 all select the right one. In map mode
// the press also continues as a drag, but it is released on the same cell, so the picked code is
// written back over itself and the cell looks untouched.
TEST_F(MouseEditTest, ShiftPicksIntoTheButtonPressed) {
    const PickCase cases[] = {
        {"lshift", 1, LegendMode::map, MouseButton::left, &leftMapValue},
        {"rshift", 2, LegendMode::map, MouseButton::right, &rightMapValue},
        {"lshift+rshift", 4, LegendMode::map, MouseButton::right, &rightMapValue},
        {"rshift", 1, LegendMode::object, MouseButton::left, &leftObjectValue},
        {"lshift", 3, LegendMode::object, MouseButton::right, &rightObjectValue},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(std::string(c.mods) + " buttons " + std::to_string(c.buttons));
        SetUp();
        // Start from the opposite button, otherwise the later check would pass even if the press
        // never changed activeButton.
        activeButton =
            c.expectedActive == MouseButton::left ? MouseButton::right : MouseButton::left;
        legendMode = c.mode;
        mapPlane.cells[9][9] = wallCode;
        objectPlane.cells[9][9] = objectCode;
        press(std::string("mods ") + c.mods + "\n" + at(9, 9, c.buttons) + at(9, 9, 0));
        EXPECT_EQ(*c.target, c.mode == LegendMode::map ? wallCode : objectCode);
        EXPECT_EQ(activeButton, c.expectedActive);
        EXPECT_EQ(mapPlane.cells[9][9], wallCode);
        EXPECT_EQ(objectPlane.cells[9][9], objectCode);
        // A pick must not spill into another button or the other plane's values, so the three
        // values that are not the target must still hold what SetUp gave them.
        const int16_t startValues[] = {leftCode, rightCode, leftObject, rightObject};
        int16_t* values[] = {&leftMapValue, &rightMapValue, &leftObjectValue, &rightObjectValue};
        for (int i = 0; i < 4; ++i)
            if (values[i] != c.target) { EXPECT_EQ(*values[i], startValues[i]) << "value " << i; }
    }
}

// In map mode the press goes on as a rubber band with the code just picked.
TEST_F(MouseEditTest, ShiftPickThenStretchesPickedCode) {
    mapPlane.cells[4][4] = wallCode;
    // The pick has to happen before the band starts: rightMapValue begins as 3, and a band from
    // (4,4) to (2,5) must hold the picked 4 in columns 2..4 and rows 4..5.
    press("mods rshift\n" + at(4, 4, 2) + at(2, 5, 2) + at(2, 5, 0));
    EXPECT_EQ(rightMapValue, wallCode);
    EXPECT_EQ(activeButton, MouseButton::right);
    expectMapRect(2, 4, 4, 5, wallCode);
    expectScreenRect(2, 4, 4, 5, wallColour);
}

// Alt borrows the code under the pointer for this one drag. The band holds 4, while leftMapValue
// keeps 2, which is what separates this from a Shift pick.
TEST_F(MouseEditTest, AltAloneStretchesTheCellsOwnCode) {
    mapPlane.cells[4][4] = wallCode;
    press("mods alt\n" + at(4, 4, 1) + at(5, 6, 1) + at(5, 6, 0));
    expectMapRect(4, 4, 5, 6, wallCode);
    EXPECT_EQ(leftMapValue, leftCode);
}

// Painting without a modifier works only in the normal view; each filtered view must ignore the
// whole drag and stay selected.
TEST_F(MouseEditTest, NoModifierUnderFilterChangesNothing) {
    for (uint8_t mode : {viewMapCode, viewObjectCode, viewFloorCode, viewCategories}) {
        SCOPED_TRACE(mode);
        SetUp();
        viewMode = mode;
        press(at(3, 3, 1) + at(6, 6, 1) + at(6, 6, 0));
        // The right and bottom bounds of -1 make an empty rectangle, so this demands a plane of
        // zeros.
        expectMapRect(0, 0, -1, -1, 0);
        EXPECT_EQ(viewMode, mode);
    }
}

// expectedHighlight is the clicked code even in the cases whose expectedView is viewAll, because
// the code is recorded although the filter is not entered.
struct ShowOnlyCase {
    const char* title;
    LegendMode mode;
    const char* mods;
    uint16_t mapCode;
    bool floorShown, objectsShown;
    uint8_t startView;
    uint8_t expectedView;
    int16_t expectedHighlight;
};

// The clicked code chooses the filter: a wall gives viewMapCode, a floor code viewFloorCode, and
// object mode viewObjectCode. If that kind is hidden, the view falls back to viewAll, but hidden
// floors do not stop a wall from being shown alone. Ctrl+Alt under a filter changes the filter and
// does not replace.
TEST_F(MouseEditTest, CtrlClickShowsOnlyThisCode) {
    const ShowOnlyCase cases[] = {
        {"wall", LegendMode::map, "ctrl", wallCode, true, true, viewAll, viewMapCode, wallCode},
        {"floor", LegendMode::map, "ctrl", floorCode, true, true, viewAll, viewFloorCode,
         floorCode},
        {"floor while floor hidden", LegendMode::map, "ctrl", floorCode, false, true, viewAll,
         viewAll, floorCode},
        {"wall while floor hidden", LegendMode::map, "ctrl", wallCode, false, true, viewAll,
         viewMapCode, wallCode},
        {"object", LegendMode::object, "ctrl", wallCode, true, true, viewAll, viewObjectCode,
         objectCode},
        {"object while objects hidden", LegendMode::object, "ctrl", wallCode, true, false, viewAll,
         viewAll, objectCode},
        {"ctrl+shift", LegendMode::map, "ctrl+lshift", wallCode, true, true, viewAll, viewMapCode,
         wallCode},
        {"ctrl+alt under a filter", LegendMode::map, "ctrl+alt", floorCode, true, true,
         viewCategories, viewFloorCode, floorCode},
    };
    for (const ShowOnlyCase& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        legendMode = c.mode;
        showFloor = c.floorShown;
        showObjects = c.objectsShown;
        viewMode = c.startView;
        mapPlane.cells[7][8] = c.mapCode;
        // A second cell with the same code, away from the pointer, would change if Ctrl+Alt under
        // a filter replaced codes instead of showing them.
        mapPlane.cells[20][20] = c.mapCode;
        objectPlane.cells[7][8] = objectCode;
        // Ctrl+Click ends the press by waiting for the release.
        press(std::string("mods ") + c.mods + "\n" + at(7, 8, 1) + at(9, 9, 1) + at(9, 9, 0));
        EXPECT_EQ(viewMode, c.expectedView);
        EXPECT_EQ(highlightCode, c.expectedHighlight);
        EXPECT_EQ(mapPlane.cells[7][8], c.mapCode);
        // The script moves to (9,9) with the button held, so a zero here shows that no band was
        // stretched from the clicked cell.
        EXPECT_EQ(mapPlane.cells[9][9], 0);
        EXPECT_EQ(mapPlane.cells[20][20], c.mapCode);
        EXPECT_EQ(objectPlane.cells[7][8], objectCode);
        // The handler must have consumed the script up to the release at (9,9). Returning earlier
        // with the button down would let the press loop handle the same click again.
        EXPECT_EQ(mouse.buttons, 0);
        EXPECT_EQ(mouseX, pixelOfCell(9));
    }
}

// A fall-back from a filtered view shows the normal view again.
TEST_F(MouseEditTest, CtrlClickFallBackRedrawsFilteredPicture) {
    // This wall is put straight into the plane and not drawn, so its colour can reach the screen
    // only if the fall-back redraws the picture, beyond the clicked cell at (2,2).
    mapPlane.cells[30][30] = wallCode;
    mapPlane.cells[2][2] = floorCode;
    viewMode = viewFloorCode;
    highlightCode = leftCode;
    showFloor = false;
    press("mods ctrl\n" + at(2, 2, 1) + at(2, 2, 0));
    EXPECT_EQ(viewMode, viewAll);
    EXPECT_EQ(cellCentreColour(30, 30), wallColour);
}

// expectedNew equals clicked where nothing may be replaced.
struct ReplaceCase {
    const char* title;
    LegendMode mode;
    int buttons;
    uint16_t clicked;
    uint16_t expectedNew;
};

// The pressed button's value replaces the clicked code over the whole plane, not just in a
// connected area. A plane cell holds 16 unsigned bits, so 0x8004 can be stored, but as a clicked
// code it matches no cell and even the clicked one keeps it.
TEST_F(MouseEditTest, CtrlAltReplacesEveryCellOfTheCode) {
    const ReplaceCase cases[] = {
        {"map, left", LegendMode::map, 1, wallCode, leftCode},
        {"map, right", LegendMode::map, 2, wallCode, rightCode},
        {"objects, left", LegendMode::object, 1, objectCode, leftObject},
        {"code 32768 and above matches nothing", LegendMode::map, 1, 0x8004, 0x8004},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        legendMode = c.mode;
        Plane& plane = c.mode == LegendMode::map ? mapPlane : objectPlane;
        // The diagonal puts the code in every row and column, corners included, so a loop that
        // stops one short would be noticed.
        for (int i = 0; i < planeSize; ++i) plane.cells[i][i] = c.clicked;
        plane.cells[5][6] = c.clicked;
        // A neighbouring code, 5 beside wall code 4, must survive, so the comparison has to be
        // exact.
        plane.cells[6][5] = static_cast<uint16_t>(c.clicked + 1);
        press("mods ctrl+alt\n" + at(5, 6, c.buttons) + at(5, 6, 0));
        for (int i = 0; i < planeSize; ++i) ASSERT_EQ(plane.cells[i][i], c.expectedNew) << i;
        EXPECT_EQ(plane.cells[5][6], c.expectedNew);
        EXPECT_EQ(plane.cells[6][5], c.clicked + 1);
        // Ctrl+Alt in the normal view replaces without switching to a filter.
        EXPECT_EQ(viewMode, viewAll);
    }
}

// The clicked code fills row 0, and all 64 cells must show the new colour, not only the clicked
// one at x = 10.
TEST_F(MouseEditTest, CtrlAltReplaceIsRedrawn) {
    for (int i = 0; i < planeSize; ++i) mapPlane.cells[i][0] = wallCode;
    mapPlane.cells[0][0] = wallCode;
    press("mods ctrl+alt\n" + at(10, 0, 1) + at(10, 0, 0));
    for (int i = 0; i < planeSize; ++i) ASSERT_EQ(cellCentreColour(i, 0), leftColour) << i;
}

struct StatusCase {
    int x, y;
    const char* mapText;
};

// The line is built from the globals cellX and cellY. Coordinates are padded to two places, so
// (5,12) reads "( 5,12)"; the eight blanks before OBJ are as wide as the coordinates and their
// space, which puts it under MAP. Code 0 has a name of its own and is shown like any other.
TEST_F(MouseEditTest, StatusLineNamesCellUnderPointer) {
    mapElements.names[wallCode] = "Grey stone wall";
    mapElements.names[0] = "Nothing";
    objectElements.names[objectCode] = "Guard";
    objectElements.names[0] = "No object";
    const StatusCase cases[] = {
        {0, 0, "( 0, 0) MAP: Grey stone wall"},
        {5, 12, "( 5,12) MAP: Nothing"},
        {63, 63, "(63,63) MAP: Grey stone wall"},
    };
    mapPlane.cells[0][0] = mapPlane.cells[63][63] = wallCode;
    objectPlane.cells[0][0] = objectCode;
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.mapText);
        // Fill both rows with old text in colour 9 first. Any pixel of that colour left afterwards
        // means showStatusLine wrote over the text without clearing the area behind it, as a short
        // name after a long one would reveal.
        setColour(9);
        outTextAt(200, 458, "################################");
        outTextAt(200, 468, "################################");
        cellX = static_cast<int16_t>(c.x);
        cellY = static_cast<int16_t>(c.y);
        showStatusLine();
        EXPECT_TRUE(screenShows(200, 458, c.mapText));
        std::string objectName = c.x == 0 ? "Guard" : "No object";
        EXPECT_TRUE(screenShows(200, 468, "        OBJ: " + objectName));
        for (int y = 458; y <= 480; ++y)
            for (int x = 200; x <= 460; ++x) ASSERT_NE(pixelAt(x, y), 9) << x << "," << y;
    }
}

// Painting through the real program, checked in a floor file written after it.
class MouseEditRunTest : public FloorRunTest {
  protected:
    // The planes must be filled before writeLevel, which puts them into the level that the run
    // loads. Cell (0,0) holds the one wall and the one object, ready to be picked by the scripts.
    void SetUp() override {
        map = uniformPlane(108);
        map.cells[0][0] = 1;
        objects.cells[0][0] = 0x13;
        writeLevel();
    }
};

TEST_F(MouseEditRunTest, PickedWallStretchedAsRectangle) {
    // Shift picks code 1 from the corner, and "mods none" must come before the drag, or its press
    // at (10,10) would pick code 108 instead. The drag then fills columns 7..10 and rows 4..10,
    // and the corner keeps its wall.
    RunResult result = run("mods lshift\n" + at(0, 0, 1) + at(0, 0, 0) + "mods none\n" +
                           at(10, 10, 1) + at(7, 4, 1) + at(7, 4, 0));
    EXPECT_EQ(result.exitCode, 97);
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            bool wall = (x == 0 && y == 0) || (x >= 7 && x <= 10 && y >= 4 && y <= 10);
            ASSERT_EQ(map.cells[x][y], wall ? 1 : 108) << x << "," << y;
        }
    EXPECT_EQ(result.pixel(pixelOfCell(8), pixelOfCell(5)), 7); // glyph 7010 of code 1, grey stone
}

// After Space the pick and the stroke act on the object plane, and the map plane must come back
// unchanged. The stroke marks (5,5), (6,5) and (8,7), then leaves the map at x = 500; the button
// is released out there, so returning to (9,9) paints nothing.
TEST_F(MouseEditRunTest, ObjectStrokeEndsWhenPointerLeavesMap) {
    RunResult result = run("key Space\nmouse 620 470\nmods lshift\n" + at(0, 0, 1) + at(0, 0, 0) +
                           "mods none\n" + at(5, 5, 1) + at(6, 5, 1) + at(8, 7, 1) +
                           "mouse 500 100 1\n" + "mouse 500 100 0\n" + at(9, 9, 0));
    EXPECT_EQ(result.exitCode, 97);
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            bool painted = (x == 0 && y == 0) || (x == 5 && y == 5) || (x == 6 && y == 5) ||
                           (x == 8 && y == 7);
            ASSERT_EQ(objects.cells[x][y], painted ? 0x13 : 0) << x << "," << y;
            ASSERT_EQ(map.cells[x][y], x == 0 && y == 0 ? 1 : 108);
        }
}

} // namespace
