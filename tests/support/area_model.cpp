// The model of areas for the tests.

#include "support/area_model.h"

namespace areaModel {

namespace {

// Vectors are indexed [x][y], so the outer one holds `width` columns of `height` cells, all 0 at
// first.
Area blank(int width, int height) {
    Area area;
    area.width = width;
    area.height = height;
    area.map.assign(width, std::vector<uint16_t>(height));
    area.objects = area.map;
    return area;
}

} // namespace

// Both corners are inclusive: left 3 and right 5 give a width of 3. Nothing is clipped, so the
// block must lie wholly inside the planes.
Area areaOf(const Level& level, int left, int top, int right, int bottom) {
    Area area = blank(right - left + 1, bottom - top + 1);
    for (int x = 0; x < area.width; ++x)
        for (int y = 0; y < area.height; ++y) {
            area.map[x][y] = level.map.cells[left + x][top + y];
            area.objects[x][y] = level.objects.cells[left + x][top + y];
        }
    return area;
}

Area transformed(const Area& area, AreaTransform transform) {
    const bool turn =
        transform == AreaTransform::turnClockwise || transform == AreaTransform::turnAnticlockwise;
    // A quarter turn swaps the sides, so a 3 by 2 area becomes 2 by 3.
    Area out = turn ? blank(area.height, area.width) : blank(area.width, area.height);
    for (int x = 0; x < area.width; ++x)
        for (int y = 0; y < area.height; ++y) {
            int nx = x, ny = y;
            if (transform == AreaTransform::mirrorLeftRight) nx = area.width - 1 - x;
            if (transform == AreaTransform::mirrorTopBottom) ny = area.height - 1 - y;
            // With width 3 and height 2, cell (2, 0) goes to (1, 2).
            if (transform == AreaTransform::turnClockwise) nx = area.height - 1 - y, ny = x;
            if (transform == AreaTransform::turnAnticlockwise) nx = y, ny = area.width - 1 - x;
            // Codes are mapped as well as moved; the first argument is 0 for the map plane, 1 for
            // the object plane.
            out.map[nx][ny] = expectedCodeAfter(0, area.map[x][y], transform);
            out.objects[nx][ny] = expectedCodeAfter(1, area.objects[x][y], transform);
        }
    return out;
}

void paste(Level& level, const Area& area, int left, int top) {
    for (int x = 0; x < area.width; ++x)
        for (int y = 0; y < area.height; ++y) {
            int mx = left + x, my = top + y;
            // With left at -1, the area's column 0 is dropped and its column 1 lands in the
            // level's column 0.
            if (mx < 0 || my < 0 || mx >= planeSize || my >= planeSize) continue;
            level.map.cells[mx][my] = area.map[x][y];
            level.objects.cells[mx][my] = area.objects[x][y];
        }
}

// Corners are inclusive and, unlike in paste, not clipped.
void empty(Level& level, int left, int top, int right, int bottom, uint16_t mapCode) {
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y) {
            level.map.cells[x][y] = mapCode;
            level.objects.cells[x][y] = 0;
        }
}

} // namespace areaModel
