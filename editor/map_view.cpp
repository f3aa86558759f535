// The map view: the display filter state, the code sets the filters test,
// the full redraw of the 64x64 grid (bottom row first, giving way to a
// waiting key after every cell), the single-cell redraw used while painting,
// the frames, the level name, and the filter commands of the keyboard.

#include "editor/map_view.h"

#include <iterator>
#include <string_view>

#include "editor/check_view.h"
#include "editor/glyphs.h"
#include "editor/legend.h"
#include "editor/prompts.h"
#include "editor/region_select.h"
#include "editor/statistics.h"
#include "gamedata/element_tables.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/input.h"

// Decides which glyphs of the map and object planes show in each cell, and draws them. The filter
// commands change shared state (showFloor, showObjects, the six category flags and viewMode) and
// then call redrawMap, which sends cell after cell through drawViewCell until the grid is done or
// a key waits. The category flags count only while viewMode is viewCategories, so selectCategories
// and resetFilters set flags and mode together. Painting uses redrawCell, which follows simpler
// rules than the full redraw.
bool showObjects = true, showFloor = true;
bool showLevel1Guards, showLevel3Guards, showLevel4Guards, showSuperGuards;
bool showTreasure, showSupplies;
uint8_t viewMode = viewAll;
int16_t highlightCode;

// Ranges include both ends, and the {1, 0} entry, whose first exceeds its last, ends the set.
// inCodeSet has no other stop, so every set needs it.
const CodeRange floorCodes[] = {{106, 143}, {1, 0}};
const CodeRange level1GuardCodes[] = {{108, 133}, {138, 141}, {216, 223}, {1, 0}};
const CodeRange level3GuardCodes[] = {{144, 159}, {162, 169}, {174, 177}, {234, 241}, {1, 0}};
const CodeRange level4GuardCodes[] = {{180, 195}, {198, 205}, {210, 213}, {252, 259}, {1, 0}};
// Code 125 also lies in the level 1 range 108 to 133, so it belongs to both categories.
const CodeRange superGuardCodes[] = {{106, 107}, {125, 125}, {142, 143}, {160, 161}, {178, 179},
                                     {196, 197}, {214, 215}, {224, 227}, {1, 0}};
const CodeRange treasureCodes[] = {{52, 56}, {1, 0}};
const CodeRange supplyCodes[] = {{29, 29}, {47, 51}, {56, 56}, {72, 72}, {1, 0}};

namespace {

constexpr uint16_t secretDoorCode = 98;

bool redrawFinished = false;

// The six categories in the order the redraw tests them.
struct Category {
    bool* flag;
    const CodeRange* codes;
};
// The position here is the bit number in CategoryKey::bits, so a reordering must change the bit
// constants as well.
const Category categories[] = {
    {&showLevel1Guards, level1GuardCodes}, {&showLevel3Guards, level3GuardCodes},
    {&showLevel4Guards, level4GuardCodes}, {&showSuperGuards, superGuardCodes},
    {&showTreasure, treasureCodes},        {&showSupplies, supplyCodes},
};

// Category bits in the order of `categories`.
enum : uint8_t {
    level1Bit = 1,
    level3Bit = 2,
    level4Bit = 4,
    superBit = 8,
    treasureBit = 16,
    suppliesBit = 32,
};
struct CategoryKey {
    char key;
    uint8_t bits;
};
const CategoryKey categoryKeys[] = {
    {'1', level1Bit},
    {'2', treasureBit},
    {'3', level3Bit},
    {'4', level4Bit},
    {'5', superBit},
    {'6', suppliesBit},
    {'#', level1Bit | level3Bit},
    {'$', level1Bit | level3Bit | level4Bit},
    {'%', level1Bit | level3Bit | level4Bit | superBit},
};

struct Frame {
    int x1, y1, x2, y2;
};
// Screen pixels. Rectangles whose sides lie one pixel apart, such as x 508 to 509, come out as
// solid two-pixel dividers.
const Frame frames[] = {
    {0, 0, 458, 456},     {1, 1, 457, 455},     {463, 0, 639, 380},   {464, 1, 638, 379},
    {508, 355, 509, 378}, {548, 355, 549, 378}, {578, 355, 579, 378}, {463, 355, 639, 356},
};

// Compared as int, so a negative highlightCode matches no code: 65535 does not equal -1.
bool isHighlight(uint16_t code) {
    return static_cast<int>(code) == highlightCode;
}

bool anyCategoryOn() {
    for (const Category& category : categories)
        if (*category.flag) return true;
    return false;
}

bool mapGlyphShown(uint16_t m) {
    switch (viewMode) {
    case viewMapCode: return isHighlight(m);
    // The floor code view hides floor codes except the highlighted one and pays no heed to
    // showFloor.
    case viewFloorCode: return isHighlight(m) || !isFloorCode(m);
    default: return showFloor || !isFloorCode(m);
    }
}

// How many times the object glyph is drawn by the object rules, before the
// secret door rule.
int objectDrawings(uint16_t o) {
    switch (viewMode) {
    case viewAll: return showObjects ? 1 : 0;
    case viewObjectCode: return isHighlight(o) ? 1 : 0;
    case viewCategories: {
        if (!showObjects) return 0;
        int count = 0;
        for (const Category& category : categories)
            if (*category.flag && inCodeSet(category.codes, o)) ++count;
        return count;
    }
    default: return 0;
    }
}

// What the editor marks on a cell over its glyphs, put back by every redraw
// of the cell.
void drawCellMarks(int x, int y) {
    drawCheckMark(x, y);
    drawSelectionInCell(x, y);
}

void drawViewCell(int x, int y) {
    uint16_t m = mapPlane.cells[x][y];
    uint16_t o = objectPlane.cells[x][y];
    clearCell(x, y);
    if (mapGlyphShown(m)) drawGlyph(x, y, elementGlyph(mapElements, m));
    const GlyphCode& g = elementGlyph(objectElements, o);
    for (int n = objectDrawings(o); n > 0; --n) drawGlyph(x, y, g);
    // A secret door is drawn even with objects switched off or filtered out; only the map code
    // view limits it, to cells whose map code is highlighted. It comes after the map glyph so that
    // it lies on top.
    if (o == secretDoorCode && (viewMode != viewMapCode || isHighlight(m))) drawGlyph(x, y, g);
    drawCellMarks(x, y);
}

// Colour 4 marks a filtered view throughout; in the plain view 1 means drawing and 7 means the
// redraw has ended, complete or not.
int viewFrameColour(bool drawing) {
    if (viewMode != viewAll) return 4;
    return drawing ? 1 : 7;
}

} // namespace

bool inCodeSet(const CodeRange* set, uint16_t code) {
    for (; set->first <= set->last; ++set)
        if (code >= set->first && code <= set->last) return true;
    return false;
}

bool isFloorCode(uint16_t code) {
    return inCodeSet(floorCodes, code);
}

void redrawMap() {
    drawFrames(viewFrameColour(true));
    bool stopped = false;
    for (int y = planeSize - 1; y >= 0 && !stopped; --y)
        for (int x = 0; x < planeSize && !stopped; ++x) {
            drawViewCell(x, y);
            // Tested after the cell, so each call draws at least one cell even with a key already
            // waiting.
            stopped = keyPressed();
        }
    // A key noticed at the very last cell also counts as unfinished, though the whole grid is
    // drawn.
    redrawFinished = !stopped;
    drawStatistics();
    drawFrames(viewFrameColour(false));
}

bool mapRedrawFinished() {
    return redrawFinished;
}

// Neither clears the cell nor looks at viewMode, the categories or the secret door rule;
// redrawViewCell does all of that.
void redrawCell(int x, int y) {
    if (x < 0 || x >= planeSize || y < 0 || y >= planeSize) return;
    uint16_t m = mapPlane.cells[x][y];
    if (showFloor || !isFloorCode(m)) drawGlyph(x, y, elementGlyph(mapElements, m));
    if (showObjects) drawGlyph(x, y, elementGlyph(objectElements, objectPlane.cells[x][y]));
    drawCellMarks(x, y);
}

void redrawViewCell(int x, int y) {
    if (x < 0 || x >= planeSize || y < 0 || y >= planeSize) return;
    drawViewCell(x, y);
}

// Leaves showObjects and showFloor alone and draws nothing; the callers here redraw afterwards.
void resetFilters() {
    for (const Category& category : categories) *category.flag = false;
    viewMode = viewAll;
}

void drawFrames(int colour) {
    setLineStyle();
    setColour(colour);
    for (const Frame& frame : frames) drawRectangle(frame.x1, frame.y1, frame.x2, frame.y2);
}

// Names are zero-terminated inside their 16 bytes, and some carry stale bytes
// after the zero: only the part before it is the name.
void showLevelName() {
    setColour(14);
    if (currentLevel < 0 || currentLevel > maxLevels) return;
    std::string_view name = levels[currentLevel].name;
    outTextAt(5, 458, name.substr(0, name.find('\0')));
}

void selectCategories(char key) {
    for (const CategoryKey& entry : categoryKeys) {
        if (entry.key != key) continue;
        // With showObjects off, objectDrawings would give 0 for every category.
        showObjects = true;
        for (size_t i = 0; i < std::size(categories); ++i)
            *categories[i].flag = (entry.bits & (1u << i)) != 0;
        viewMode = viewCategories;
        // Set before redrawMap, which draws the statistics itself.
        statsVisible = true;
        redrawMap();
        return;
    }
}

void showAllObjects() {
    showObjects = true;
    resetFilters();
    redrawMap();
}

void toggleFloor() {
    // These two views never read showFloor, so a toggle would change nothing on the map.
    if (viewMode == viewMapCode || viewMode == viewFloorCode) return;
    showFloor = !showFloor;
    redrawMap();
    if (legendMode == LegendMode::map) drawLegend(legendTop, 25);
}

void toggleObjects() {
    // Elsewhere showObjects is either ignored or, in the category view, needed on.
    if (viewMode != viewAll) return;
    showObjects = !showObjects;
    redrawMap();
}

void toggleStatsHelp() {
    // Category flags are dropped first and the map redrawn without them. As selectCategories
    // turned statsVisible on, the toggle below then normally brings up the help summary.
    if (anyCategoryOn()) {
        resetFilters();
        redrawMap();
    }
    statsVisible = !statsVisible;
    if (statsVisible)
        drawStatistics();
    else
        drawHelpSummary();
}
