// Select mode, the selection and its commands, the move by dragging and the
// floating paste. The selection is a block of cells marked by a dotted ring;
// the map view puts the ring back whenever it redraws one of its cells.
// Pressing, dragging and floating run loops of their own until the button is
// let go or the area is placed, as the rubber band of painting does.

#include "editor/region_select.h"

#include <algorithm>
#include <string>

#include "editor/area_clipboard.h"
#include "editor/check_view.h"
#include "editor/dotted_ring.h"
#include "editor/editor.h"
#include "editor/floating_area.h"
#include "editor/map_view.h"
#include "editor/mouse_edit.h"
#include "editor/recovery.h"
#include "editor/statistics.h"
#include "editor/status_line.h"
#include "editor/undo_commands.h"
#include "platform/input.h"

namespace {

constexpr uint8_t escKey = 27;

bool selectMode = false;
bool hasSelection = false;
AreaRect selection{0, 0, 0, 0};

// The keys that transform the floating area.
struct FloatKey {
    char key;
    AreaTransform transform;
};
const FloatKey floatKeys[] = {
    {'H', AreaTransform::mirrorLeftRight}, {'h', AreaTransform::mirrorLeftRight},
    {'V', AreaTransform::mirrorTopBottom}, {'v', AreaTransform::mirrorTopBottom},
    {']', AreaTransform::turnClockwise},   {'[', AreaTransform::turnAnticlockwise},
};

bool inMapArea(int px, int py) {
    return pointInRect(6, 6, 453, 453, px, py);
}

int cellOfPixel(int pixel) {
    return std::clamp((pixel - 6) / 7, 0, planeSize - 1);
}

// "Select 12,3-20,9 (9x7)" for the block.
std::string selectText(const AreaRect& s) {
    return "Select " + std::to_string(s.left) + "," + std::to_string(s.top) + "-" +
           std::to_string(s.right) + "," + std::to_string(s.bottom) + " (" +
           std::to_string(s.right - s.left + 1) + "x" + std::to_string(s.bottom - s.top + 1) + ")";
}

// After an edit: the check view's findings and their count found again
// before the status line shows the count, the marks under the selection.
void refreshAfterEdit() {
    refreshCheckView(false);
    showSelection();
}

// The cell's status with the modes' texts, at once, while the pointer is on
// the map; off it the status line stays blank, as the command loop keeps it.
void refreshStatus() {
    if (!inMapArea(mouseX, mouseY)) return;
    cellX = static_cast<int16_t>(cellOfPixel(mouseX));
    cellY = static_cast<int16_t>(cellOfPixel(mouseY));
    showStatusLine();
    shownCellX = cellX;
    shownCellY = cellY;
}

void showSelectStatus() {
    std::string text;
    if (selectMode) text = hasSelection ? selectText(selection) : "Select: drag an area";
    setStatusMode(StatusMode::select, text);
    refreshStatus();
}

// While an area is dragged: where it would land.
void showMoveStatus() {
    AreaRect landing = floatBlock();
    clipToMap(landing);
    setStatusMode(StatusMode::select, selectText(landing));
    refreshStatus();
}

// The selection's ring taken off: the cells under it drawn again.
void hideSelection() {
    if (!hasSelection) return;
    hasSelection = false;
    forEachRingCell(selection, redrawViewCell);
}

void selectBlock(const AreaRect& block) {
    const AreaRect before = selection;
    const bool hadSelection = hasSelection;
    selection = block;
    hasSelection = true;
    // Cells of the old ring show the new ring, if any, as they are drawn again.
    if (hadSelection) forEachRingCell(before, redrawViewCell);
    drawDottedRing(selection);
}

void endSelectMode() {
    hideSelection();
    selectMode = false;
    showSelectStatus();
}

// Polls until the pointer is on another cell than (x, y) or no button is held.
void pollUntilCellChanges(int& x, int& y) {
    const int fromX = x, fromY = y;
    do {
        pollClampedToMap();
        x = cellOfPixel(mouseX);
        y = cellOfPixel(mouseY);
    } while (x == fromX && y == fromY && mouse.buttons != 0);
}

void stretchSelection(int sx, int sy) {
    selectBlock({sx, sy, sx, sy});
    showSelectStatus();
    int cx = sx, cy = sy;
    while (mouse.buttons != 0) {
        pollUntilCellChanges(cx, cy);
        selectBlock({std::min(sx, cx), std::min(sy, cy), std::max(sx, cx), std::max(sy, cy)});
        showSelectStatus();
    }
}

// The area grabbed at cell (gx, gy) floats with the pointer from the moment
// it leaves that cell, the cells it left already emptied, and the release
// places it; the selection is then the area where it landed.
void moveSelection(int gx, int gy) {
    int cx = gx, cy = gy;
    pollUntilCellChanges(cx, cy);
    if (cx == gx && cy == gy) return;
    beginEdit(EditKind::moveArea);
    static Area moving;
    const AreaRect from = selection;
    const int grabX = gx - from.left, grabY = gy - from.top;
    takeArea(from, moving);
    emptyBlock(from, emptyMapCode());
    hasSelection = false;
    for (int x = from.left; x <= from.right; ++x)
        for (int y = from.top; y <= from.bottom; ++y) redrawViewCell(x, y);
    startFloating(moving, cx - grabX, cy - grabY);
    showMoveStatus();
    while (mouse.buttons != 0) {
        pollUntilCellChanges(cx, cy);
        moveFloatTo(cx - grabX, cy - grabY);
        showMoveStatus();
    }
    selectBlock(placeFloat());
    finishEdit();
    refreshAfterEdit();
    showSelectStatus();
}

// The selection emptied as one edit of the given kind, copied first for a
// cut.
void editSelection(EditKind kind, bool copyFirst) {
    if (!selectMode || !hasSelection) return;
    if (copyFirst) copySelection();
    beginEdit(kind);
    emptyBlock(selection, emptyMapCode());
    finishEdit();
    for (int x = selection.left; x <= selection.right; ++x)
        for (int y = selection.top; y <= selection.bottom; ++y) redrawViewCell(x, y);
    drawStatistics();
    refreshAfterEdit();
    refreshStatus();
}

const FloatKey* floatKeyOf(uint8_t key) {
    for (const FloatKey& entry : floatKeys)
        if (static_cast<uint8_t>(entry.key) == key) return &entry;
    return nullptr;
}

enum class FloatEnd { floating, placed, dropped };

// One key while the area floats.
FloatEnd floatKey() {
    const uint8_t key = readKey();
    if (key == 0) {
        readKey(); // an extended key: ignored
        return FloatEnd::floating;
    }
    if (key == escKey) return FloatEnd::dropped;
    if (const FloatKey* entry = floatKeyOf(key)) transformFloat(entry->transform);
    return FloatEnd::floating;
}

// One poll while the area floats: it follows the pointer over the map; a
// left press there places it, a right press drops it.
FloatEnd floatPoll(bool& wasOnMap) {
    pollMouse();
    const bool onMap = inMapArea(mouseX, mouseY);
    if (onMap) {
        const int cx = cellOfPixel(mouseX), cy = cellOfPixel(mouseY);
        mouseHide();
        moveFloatTo(cx, cy);
        if (!wasOnMap || cx != shownCellX || cy != shownCellY) refreshStatus();
        mouseShow();
    } else if (wasOnMap) {
        mouseHide();
        clearStatusLine();
        mouseShow();
    }
    wasOnMap = onMap;
    if (mouse.buttons == 0) return FloatEnd::floating;
    if (mouse.buttons != 1) return FloatEnd::dropped;
    if (onMap) return FloatEnd::placed;
    // A left press off the map places nothing.
    waitButtonsReleased();
    return FloatEnd::floating;
}

} // namespace

bool selectModeOn() {
    return selectMode;
}

void toggleSelectMode() {
    if (selectMode) {
        endSelectMode();
        return;
    }
    selectMode = true;
    showSelectStatus();
}

void leaveSelectMode() {
    if (selectMode) endSelectMode();
}

void endSelectModeForLevelChange() {
    selectMode = false;
    hasSelection = false;
    setStatusMode(StatusMode::select, "");
}

void copySelection() {
    if (!selectMode || !hasSelection) return;
    takeArea(selection, areaClipboard);
    areaClipboardFull = true;
}

void cutSelection() {
    editSelection(EditKind::cutArea, true);
}

void deleteSelection() {
    editSelection(EditKind::deleteArea, false);
}

void pasteArea() {
    if (!areaClipboardFull) return;
    leaveSelectMode();
    startFloating(areaClipboard, cellX, cellY);
    setStatusMode(StatusMode::paste, "Paste: click to place");
    refreshStatus();
    bool wasOnMap = inMapArea(mouseX, mouseY);
    FloatEnd end = FloatEnd::floating;
    mouseShow();
    while (end == FloatEnd::floating) {
        // The planes do not change while the area floats: an edit made just
        // before (a cut) is written to the recovery file as from the loop.
        recoveryTick(false);
        end = floatPoll(wasOnMap);
        if (end == FloatEnd::floating && keyPressed()) {
            mouseHide();
            end = floatKey();
            mouseShow();
        }
    }
    mouseHide();
    if (end == FloatEnd::placed) {
        beginEdit(EditKind::pasteArea);
        placeFloat();
        finishEdit();
        drawStatistics();
        refreshAfterEdit();
    } else {
        dropFloat();
    }
    if (mouse.buttons != 0) waitButtonsReleased();
    setStatusMode(StatusMode::paste, "");
    refreshStatus();
}

void handleSelectPress() {
    const int sx = cellOfPixel(mouseX), sy = cellOfPixel(mouseY);
    if (mouse.buttons != 1) {
        hideSelection();
        showSelectStatus();
        // Let go anywhere, the press stays the map's, as a drag on it does.
        do pollClampedToMap();
        while (mouse.buttons != 0);
        return;
    }
    const bool inside = hasSelection && sx >= selection.left && sx <= selection.right &&
                        sy >= selection.top && sy <= selection.bottom;
    if (inside)
        moveSelection(sx, sy);
    else
        stretchSelection(sx, sy);
}

void drawSelectionInCell(int x, int y) {
    if (selectMode && hasSelection) drawDottedRingInCell(selection, x, y);
}

void showSelection() {
    if (selectMode && hasSelection) drawDottedRing(selection);
}
