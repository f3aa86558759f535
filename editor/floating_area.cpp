// The floating area. Only the screen changes while it floats: each move or
// transform draws again the cells it leaves, from the planes and in the view
// in force, and then the area at its new place.

#include "editor/floating_area.h"

#include "editor/dotted_ring.h"
#include "editor/glyphs.h"
#include "editor/map_view.h"
#include "gamedata/element_tables.h"

namespace {

bool floating = false;
Area floatArea;
int floatLeft = 0, floatTop = 0;

bool inBlock(const AreaRect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The area's cell over map cell (x, y), drawn as painting shows a cell.
void drawFloatCell(int x, int y) {
    const uint16_t m = floatArea.map[x - floatLeft][y - floatTop];
    const uint16_t o = floatArea.objects[x - floatLeft][y - floatTop];
    clearCell(x, y);
    if (showFloor || !isFloorCode(m)) drawGlyph(x, y, elementGlyph(mapElements, m));
    if (showObjects) drawGlyph(x, y, elementGlyph(objectElements, o));
}

void drawFloat() {
    AreaRect shown = floatBlock();
    if (!clipToMap(shown)) return;
    for (int x = shown.left; x <= shown.right; ++x)
        for (int y = shown.top; y <= shown.bottom; ++y) drawFloatCell(x, y);
    drawDottedRing(floatBlock());
}

// The cells of `before` that the float no longer covers, from the planes.
void restoreLeftCells(const AreaRect& before) {
    AreaRect cells = before;
    if (!clipToMap(cells)) return;
    const AreaRect now = floatBlock();
    for (int x = cells.left; x <= cells.right; ++x)
        for (int y = cells.top; y <= cells.bottom; ++y)
            if (!floating || !inBlock(now, x, y)) redrawViewCell(x, y);
}

} // namespace

bool areaFloats() {
    return floating;
}

void startFloating(const Area& area, int left, int top) {
    floatArea = area;
    floatLeft = left;
    floatTop = top;
    floating = true;
    drawFloat();
}

AreaRect floatBlock() {
    return {floatLeft, floatTop, floatLeft + floatArea.width - 1, floatTop + floatArea.height - 1};
}

void moveFloatTo(int left, int top) {
    if (!floating || (left == floatLeft && top == floatTop)) return;
    const AreaRect before = floatBlock();
    floatLeft = left;
    floatTop = top;
    restoreLeftCells(before);
    drawFloat();
}

void transformFloat(AreaTransform transform) {
    if (!floating) return;
    const AreaRect before = floatBlock();
    transformArea(floatArea, transform);
    restoreLeftCells(before);
    drawFloat();
}

AreaRect placeFloat() {
    const AreaRect before = floatBlock();
    const AreaRect placed = placeArea(floatArea, floatLeft, floatTop);
    floating = false;
    restoreLeftCells(before);
    return placed;
}

void dropFloat() {
    const AreaRect before = floatBlock();
    floating = false;
    restoreLeftCells(before);
}
