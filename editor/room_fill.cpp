// Room fill and clear. The fill paints every floor cell reachable from the
// cell under the pointer through side neighbours, drawing each cell as it is
// reached; it runs on an explicit stack of fixed size with a visited table,
// never by recursion. Clear wipes the whole level to one code inside a border
// of code 1 and removes every object.

#include "editor/room_fill.h"

#include "editor/editor.h"
#include "editor/glyphs.h"
#include "editor/legend.h"
#include "editor/map_view.h"
#include "gamedata/element_tables.h"
#include "levelstore/level_store.h"
#include "platform/display.h"

namespace {

constexpr int stackCapacity = planeSize * planeSize;
constexpr uint16_t untouchedFloorCode = 106;
constexpr uint16_t borderCode = 1;

struct Cell {
    int8_t x, y;
};

// Working data of one fill.
Cell pending[stackCapacity];
int pendingCount = 0;
bool visited[planeSize][planeSize];

// Neighbours in the order they are pushed: above, left, below, right. The cell
// to the right is thus taken next, so a fill runs to the room's right edge
// first.
const Cell neighbourSteps[] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};

bool onPlane(int x, int y) {
    return x >= 0 && x < planeSize && y >= 0 && y < planeSize;
}

// A push onto a full stack is dropped rather than written past its end. An
// open plane stays well below the capacity with this push order.
void pushCell(int x, int y) {
    if (pendingCount == stackCapacity) return;
    pending[pendingCount++] = {static_cast<int8_t>(x), static_cast<int8_t>(y)};
}

void paintFillCell(int x, int y, uint16_t code) {
    mapPlane.cells[x][y] = code;
    setFillStyle(1, 0);
    gridBar(7 * x, 7 * y, 7 * x + 6, 7 * y + 6);
    drawGlyph(x, y, elementGlyph(mapElements, code));
    if (showObjects) drawGlyph(x, y, elementGlyph(objectElements, objectPlane.cells[x][y]));
}

} // namespace

void roomFillCommand(FillMode mode) {
    bool canFill = pointInRect(6, 6, 453, 453, mouseX, mouseY) && onPlane(cellX, cellY) &&
                   isFloorCode(mapPlane.cells[cellX][cellY]) && legendMode == LegendMode::map &&
                   isFloorCode(static_cast<uint16_t>(leftMapValue)) && showFloor &&
                   viewMode == viewAll;
    if (canFill) floodFill(cellX, cellY, leftMapValue, mode);
}

void floodFill(int x, int y, int16_t value, FillMode mode) {
    if (!onPlane(x, y)) return;
    uint16_t code = static_cast<uint16_t>(value);
    for (auto& column : visited)
        for (bool& flag : column) flag = false;
    pendingCount = 0;
    pushCell(x, y);
    while (pendingCount > 0) {
        Cell cell = pending[--pendingCount];
        int cx = cell.x, cy = cell.y;
        bool keep = mode == FillMode::SELECT && code != untouchedFloorCode &&
                    mapPlane.cells[cx][cy] == untouchedFloorCode;
        if (!keep) paintFillCell(cx, cy, code);
        visited[cx][cy] = true;
        for (const Cell& step : neighbourSteps) {
            int nx = cx + step.x, ny = cy + step.y;
            if (onPlane(nx, ny) && !visited[nx][ny] && isFloorCode(mapPlane.cells[nx][ny]))
                pushCell(nx, ny);
        }
    }
}

void clearLevel(int16_t value) {
    uint16_t code = static_cast<uint16_t>(value);
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            mapPlane.cells[x][y] = code;
            objectPlane.cells[x][y] = 0;
        }
    for (int i = 0; i < planeSize; ++i) {
        mapPlane.cells[i][0] = borderCode;
        mapPlane.cells[i][planeSize - 1] = borderCode;
        mapPlane.cells[0][i] = borderCode;
        mapPlane.cells[planeSize - 1][i] = borderCode;
    }
    showMapLegend();
    resetFilters();
    redrawMap();
}
