// Tests of the map view: what each view mode draws on a small level holding a
// code of every set, the frame colours, the early stop on a waiting key, the
// single-cell redraw, the level name and the filter commands.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/legend.h"
#include "editor/map_view.h"
#include "editor/statistics.h"
#include "gamedata/element_tables.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/font8x8.h"
#include "platform/input.h"
#include "platform/script.h"
#include "support/editor_state.h"

namespace {

// Map glyphs are solid cells, object glyphs 3x3 centres, each in a colour of
// its own, so a cell's corner pixel tells the map glyph drawn and its centre
// pixel the object glyph (or the map glyph when no object was drawn).
struct GlyphEntry {
    uint16_t code;
    const char* glyph;
};
const GlyphEntry mapGlyphs[] = {{1, "1010"}, {90, "3010"}, {108, "2010"}, {109, "6010"}};
// Code 108 is in both tables with different glyphs: as a map code it shows colour 2, as an object
// colour 12. A mix-up of the two planes therefore shows in the pixels.
const GlyphEntry objectGlyphs[] = {{108, "c0b0"}, {52, "e0b0"},  {98, "d0b0"}, {125, "50b0"},
                                   {56, "b0b0"},  {256, "90b0"}, {260, "a0b0"}};

struct LevelCell {
    char name;
    int x, y;
    uint16_t map, object;
};
// The cells lie in row 1, columns 1 to 13. Most of them share floor 108 and differ in the object,
// so a changed centre pixel is down to the object rule. The letters are how the expectation tables
// refer to them.
const LevelCell levelCells[] = {
    {'A', 1, 1, 1, 0},      // wall
    {'B', 2, 1, 108, 0},    // floor
    {'C', 3, 1, 109, 0},    // another floor
    {'D', 4, 1, 108, 108},  // Level 1 guard
    {'E', 5, 1, 108, 52},   // treasure
    {'F', 6, 1, 108, 98},   // secret door on a floor
    {'G', 7, 1, 1, 98},     // secret door on a wall
    {'H', 8, 1, 108, 125},  // Level 1 guard and super guard
    {'I', 9, 1, 108, 56},   // one-up: treasure and supplies
    {'J', 10, 1, 108, 256}, // Level 4 guard
    {'K', 11, 1, 108, 260}, // in no category
    {'L', 12, 1, 400, 500}, // codes beyond the element tables
    {'M', 13, 1, 65535, 0},
};

// Throws on an unknown letter, so a mistyped name in a table ends the test instead of checking
// some other cell.
const LevelCell& cellNamed(char name) {
    for (const LevelCell& cell : levelCells)
        if (cell.name == name) return cell;
    throw std::logic_error("no such cell");
}

// Cells are 7 pixels apart and the map starts at pixel 6, so cell 0 begins at 6 and cell 63 at 7 *
// 63 + 6 = 447.
int corner(int x, int y) {
    return pixelAt(7 * x + 6, 7 * y + 6);
}

// Covers the cell up to 7 * x + 12; the neighbour starts at 7 * x + 13 and is not touched. The
// tests use it to lay down a marker colour and see later whether the cell was drawn again.
void paintCell(int x, int y, int colour) {
    setFillStyle(1, colour);
    fillBar(7 * x + 6, 7 * y + 6, 7 * x + 12, 7 * y + 12);
}

// One bit for each category, so that a set of them can be joined with | and compared as a single
// number.
enum CategoryBits : uint8_t { l1 = 1, l3 = 2, l4 = 4, sup = 8, tre = 16, supl = 32 };

// Sets all six flags, so categories missing from bits are switched off. categories() reads the
// same flags back into the same bits.
void setCategories(uint8_t bits) {
    showLevel1Guards = bits & l1;
    showLevel3Guards = bits & l3;
    showLevel4Guards = bits & l4;
    showSuperGuards = bits & sup;
    showTreasure = bits & tre;
    showSupplies = bits & supl;
}

uint8_t categories() {
    return (showLevel1Guards ? l1 : 0) | (showLevel3Guards ? l3 : 0) | (showLevel4Guards ? l4 : 0) |
           (showSuperGuards ? sup : 0) | (showTreasure ? tre : 0) | (showSupplies ? supl : 0);
}

class MapView : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first so that the tables, cells and flags set below are not undone by the reset.
        resetEditorState();
        for (int code = 0; code < elementCodeCount; ++code) {
            mapElements.names[code] = objectElements.names[code] = "x";
            mapLegend[code] = objectLegend[code] = 0;
        }
        for (const GlyphEntry& entry : mapGlyphs) mapElements.glyphs[entry.code] = entry.glyph;
        for (const GlyphEntry& entry : objectGlyphs)
            objectElements.glyphs[entry.code] = entry.glyph;
        // The map legend gets a single entry, code 1, with 0 as the last index. The floor toggle
        // test relies on this when it looks for colour 1 in the first legend place.
        mapLegend[0] = 1;
        mapLegendLast = objectLegendLast = 0;
        for (const LevelCell& cell : levelCells) {
            // Planes are indexed column first, then row.
            mapPlane.cells[cell.x][cell.y] = cell.map;
            objectPlane.cells[cell.x][cell.y] = cell.object;
        }
        statsVisible = false;
        legendTop = 0;
    }
};

// The colours expected at the cell's first pixel and at its centre. Equal numbers mean that no
// object was drawn; 0 at the corner means that the map glyph was left out and the cell cleared.
struct Expect {
    char cell;
    int corner, centre;
};

struct ViewCase {
    const char* what;
    uint8_t mode;
    // Signed, while the codes in the planes are unsigned 16-bit numbers; the case with -1 depends
    // on this difference.
    int16_t highlight;
    bool objects, floor;
    uint8_t categoryBits;
    std::vector<Expect> expects;
};

// Secret doors (98) follow their own rule: they show even with objects off, but only where the map
// filter lets their cell through. In the map code view of 1, G on a wall gives 1 and 13, while F
// on floor 108 gives 0 and 0. The floor code view hides other floors but keeps walls, so A stays 1
// and C becomes 0. Cell M holds 65535, the same 16 bits as -1, and must still not match a
// highlight of -1. Codes beyond the element tables show colour 15 wherever their cell is not
// filtered out.
const ViewCase viewCases[] = {
    {"normal view",
     viewAll,
     0,
     true,
     true,
     0,
     {{'A', 1, 1},
      {'B', 2, 2},
      {'C', 6, 6},
      {'D', 2, 12},
      {'E', 2, 14},
      {'F', 2, 13},
      {'G', 1, 13},
      {'H', 2, 5},
      {'I', 2, 11},
      {'J', 2, 9},
      {'K', 2, 10},
      {'L', 15, 15},
      {'M', 15, 15}}},
    {"normal view, objects off: only secret doors",
     viewAll,
     0,
     false,
     true,
     0,
     {{'D', 2, 2}, {'E', 2, 2}, {'F', 2, 13}, {'G', 1, 13}, {'K', 2, 2}}},
    {"normal view, floor off",
     viewAll,
     0,
     true,
     false,
     0,
     {{'A', 1, 1}, {'B', 0, 0}, {'C', 0, 0}, {'D', 0, 12}, {'F', 0, 13}, {'G', 1, 13}}},
    {"map code view of a wall",
     viewMapCode,
     1,
     true,
     true,
     0,
     {{'A', 1, 1}, {'B', 0, 0}, {'D', 0, 0}, {'F', 0, 0}, {'G', 1, 13}, {'L', 0, 0}}},
    {"map code view of a floor code: no objects but its secret doors",
     viewMapCode,
     108,
     true,
     true,
     0,
     {{'A', 0, 0}, {'B', 2, 2}, {'C', 0, 0}, {'D', 2, 2}, {'F', 2, 13}, {'G', 0, 0}}},
    {"map code view of a negative code matches no cell",
     viewMapCode,
     -1,
     true,
     true,
     0,
     {{'M', 0, 0}, {'A', 0, 0}}},
    {"floor code view",
     viewFloorCode,
     108,
     true,
     true,
     0,
     {{'A', 1, 1},
      {'B', 2, 2},
      {'C', 0, 0},
      {'D', 2, 2},
      {'E', 2, 2},
      {'F', 2, 13},
      {'G', 1, 13},
      {'L', 15, 15}}},
    {"object code view",
     viewObjectCode,
     52,
     true,
     true,
     0,
     {{'E', 2, 14}, {'D', 2, 2}, {'F', 2, 13}, {'G', 1, 13}, {'B', 2, 2}}},
    {"object code view, floor off",
     viewObjectCode,
     52,
     true,
     false,
     0,
     {{'E', 0, 14}, {'A', 1, 1}, {'B', 0, 0}}},
    {"Level 1 guards",
     viewCategories,
     0,
     true,
     true,
     l1,
     {{'D', 2, 12}, {'H', 2, 5}, {'E', 2, 2}, {'J', 2, 2}, {'F', 2, 13}}},
    {"super guards", viewCategories, 0, true, true, sup, {{'H', 2, 5}, {'D', 2, 2}}},
    {"treasure", viewCategories, 0, true, true, tre, {{'E', 2, 14}, {'I', 2, 11}, {'D', 2, 2}}},
    {"supplies", viewCategories, 0, true, true, supl, {{'I', 2, 11}, {'E', 2, 2}}},
    {"Level 4 guards reach 259, nothing above",
     viewCategories,
     0,
     true,
     true,
     l4,
     {{'J', 2, 9}, {'K', 2, 2}, {'L', 15, 15}}},
    {"all guards",
     viewCategories,
     0,
     true,
     true,
     l1 | l3 | l4 | sup,
     {{'D', 2, 12}, {'H', 2, 5}, {'J', 2, 9}, {'E', 2, 2}}},
    {"categories with objects off: only secret doors",
     viewCategories,
     0,
     false,
     true,
     l1 | tre,
     {{'D', 2, 2}, {'E', 2, 2}, {'F', 2, 13}}},
};

// Sets every view setting anew for each case, so the order of the cases does not matter, then
// redraws the whole map and samples two pixels of each listed cell.
TEST_F(MapView, EachViewModeDrawsItsCells) {
    for (const ViewCase& view : viewCases) {
        SCOPED_TRACE(view.what);
        setCategories(view.categoryBits);
        viewMode = view.mode;
        highlightCode = view.highlight;
        showObjects = view.objects;
        showFloor = view.floor;
        // Colour 8 is expected of no cell in the table, so a pixel still holding it was not
        // reached by the redraw.
        std::memset(screenPixels, 8, sizeof screenPixels);
        redrawMap();
        for (const Expect& expect : view.expects) {
            const LevelCell& cell = cellNamed(expect.cell);
            SCOPED_TRACE(std::string("cell ") + expect.cell);
            EXPECT_EQ(corner(cell.x, cell.y), expect.corner);
            EXPECT_EQ(cellCentreColour(cell.x, cell.y), expect.centre);
        }
        // Every cell is cleared, empty ones stay black.
        EXPECT_EQ(corner(0, 0), 0);
        EXPECT_EQ(corner(63, 63), 0);
    }
}

// One pixel on each of the eight frame rectangles.
const int framePixels[][2] = {{0, 0},     {1, 1},     {463, 0},   {464, 1},
                              {508, 360}, {549, 360}, {578, 360}, {470, 356}};

void expectFrames(int colour) {
    for (const auto& pixel : framePixels) {
        SCOPED_TRACE("frame pixel " + std::to_string(pixel[0]) + "," + std::to_string(pixel[1]));
        EXPECT_EQ(pixelAt(pixel[0], pixel[1]), colour);
    }
}

// Only viewMode is changed here, with no code or category chosen, so the red frame depends on the
// mode and not on whether the filter finds anything.
TEST_F(MapView, FramesAreLightGreyForTheNormalViewAndRedForFilters) {
    redrawMap();
    expectFrames(7);
    for (uint8_t mode : {viewMapCode, viewObjectCode, viewFloorCode, viewCategories}) {
        SCOPED_TRACE("view mode " + std::to_string(mode));
        viewMode = mode;
        redrawMap();
        expectFrames(4);
    }
    // The mode is still the category view at this point, yet the frames take the colour passed in:
    // drawFrames does not choose the colour itself.
    for (int colour : {3, 12}) {
        drawFrames(colour);
        expectFrames(colour);
    }
}

// The redraw starts at the bottom of column 0 and looks for a key after drawing a cell. Both
// possible next cells, (1,63) and (0,62), must keep the marker, so the stop comes after one cell
// whichever way the redraw goes on.
TEST_F(MapView, WaitingKeyStopsTheRedrawAfterTheFirstCell) {
    useInputScript("key q\n");
    // A wall in each of the two cells makes a drawn cell show 1, distinct from one merely cleared
    // to 0 and from the marker 8.
    mapPlane.cells[0][63] = 1;
    mapPlane.cells[1][63] = 1;
    std::memset(screenPixels, 8, sizeof screenPixels);
    statsVisible = true;
    redrawMap();
    EXPECT_EQ(corner(0, 63), 1);
    EXPECT_EQ(corner(1, 63), 8);
    EXPECT_EQ(corner(0, 62), 8);
    EXPECT_EQ(corner(cellNamed('A').x, cellNamed('A').y), 8);
    // The statistics panel and the frames are drawn all the same.
    EXPECT_EQ(pixelAt(639, 479), 0);
    expectFrames(7);
    // The redraw may only look at the key. If it took the key out of the queue, the command would
    // be lost.
    EXPECT_TRUE(keyPressed()) << "the key is left for the command loop";
}

// Contrasts redrawCell with redrawMap: it heeds the floor and object switches but no filter. With
// this mode and code 999, redrawMap would leave the guard's cell black.
TEST_F(MapView, RedrawCellIgnoresTheViewModes) {
    viewMode = viewMapCode;
    highlightCode = 999;
    const LevelCell& guard = cellNamed('D');
    paintCell(guard.x, guard.y, 8);
    redrawCell(guard.x, guard.y);
    EXPECT_EQ(corner(guard.x, guard.y), 2);
    EXPECT_EQ(cellCentreColour(guard.x, guard.y), 12);

    // With the floor off only the object glyph goes on top of what is there, so the old corner
    // colour 8 remains. A caller that needs a black background has to clear the cell first.
    showFloor = false;
    paintCell(guard.x, guard.y, 8);
    redrawCell(guard.x, guard.y);
    EXPECT_EQ(corner(guard.x, guard.y), 8) << "the cell is not cleared";
    EXPECT_EQ(cellCentreColour(guard.x, guard.y), 12);

    showFloor = true;
    // In redrawMap cell F would keep its secret door with objects off; here it shows plain floor,
    // colour 2.
    showObjects = false;
    const LevelCell& secret = cellNamed('F');
    redrawCell(secret.x, secret.y);
    EXPECT_EQ(cellCentreColour(secret.x, secret.y), 2) << "no separate secret door rule";
}

TEST_F(MapView, LevelNameEndsAtItsZeroByte) {
    currentLevel = 1;
    // The explicit length takes in the bytes behind the zero: 4 + 1 + 11 = 16. Without it the
    // string would end at E1L1 and there would be no stale text to leave out.
    levels[1].name = std::string("E1L1\0stale bytes", 16);
    showLevelName();
    const std::string shown = "E1L1";
    // Checks a strip 8 pixels high and 17 characters wide, one more than a name can hold, so text
    // or leftovers behind the name are noticed.
    for (int y = 458; y < 466; ++y)
        for (int x = 5; x < 5 + 17 * 8; ++x) {
            // For x = 14 this gives character 1, and the mask 0x80 >> 1 = 0x40 picks its second
            // pixel from the left. From character 4 on, every pixel must be 0.
            size_t i = static_cast<size_t>(x - 5) / 8;
            bool set = i < shown.size() &&
                       (font8x8[static_cast<uint8_t>(shown[i])][y - 458] & (0x80 >> (x - 5) % 8));
            ASSERT_EQ(pixelAt(x, y), set ? 14 : 0) << "at " << x << "," << y;
        }
    // The record keeps all 16 bytes for the map file.
    EXPECT_EQ(levels[1].name.size(), 16u);
}

TEST_F(MapView, CategoryKeysSelectTheirSets) {
    // The plain digits pick one category each. The other three keys build up the guard sets: 1 + 2
    // = 3, then 7 with level 4, then 15 with the super guards.
    const struct {
        char key;
        uint8_t bits;
    } keys[] = {{'1', l1},      {'2', tre},          {'3', l3},
                {'4', l4},      {'5', sup},          {'6', supl},
                {'#', l1 | l3}, {'$', l1 | l3 | l4}, {'%', l1 | l3 | l4 | sup}};
    for (const auto& entry : keys) {
        SCOPED_TRACE(std::string("key ") + entry.key);
        // Starts from bits 32 + 16 + 1 = 49, so a key that only added its own set would be caught:
        // '2' must leave 16 alone.
        setCategories(supl | tre | l1);
        showObjects = false;
        statsVisible = false;
        viewMode = viewObjectCode;
        setFillStyle(1, 8);
        // Paints the panel's area with the marker, since a corner that was black beforehand would
        // not prove that the panel was drawn.
        fillBar(468, 386, 639, 479);
        selectCategories(entry.key);
        EXPECT_EQ(categories(), entry.bits);
        EXPECT_EQ(viewMode, viewCategories);
        EXPECT_TRUE(showObjects);
        EXPECT_TRUE(statsVisible);
        EXPECT_EQ(pixelAt(639, 479), 0) << "the statistics panel is drawn";
        expectFrames(4);
    }
}

TEST_F(MapView, OtherKeysSelectNoCategory) {
    // The tests compare this counter before and after a call to tell that nothing was drawn, which
    // the pixels alone would not show if the same picture were drawn again.
    uint32_t before = screenGeneration;
    selectCategories('7');
    selectCategories('A');
    EXPECT_EQ(screenGeneration, before);
    EXPECT_EQ(viewMode, viewAll);
    EXPECT_FALSE(statsVisible);
}

TEST_F(MapView, ShowAllObjectsKeepsTheStatisticsPanel) {
    // This call is what switches the statistics on; showAllObjects then drops the categories but
    // leaves the panel as it found it.
    selectCategories('2');
    showObjects = false;
    showAllObjects();
    EXPECT_EQ(viewMode, viewAll);
    EXPECT_EQ(categories(), 0);
    EXPECT_TRUE(showObjects);
    EXPECT_TRUE(statsVisible);
    expectFrames(7);
}

// resetFilters changes only the category flags and the view mode and draws nothing, so whoever
// calls it has to redraw for the change to be seen. The highlighted code keeps its value of 52.
TEST_F(MapView, ResetFiltersLeavesTheOtherFlags) {
    setCategories(l1 | supl);
    viewMode = viewObjectCode;
    highlightCode = 52;
    showObjects = false;
    showFloor = false;
    statsVisible = true;
    uint32_t before = screenGeneration;
    resetFilters();
    EXPECT_EQ(categories(), 0);
    EXPECT_EQ(viewMode, viewAll);
    EXPECT_EQ(highlightCode, 52);
    EXPECT_FALSE(showObjects);
    EXPECT_FALSE(showFloor);
    EXPECT_TRUE(statsVisible);
    EXPECT_EQ(screenGeneration, before);
}

TEST_F(MapView, ToggleFloorOnlyOutsideTheCodeViews) {
    for (uint8_t mode : {viewMapCode, viewFloorCode}) {
        viewMode = mode;
        uint32_t before = screenGeneration;
        toggleFloor();
        EXPECT_TRUE(showFloor);
        EXPECT_EQ(screenGeneration, before);
    }
    // The legend pixel tells whether the legend was drawn too. In object mode it keeps the marker
    // 8, so a floor change redraws the legend only when it lists map codes.
    const struct {
        uint8_t mode;
        LegendMode legend;
        int legendPixel; // the first legend glyph: code 1 in map mode
    } cases[] = {
        {viewObjectCode, LegendMode::map, 1},
        {viewCategories, LegendMode::map, 1},
        {viewAll, LegendMode::map, 1},
        {viewAll, LegendMode::object, 8},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE("view mode " + std::to_string(entry.mode));
        viewMode = entry.mode;
        legendMode = entry.legend;
        // showFloor is not reset between the cases, so each one flips what the last one left: off,
        // on, off, on. Comparing with the earlier value tests both directions.
        bool wasShown = showFloor;
        std::memset(screenPixels, 8, sizeof screenPixels);
        toggleFloor();
        EXPECT_NE(showFloor, wasShown);
        EXPECT_EQ(corner(0, 0), 0) << "the map is redrawn";
        EXPECT_EQ(pixelAt(468, 6), entry.legendPixel);
    }
}

// In the four filtered views the key must change neither the flag nor the screen. In the normal
// view the guard's centre goes from 12 to the floor's 2 and back, which also shows that
// toggleObjects redraws the map by itself.
TEST_F(MapView, ToggleObjectsOnlyInTheNormalView) {
    for (uint8_t mode : {viewMapCode, viewObjectCode, viewFloorCode, viewCategories}) {
        viewMode = mode;
        uint32_t before = screenGeneration;
        toggleObjects();
        EXPECT_TRUE(showObjects);
        EXPECT_EQ(screenGeneration, before);
    }
    viewMode = viewAll;
    toggleObjects();
    EXPECT_FALSE(showObjects);
    const LevelCell& guard = cellNamed('D');
    EXPECT_EQ(cellCentreColour(guard.x, guard.y), 2);
    toggleObjects();
    EXPECT_TRUE(showObjects);
    EXPECT_EQ(cellCentreColour(guard.x, guard.y), 12);
}

// The marker on the wall tells the two paths apart. In the normal view only the panel switches
// between statistics and help, and the wall stays 8. From a category view the filters are dropped
// as well, so the old picture no longer fits and the map has to be drawn again.
TEST_F(MapView, ToggleStatsHelpRedrawsTheMapOnlyFromACategoryView) {
    const LevelCell& wall = cellNamed('A');
    paintCell(wall.x, wall.y, 8);
    setFillStyle(1, 8);
    fillBar(468, 386, 639, 479);
    toggleStatsHelp();
    EXPECT_TRUE(statsVisible);
    EXPECT_EQ(pixelAt(639, 479), 0) << "statistics drawn";
    EXPECT_EQ(corner(wall.x, wall.y), 8) << "map left alone";

    fillBar(468, 386, 639, 479);
    toggleStatsHelp();
    EXPECT_FALSE(statsVisible);
    EXPECT_EQ(pixelAt(639, 479), 0) << "help summary drawn";
    EXPECT_EQ(corner(wall.x, wall.y), 8);

    setCategories(tre);
    viewMode = viewCategories;
    toggleStatsHelp();
    EXPECT_EQ(categories(), 0);
    EXPECT_EQ(viewMode, viewAll);
    EXPECT_TRUE(statsVisible);
    EXPECT_EQ(corner(wall.x, wall.y), 1) << "map redrawn";
    expectFrames(7);
}

// Tries codes at the edges of each set and in the gaps between its ranges: for supplies 29 and 47
// are in but 30 is out. Sets may overlap, so one code can answer to two categories: 56 is both
// treasure and supply, 125 both a level 1 and a super guard.
TEST(CodeSets, MembersAtTheEdges) {
    const struct {
        // inCodeSet receives only this pointer and the code, no length.
        const CodeRange* set;
        const char* name;
        std::vector<uint16_t> in, out;
    } sets[] = {
        {floorCodes, "floor", {106, 143}, {105, 144}},
        {level1GuardCodes, "level 1", {108, 125, 133, 138, 141, 216, 223}, {107, 134, 137, 224}},
        {level3GuardCodes, "level 3", {144, 159, 162, 177, 234, 241}, {143, 160, 170, 242}},
        {level4GuardCodes, "level 4", {180, 195, 198, 213, 252, 259}, {179, 196, 214, 260}},
        {superGuardCodes, "super", {106, 107, 125, 142, 161, 179, 197, 215, 224, 227}, {108, 228}},
        {treasureCodes, "treasure", {52, 56}, {51, 57}},
        {supplyCodes, "supplies", {29, 47, 51, 56, 72}, {28, 30, 52, 73}},
    };
    for (const auto& entry : sets) {
        SCOPED_TRACE(entry.name);
        for (uint16_t code : entry.in) EXPECT_TRUE(inCodeSet(entry.set, code)) << code;
        for (uint16_t code : entry.out) EXPECT_FALSE(inCodeSet(entry.set, code)) << code;
        // The highest 16-bit code belongs to no set.
        EXPECT_FALSE(inCodeSet(entry.set, 65535));
    }
}

} // namespace
