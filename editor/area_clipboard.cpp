// The area clipboard, and areas taken from, put into and emptied in the
// working planes.

#include "editor/area_clipboard.h"

#include <algorithm>

#include "editor/legend.h"

// Moves rectangular blocks of cells between the working planes and an Area, which is indexed
// column first from its own corner, both planes together. takeArea and emptyBlock index the planes
// unchecked, so their block must already lie on the map, as clipToMap ensures; placeArea clips for
// itself.
Area areaClipboard;
bool areaClipboardFull = false;

bool clipToMap(AreaRect& rect) {
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, planeSize - 1);
    rect.bottom = std::min(rect.bottom, planeSize - 1);
    // A block wholly off the map ends with crossed edges: columns 70 to 75 become 70 to 63.
    return rect.left <= rect.right && rect.top <= rect.bottom;
}

void takeArea(const AreaRect& rect, Area& area) {
    area.width = rect.right - rect.left + 1;
    area.height = rect.bottom - rect.top + 1;
    for (int x = 0; x < area.width; ++x)
        for (int y = 0; y < area.height; ++y) {
            area.map[x][y] = mapPlane.cells[rect.left + x][rect.top + y];
            area.objects[x][y] = objectPlane.cells[rect.left + x][rect.top + y];
        }
}

AreaRect placeArea(const Area& area, int left, int top) {
    AreaRect placed{left, top, left + area.width - 1, top + area.height - 1};
    if (!clipToMap(placed)) return placed;
    for (int x = placed.left; x <= placed.right; ++x)
        for (int y = placed.top; y <= placed.bottom; ++y) {
            // Offsets count from the unclipped corner, so with left at -2 map column 0 takes area
            // column 2.
            mapPlane.cells[x][y] = area.map[x - left][y - top];
            objectPlane.cells[x][y] = area.objects[x - left][y - top];
        }
    return placed;
}

void emptyBlock(const AreaRect& rect, uint16_t mapCode) {
    for (int x = rect.left; x <= rect.right; ++x)
        for (int y = rect.top; y <= rect.bottom; ++y) {
            mapPlane.cells[x][y] = mapCode;
            objectPlane.cells[x][y] = 0;
        }
}

uint16_t emptyMapCode() {
    return legendMode == LegendMode::map ? static_cast<uint16_t>(leftMapValue) : 108;
}
