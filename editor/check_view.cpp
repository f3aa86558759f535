// The check view: the findings of the loaded level kept with a copy of the
// planes they came from, so that they are found again once per change
// whatever command made it; the cells they name as a grid of marks; and the
// finding Tab last went to.

#include "editor/check_view.h"

#include <cstring>

#include "editor/editor.h"
#include "editor/map_view.h"
#include "editor/mouse_edit.h"
#include "editor/status_line.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/input.h"

bool checkViewOn = false;

namespace {

constexpr int markColour = 12;

std::vector<Finding> findings;
// The planes the findings came from.
Plane checkedMap, checkedObjects;
bool marked[planeSize][planeSize];
// The finding Tab last went to; -1 before the first.
int findingIndex = -1;

bool planesChecked() {
    return std::memcmp(&checkedMap, &mapPlane, sizeof(Plane)) == 0 &&
           std::memcmp(&checkedObjects, &objectPlane, sizeof(Plane)) == 0;
}

void findAgain() {
    checkedMap = mapPlane;
    checkedObjects = objectPlane;
    findings.clear();
    checkEngineRules(currentLevel, mapPlane, objectPlane, findings);
    std::memset(marked, 0, sizeof marked);
    for (const Finding& finding : findings)
        for (const Cell& cell : finding.cells) marked[cell.x][cell.y] = true;
    findingIndex = -1;
}

std::string countOf(int n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string countText() {
    int problems = 0, notes = 0;
    for (const Finding& finding : findings) (finding.note ? notes : problems) += 1;
    return checkCountText(problems, notes);
}

void drawEveryMark() {
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) drawCheckMark(x, y);
}

bool pointerOnMap() {
    return pointInRect(6, 6, 453, 453, mouseX, mouseY);
}

// The cell's status with the view's line, or the view's line alone while the
// pointer is off the map.
void showViewStatus() {
    if (pointerOnMap())
        showStatusLine();
    else if (checkViewOn)
        showStatusMessage(statusModeText(StatusMode::checks));
    else
        clearStatusLine();
}

void goToFinding(int step) {
    if (!checkViewOn) return;
    const int count = static_cast<int>(findings.size());
    if (count == 0) {
        showStatusMessage(checkCountText(0, 0));
        return;
    }
    findingIndex = findingIndex < 0 ? (step > 0 ? 0 : count - 1)
                                    : ((findingIndex + step) % count + count) % count;
    const Finding& finding = findings[static_cast<size_t>(findingIndex)];
    std::string where;
    if (!finding.cells.empty()) {
        const Cell first = finding.cells.front();
        where = "at " + std::to_string(first.x) + "," + std::to_string(first.y) + ": ";
        const int px = 7 * first.x + 9, py = 7 * first.y + 9;
        // The status line then belongs to the finding until the pointer leaves its cell.
        if (movePointerTo(px, py)) {
            mouseX = lastMouseX = static_cast<int16_t>(px);
            mouseY = lastMouseY = static_cast<int16_t>(py);
            cellX = shownCellX = static_cast<int16_t>(first.x);
            cellY = shownCellY = static_cast<int16_t>(first.y);
        }
    }
    showStatusMessage(finding.title, where + finding.effect);
}

} // namespace

std::string checkCountText(int problems, int notes) {
    if (problems == 0 && notes == 0) return "No problems";
    std::string text = problems ? countOf(problems, "problem") : "No problems";
    if (notes) text += ", " + countOf(notes, "note");
    const std::string hint = ": Tab for next";
    return text.size() + hint.size() <= statusLineWidth ? text + hint : text + ": Tab";
}

const std::vector<Finding>& checkViewFindings() {
    return findings;
}

void toggleCheckView() {
    if (checkViewOn) {
        checkViewOn = false;
        setStatusMode(StatusMode::checks, "");
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y)
                if (marked[x][y]) redrawViewCell(x, y);
        findings.clear();
    } else {
        checkViewOn = true;
        findAgain();
        setStatusMode(StatusMode::checks, countText());
        drawEveryMark();
    }
    showViewStatus();
}

void showNextFinding() {
    goToFinding(+1);
}

void showPreviousFinding() {
    goToFinding(-1);
}

void endCheckView() {
    checkViewOn = false;
    setStatusMode(StatusMode::checks, "");
    findings.clear();
    std::memset(marked, 0, sizeof marked);
    findingIndex = -1;
}

bool refreshCheckView(bool cellsDrawn) {
    if (!checkViewOn) return false;
    const bool changed = !planesChecked();
    if (!changed && !cellsDrawn) return false;
    mouseHide();
    bool textChanged = false;
    if (changed) {
        bool markedBefore[planeSize][planeSize];
        std::memcpy(markedBefore, marked, sizeof marked);
        const std::string textBefore = statusModeText(StatusMode::checks);
        findAgain();
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y)
                if (markedBefore[x][y] && !marked[x][y]) redrawViewCell(x, y);
        setStatusMode(StatusMode::checks, countText());
        textChanged = statusModeText(StatusMode::checks) != textBefore;
    }
    drawEveryMark();
    mouseShow();
    return textChanged;
}

void drawCheckMark(int x, int y) {
    if (!checkViewOn || !marked[x][y]) return;
    // Every other pixel of the cell's outer ring: a solid ring is a glyph.
    const int px = 7 * x + 6, py = 7 * y + 6;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            if ((i == 0 || i == 6 || j == 0 || j == 6) && (i + j) % 2 == 0)
                putPixel(px + i, py + j, markColour);
}
