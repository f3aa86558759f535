// Editing by mouse. A press on a cell, with the Shift, Ctrl and Alt keys held
// at that moment, paints it, picks its code into a button value, restricts the
// view to its code or replaces every cell of its code. In map mode a held
// press then stretches a rubber-band rectangle that is previewed on screen and
// written to the plane only at the release (in outline mode only its border
// cells are previewed and painted); in object mode the command loop
// calls again on every poll, so objects are painted freehand. The status line
// names the map and object element of the cell under the pointer.

#include "editor/mouse_edit.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/editor.h"
#include "editor/glyphs.h"
#include "editor/legend.h"
#include "editor/map_view.h"
#include "editor/outline_mode.h"
#include "editor/status_line.h"
#include "editor/undo_history.h"
#include "gamedata/element_tables.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/input.h"

namespace {

constexpr uint8_t shiftBits = leftShiftBit | rightShiftBit;
constexpr uint8_t modifierBits = shiftBits | ctrlBit | altBit;

// Cells of the rubber band, both corners included.
struct CellRect {
    int left, top, right, bottom;
};

// Only exactly the left button counts as left; right, both or a third button
// count as the right one.
bool leftButtonPressed() {
    return mouse.buttons == 1;
}

Plane& editedPlane() {
    return legendMode == LegendMode::map ? mapPlane : objectPlane;
}

int16_t pressedButtonValue() {
    if (legendMode == LegendMode::map) return leftButtonPressed() ? leftMapValue : rightMapValue;
    return leftButtonPressed() ? leftObjectValue : rightObjectValue;
}

int cellOfPixel(int pixel) {
    return std::clamp((pixel - 6) / 7, 0, planeSize - 1);
}

void replaceAllOfCode(int x, int y) {
    renameEdit(EditKind::replaceAll);
    Plane& plane = editedPlane();
    // The old code is compared as a signed value, so a code of 32768 or more
    // matches no cell, not even the one clicked.
    int oldCode = static_cast<int16_t>(plane.cells[x][y]);
    uint16_t newCode = static_cast<uint16_t>(pressedButtonValue());
    for (auto& column : plane.cells)
        for (uint16_t& cell : column)
            if (cell == oldCode) cell = newCode;
    redrawMap();
}

void showOnlyCodeOf(int x, int y) {
    bool filteredBefore = viewMode != viewAll;
    if (legendMode == LegendMode::map) {
        uint16_t code = mapPlane.cells[x][y];
        highlightCode = static_cast<int16_t>(code);
        viewMode = isFloorCode(code) ? viewFloorCode : viewMapCode;
    } else {
        viewMode = viewObjectCode;
        highlightCode = static_cast<int16_t>(objectPlane.cells[x][y]);
    }
    bool nothingToFilter =
        (viewMode == viewFloorCode && !showFloor) || (viewMode == viewObjectCode && !showObjects);
    if (nothingToFilter) {
        viewMode = viewAll;
        // A filtered picture would otherwise stay on screen under the normal view.
        if (filteredBefore) redrawMap();
    } else {
        redrawMap();
    }
    waitButtonsReleased();
}

void pickCodeOf(int x, int y) {
    int16_t code = static_cast<int16_t>(editedPlane().cells[x][y]);
    bool left = leftButtonPressed();
    activeButton = left ? MouseButton::left : MouseButton::right;
    if (legendMode == LegendMode::map)
        (left ? leftMapValue : rightMapValue) = code;
    else
        (left ? leftObjectValue : rightObjectValue) = code;
    showButtonValue();
}

void clearCells(const CellRect& r) {
    setFillStyle(1, 0);
    gridBar(7 * r.left, 7 * r.top, 7 * r.right + 6, 7 * r.bottom + 6);
}

void restoreStrip(const CellRect& strip) {
    clearCells(strip);
    for (int y = strip.top; y <= strip.bottom; ++y)
        for (int x = strip.left; x <= strip.right; ++x) redrawCell(x, y);
}

// What the old rectangle covered outside the new one goes back to the codes
// still in the plane.
void restoreOutside(const CellRect& o, const CellRect& r) {
    if (o.right > r.right) restoreStrip({r.right, o.top, o.right, o.bottom});
    if (o.left < r.left) restoreStrip({o.left, o.top, r.left, o.bottom});
    if (o.bottom > r.bottom) restoreStrip({o.left, r.bottom, o.right, o.bottom});
    if (o.top < r.top) restoreStrip({o.left, o.top, o.right, r.top});
}

// The four sides of an outlined rectangle, the cells it painted, go back to
// the codes still in the plane; its inside was never drawn over.
void restoreBorder(const CellRect& o) {
    restoreStrip({o.left, o.top, o.right, o.top});
    restoreStrip({o.left, o.bottom, o.right, o.bottom});
    restoreStrip({o.left, o.top, o.left, o.bottom});
    restoreStrip({o.right, o.top, o.right, o.bottom});
}

bool cellPainted(const CellRect& r, int x, int y) {
    return paintsCell(r.left, r.top, r.right, r.bottom, x, y);
}

// The cells the release will paint, drawn with the code; in outline mode the
// cells inside keep showing what they hold.
void previewRect(const CellRect& r, uint16_t code) {
    if (!outlineMode) clearCells(r);
    bool drawCode = showFloor || !isFloorCode(code);
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            if (!cellPainted(r, x, y)) continue;
            if (outlineMode) clearCells({x, y, x, y});
            if (drawCode) drawGlyph(x, y, elementGlyph(mapElements, code));
            if (showObjects) drawGlyph(x, y, elementGlyph(objectElements, objectPlane.cells[x][y]));
        }
}

void stretchRubberBand(int sx, int sy, uint16_t code) {
    CellRect r{sx, sy, sx, sy};
    int cx = sx, cy = sy;
    while (mouse.buttons != 0) {
        int previousX = cx, previousY = cy;
        do {
            pollClampedToMap();
            cx = cellOfPixel(mouseX);
            cy = cellOfPixel(mouseY);
        } while (cx == previousX && cy == previousY && mouse.buttons != 0);
        CellRect o = r;
        r = {std::min(sx, cx), std::min(sy, cy), std::max(sx, cx), std::max(sy, cy)};
        if (outlineMode)
            restoreBorder(o);
        else
            restoreOutside(o, r);
        previewRect(r, code);
    }
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (cellPainted(r, x, y)) mapPlane.cells[x][y] = code;
}

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%2d", value);
    return text;
}

} // namespace

// A poll whose position is kept inside the map area, in the shared state too.
void pollClampedToMap() {
    pollMouse();
    mouse.x = std::clamp<int16_t>(mouse.x, 6, 453);
    mouse.y = std::clamp<int16_t>(mouse.y, 6, 453);
    mouseX = mouse.x;
    mouseY = mouse.y;
}

void editCell(int x, int y) {
    uint8_t mods = shiftState();
    bool ctrl = mods & ctrlBit, alt = mods & altBit;
    if (ctrl && alt && viewMode == viewAll)
        replaceAllOfCode(x, y);
    else if (ctrl)
        showOnlyCodeOf(x, y);
    else if (mods & shiftBits)
        pickCodeOf(x, y);
    else if ((mods & modifierBits) == 0 && viewMode == viewAll)
        editedPlane().cells[x][y] = static_cast<uint16_t>(pressedButtonValue());
}

void handleMapPress(int px, int py) {
    int sx = cellOfPixel(px), sy = cellOfPixel(py);
    editCell(sx, sy);
    if (viewMode != viewAll) return;
    uint16_t code = mapPlane.cells[sx][sy];
    clearCells({sx, sy, sx, sy});
    redrawCell(sx, sy);
    if (legendMode == LegendMode::object) return;
    stretchRubberBand(sx, sy, code);
}

void showStatusLine() {
    if (cellX < 0 || cellX >= planeSize || cellY < 0 || cellY >= planeSize) return;
    std::string mapText = "(" + twoDigits(cellX) + "," + twoDigits(cellY) +
                          ") MAP: " + elementName(mapElements, mapPlane.cells[cellX][cellY]);
    showCellStatus(mapText,
                   "        OBJ: " + elementName(objectElements, objectPlane.cells[cellX][cellY]));
}
