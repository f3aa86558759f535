// The editor's main sequence: startup on the console, the editor screen, the
// map set parked in the swap space, then the level loop with the command loop
// inside it, and at the end the save, the purge and the closing notice. A
// save that fails brings the user back to the editor with every edit kept.

#include "editor/editor.h"

#include <string>

#include "editor/check_view.h"
#include "editor/clipboard_commands.h"
#include "editor/legend.h"
#include "editor/legend_find.h"
#include "editor/level_goto.h"
#include "editor/map_view.h"
#include "editor/mouse_edit.h"
#include "editor/outline_mode.h"
#include "editor/own_keys_page.h"
#include "editor/play_command.h"
#include "editor/prompts.h"
#include "editor/recovery.h"
#include "editor/region_select.h"
#include "editor/room_fill.h"
#include "editor/save_command.h"
#include "editor/statistics.h"
#include "editor/status_line.h"
#include "editor/undo_commands.h"
#include "editor/unsaved_mark.h"
#include "gamedata/element_tables.h"
#include "gamedata/map_set.h"
#include "levelstore/clipboard.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/process.h"

bool quitRequested = false;
char saveChoice = ' ';
MouseState mouse;
int16_t mouseX, mouseY;
int16_t lastMouseX, lastMouseY;
int16_t cellX, cellY;
int16_t shownCellX = -1, shownCellY = -1; // no status line drawn yet

namespace {

// The command loop ends after the extended Up or Down key.
bool levelStepped = false;
// The two lines that tell of a failed save, for the status line once the
// editor is back; empty otherwise.
std::string saveFailureWords[2];

void stepLevel(int step) {
    storeLevel(currentLevel);
    endSelectModeForLevelChange();
    currentLevel += step;
    resetFilters();
    levelStepped = true;
}

void updateStatusArea();

// The status line drawn again for the pointer where it is now, after a
// command that used its place and may have polled the mouse meanwhile: the
// next pass compares with this position.
void refreshStatusArea() {
    shownCellX = shownCellY = -1;
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    updateStatusArea();
}

void goToLevelCommand() {
    const int level = askLevelNumber();
    if (level != 0 && level != currentLevel)
        stepLevel(level - currentLevel);
    else
        refreshStatusArea();
}

void quitCommand() {
    clearStatusLine();
    promptSave();
    if (saveChoice == 'X') {
        clearMapArea();
        redrawMap();
        return;
    }
    quitRequested = true;
    storeLevel(currentLevel);
}

void fullHelpCommand() {
    clearStatusLine();
    showFullHelp();
}

void ownKeysCommand() {
    clearStatusLine();
    showOwnKeysPage();
}

void heapReportCommand() {
    if (!debugMode()) return;
    clearStatusLine();
    showHeapReport(99);
    redrawMap();
}

void levelNameCommand() {
    clearStatusLine();
    std::string nameBefore = levels[currentLevel].name;
    promptLevelName();
    if (levels[currentLevel].name != nameBefore) markSetEdited();
}

void clearCommand() {
    clearLevel(legendMode == LegendMode::map ? leftMapValue : 108);
}

void switchLegendCommand() {
    if (legendMode == LegendMode::map)
        showObjectLegend();
    else
        showMapLegend();
}

struct ExtendedKey {
    uint8_t code;
    void (*action)();
};
const ExtendedKey extendedKeys[] = {
    {scanCode::up, [] { stepLevel(+1); }},
    {scanCode::down, [] { stepLevel(-1); }},
    {scanCode::left,
     [] {
         activeButton = MouseButton::left;
         showButtonValue();
     }},
    {scanCode::right,
     [] {
         activeButton = MouseButton::right;
         showButtonValue();
     }},
    {scanCode::pageUp, scrollLegendUp},
    {scanCode::pageDown, scrollLegendDown},
    {scanCode::f1, fullHelpCommand},
    {scanCode::f8, stepSkillCommand},
    {scanCode::f9, playLevelCommand},
    {static_cast<uint8_t>(scanCode::shiftF1 + 8), playFromPointerCommand}, // Shift+F9
    {scanCode::f4, toggleCheckView},
    {scanCode::shiftTab, showPreviousFinding},
    {scanCode::f2, ownKeysCommand},
    {scanCode::f10, heapReportCommand},
    {scanCode::altZ,
     [] { recordEdit(EditKind::roomFill, [] { roomFillCommand(FillMode::ALL); }); }},
    {scanCode::del, deleteSelection},
};

struct NormalKey {
    const char* keys; // the characters that give the command
    void (*action)(uint8_t key);
};
const NormalKey normalKeys[] = {
    {"123456#$%", [](uint8_t key) { selectCategories(static_cast<char>(key)); }},
    {"Aa", [](uint8_t) { showAllObjects(); }},
    {"Cc", [](uint8_t) { recordEdit(EditKind::clear, clearCommand); }},
    {"Ee", [](uint8_t) { recordEdit(EditKind::exchange, exchangeCommand); }},
    {"Ff", [](uint8_t) { toggleFloor(); }},
    {"Mm", [](uint8_t) { memorizeCommand(); }},
    {"Nn", [](uint8_t) { levelNameCommand(); }},
    {"Oo", [](uint8_t) { toggleObjects(); }},
    {"Qq", [](uint8_t) { quitCommand(); }},
    {"Rr", [](uint8_t) { readFloorCommand(); }},
    {"Ss", [](uint8_t) { toggleStatsHelp(); }},
    {"Tt", [](uint8_t) { recordEdit(EditKind::transfer, transferCommand); }},
    {"Ww", [](uint8_t) { writeFloorCommand(); }},
    {"Zz",
     [](uint8_t) { recordEdit(EditKind::roomFill, [] { roomFillCommand(FillMode::SELECT); }); }},
    {" ", [](uint8_t) { switchLegendCommand(); }},
    {"\x1a", [](uint8_t) { undoCommand(); }}, // Ctrl+Z
    {"\x19", [](uint8_t) { redoCommand(); }}, // Ctrl+Y
    {"\x13", [](uint8_t) { saveCommand(); }}, // Ctrl+S
    {"/",
     [](uint8_t) {
         findInLegend();
         refreshStatusArea();
     }},
    {"Gg", [](uint8_t) { goToLevelCommand(); }},
    {"Uu",
     [](uint8_t) {
         toggleOutlineMode();
         refreshStatusArea();
     }},
    {"\t", [](uint8_t) { showNextFinding(); }},
    {"Bb", [](uint8_t) { toggleSelectMode(); }},
    {"\x1b", [](uint8_t) { leaveSelectMode(); }}, // Esc
    {"\x03", [](uint8_t) { copySelection(); }},   // Ctrl+C
    {"\x18", [](uint8_t) { cutSelection(); }},    // Ctrl+X
    {"\x16", [](uint8_t) { pasteArea(); }},       // Ctrl+V
};

void dispatchKey() {
    uint8_t code = readKey();
    if (code == 0) {
        code = readKey();
        for (const ExtendedKey& key : extendedKeys)
            if (key.code == code) key.action();
        return;
    }
    for (const NormalKey& key : normalKeys)
        if (std::string_view(key.keys).find(static_cast<char>(code)) != std::string_view::npos)
            key.action(code);
}

struct ButtonZone {
    int x1, y1, x2, y2;
    void (*action)();
};
// Tested in this order, each with the pointer where the press left it.
const ButtonZone buttonZones[] = {
    {464, 355, 506, 378, showMapLegend},
    {509, 355, 546, 378, showObjectLegend},
    {549, 355, 576, 378, scrollLegendUp},
    {579, 355, 637, 378, scrollLegendDown},
};

bool inMapArea(int x, int y) {
    return pointInRect(6, 6, 453, 453, x, y);
}

// The pointer's place while the start's hint of F2 stands on the status line;
// the hint goes when the pointer first moves from there.
bool ownKeysHintShown = false;
int16_t hintMouseX, hintMouseY;

void showOwnKeysHint() {
    mouseHide();
    showStatusMessage("F2: Tilvane's own keys");
    mouseShow();
    const MouseState pointer = pointerNow();
    ownKeysHintShown = true;
    hintMouseX = pointer.x;
    hintMouseY = pointer.y;
}

void handleButtons() {
    if (inMapArea(mouseX, mouseY) && selectModeOn()) {
        mouseHide();
        handleSelectPress();
        mouseShow();
        drawStatistics();
    } else if (inMapArea(mouseX, mouseY)) {
        mouseHide();
        // The whole press is one edit: a rectangle, a stroke or a replace-all.
        const EditKind rectangleKind = outlineMode ? EditKind::outline : EditKind::rectangle;
        beginEdit(legendMode == LegendMode::map ? rectangleKind : EditKind::stroke);
        do {
            handleMapPress(mouseX, mouseY);
            pollMouse();
        } while (inMapArea(mouseX, mouseY) && mouse.buttons != 0);
        finishEdit();
        mouseShow();
        drawStatistics();
        // The count on the status line's first line follows the edit.
        if (refreshCheckView(true)) shownCellX = -1;
    }
    for (const ButtonZone& zone : buttonZones)
        if (pointInRect(zone.x1, zone.y1, zone.x2, zone.y2, mouseX, mouseY)) zone.action();
}

void updateStatusArea() {
    if (ownKeysHintShown) {
        if (mouseX == hintMouseX && mouseY == hintMouseY) return;
        ownKeysHintShown = false;
    }
    if (inMapArea(mouseX, mouseY)) {
        cellX = static_cast<int16_t>((mouseX - 6) / 7);
        cellY = static_cast<int16_t>((mouseY - 6) / 7);
        if (cellX != shownCellX || cellY != shownCellY) {
            showStatusLine();
            shownCellX = cellX;
            shownCellY = cellY;
        }
    } else {
        mouseHide();
        clearStatusLine();
        mouseShow();
    }
}

// One pass of the command loop; gives false when the loop ends.
bool commandPass() {
    pollMouse();
    watchGame();
    const bool idle =
        mouseX == lastMouseX && mouseY == lastMouseY && !keyPressed() && mouse.buttons == 0;
    recoveryTick(idle);
    if (idle) return true;
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    if (mouse.buttons != 0) handleButtons();
    if (pointInRect(464, 2, 637, 350, mouseX, mouseY)) pickFromLegend();
    updateStatusArea();
    levelStepped = false;
    if (keyPressed()) {
        mouseHide();
        // Closing the window is the quit command, once the keys typed before it are done.
        if (takeWindowClose())
            quitCommand();
        else
            dispatchKey();
        // A message the command left stays; the cell's status gets the new count.
        if (refreshCheckView(false) && statusLineShowsCell()) refreshStatusArea();
        // A command that draws cells itself (the room fill), or the check
        // view's marks, may have drawn over the selection's ring.
        if (!quitRequested) showSelection();
        mouseShow();
    }
    return !quitRequested && !levelStepped;
}

// Frames, button row and legend as the legend state says.
void drawScreenFrame() {
    blankScreen();
    clearMapArea();
    setFillStyle(1, 0);
    fillBar(465, 2, 637, 352);
    fillBar(465, 355, 637, 378);
    drawFrames(7);
    setColour(15);
    outTextAt(469, 364, " MAP  OBJ  UP  DOWN");
    drawLegend(legendTop, 25);
    unblankScreen();
}

void buildScreen() {
    legendTop = 0;
    legendMode = LegendMode::map;
    activeButton = MouseButton::left;
    leftMapValue = rightMapValue = static_cast<int16_t>(mapLegend[0]);
    leftObjectValue = rightObjectValue = static_cast<int16_t>(objectLegend[0]);
    drawScreenFrame();
}

// An edited level's swap file is restored from its copy in memory; any
// other level's is read again from the map file.
std::string lostSwapFileText(int level, int line) {
    const std::string n = std::to_string(level);
    if (levelHasEditCopy(level))
        return line == 0 ? "Swap file of level " + n + " was missing or changed:"
                         : "its edits were restored from memory.";
    return line == 0 ? "Swap file of level " + n + " is missing or changed:"
                     : "level " + n + " is read again from " + gameMapFileName + ".";
}

void enterLevel() {
    mouseHide();
    const bool whole = loadLevel(currentLevel);
    endCheckView();
    // A level read again from the map file is no longer what its edits made.
    if (!whole) dropLevelHistory(currentLevel);
    visitLevelHistory(currentLevel);
    clearMapArea();
    setFillStyle(1, 0);
    fillBar(0, 458, 460, 480);
    showLevelName();
    redrawMap();
    showButtonValue();
    if (!whole) showLostSwapFile(currentLevel);
    lastMouseX = 0;
    lastMouseY = 0;
    mouseShow();
}

void reportLostSwapFileOnConsole(int level) {
    dropLevelHistory(level);
    endHalfWrittenLine();
    writeLine(lostSwapFileText(level, 0) + " " + lostSwapFileText(level, 1));
}

const LevelRecord* takeLevelForSave(int level, int& dosCode) {
    return takeParkedLevel(level, dosCode, reportLostSwapFileOnConsole);
}

void writeProgressDot(int) {
    writeText(".");
}

// The save failed: the console says so, and the editor comes back as at a
// level entry, with the same words on the status line and the save answer
// reset, so the user can free space and save again, or quit without saving.
void returnAfterFailedSave(const SaveOutcome& outcome) {
    saveFailureWords[0] = saveFailureText(outcome, 0);
    saveFailureWords[1] = saveFailureText(outcome, 1);
    endHalfWrittenLine();
    writeLine(saveFailureWords[0] + " " + saveFailureWords[1]);
    writeErrorLine(saveFailureReason(outcome));
    saveChoice = ' ';
    quitRequested = false;
    initGraphics();
    mouseHide();
    resetFilters();
    drawScreenFrame();
    mouseShow();
}

// After the level entry that follows a failed save: the panel the user had,
// and the failure's words on the status line, kept there until the pointer
// moves or a key comes.
void showSaveFailure() {
    mouseHide();
    if (statsVisible)
        drawStatistics();
    else
        drawHelpSummary();
    showStatusMessage(saveFailureWords[0], saveFailureWords[1], 12);
    saveFailureWords[0].clear();
    saveFailureWords[1].clear();
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    mouseShow();
}

// The end of the run; returns only when the save failed.
void exitSequence() {
    closeGraphics();
    if (saveChoice == 'Y') {
        writeText("Writing map file ");
        recoveryBeforeSave();
        const SaveOutcome outcome = writeMapSetFromSwapSpace();
        const bool saved = outcome.failedStep == SaveStep::none || outcome.committed;
        recoveryAfterSave(saved, 0);
        if (saved) markSetSaved();
        if (outcome.failedStep != SaveStep::none) {
            returnAfterFailedSave(outcome);
            return;
        }
    }
    // The user dropped the edits.
    if (saveChoice != 'Y') dropRecovery();
    purgeSwapSpace(saveChoice == 'Y');
    writeLine("");
    clearScreen();
    writeLine(std::string("Tilvane ") + programVersion +
              " - the map set editor for Spear of Destiny");
    endProgram(0);
}

} // namespace

std::string saveFailureReason(const SaveOutcome& outcome) {
    return outcome.failedStep == SaveStep::takeLevel
               ? fullHostPath(swapFileName(outcome.level)) + ": " + lastFileErrorReason()
               : outcome.reason;
}

void showLostSwapFile(int level) {
    clearMapArea();
    setColour(15);
    outTextAt(6, 56, lostSwapFileText(level, 0));
    outTextAt(6, 66, lostSwapFileText(level, 1));
    outTextAt(6, 76, "Press any key to continue . . .");
    waitForKey();
    clearMapArea();
    redrawMap();
}

bool debugMode() {
    return upperCase(commandArgument(3)) == "DEBUG";
}

void showReadingProgress(int level) {
    if (debugMode()) {
        showHeapReport(static_cast<uint16_t>(level));
        return;
    }
    clearMapArea();
    setColour(15);
    outTextAt(6, 6, "Reading map level " + std::to_string(level) + " --- Please be patient");
}

SaveOutcome writeMapSetFromSwapSpace() {
    return writeMapSet({takeLevelForSave, returnParkedLevel, writeProgressDot, true});
}

void runEditor() {
    clearScreen();
    startUp();
    offerRecovery();
    startPlaying();
    initGraphics();
    mouseReset();
    showObjects = true;
    showFloor = true;
    statsVisible = false;
    clipboardFull = false;
    resetFilters();
    buildScreen();
    drawHelpSummary();
    readMapSet(showReadingProgress);
    currentLevel = 1;
    startRecovery();
    quitRequested = false;
    // The wheel over the legend scrolls it as PgUp and PgDn do.
    setWheelKeys(464, 2, 637, 350, scanCode::pageUp, scanCode::pageDown);
    mouseShow();

    for (bool first = true;; first = false) {
        enterLevel();
        if (first) showOwnKeysHint();
        if (!saveFailureWords[0].empty()) showSaveFailure();
        while (commandPass()) {}
        if (currentLevel == 0) currentLevel = levelCount;
        if (currentLevel == levelCount + 1) currentLevel = 1;
        if (quitRequested)
            exitSequence();
        else
            writeRecoveryAtLevelChange();
    }
}

void promptSave() {
    saveChoice = ' ';
    clearMapArea();
    drawFrames(12);
    setColour(14);
    outTextAt(6, 6, "Save the current levels to disk? (Y/N) ");
    outTextAt(6, 26, "(Hit ESC to return to the editor)  ");
    while (saveChoice == ' ') {
        uint8_t key = waitForKey();
        // Closing the window asks this question: here it changes nothing.
        if (key == 27 && takeWindowClose()) continue;
        if (key == 'Y' || key == 'y')
            saveChoice = 'Y';
        else if (key == 'N' || key == 'n')
            saveChoice = 'N';
        else if (key == 27)
            saveChoice = 'X';
    }
}

void clearMapArea() {
    setFillStyle(1, 0);
    fillBar(6, 6, 454, 454);
}

bool pointInRect(int x1, int y1, int x2, int y2, int px, int py) {
    return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

void pollMouse() {
    mouse = mouseStatus();
    mouseX = mouse.x;
    mouseY = mouse.y;
}

void waitButtonsReleased() {
    do pollMouse();
    while (mouse.buttons != 0);
}
