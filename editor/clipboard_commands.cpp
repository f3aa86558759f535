// The M, E, T, R and W commands: what they draw around the clipboard's plane
// operations and the floor files of the level store. R always ends with the
// help summary redrawn; W leaves the panel as it was.

#include "editor/clipboard_commands.h"

#include "editor/editor.h"
#include "editor/map_view.h"
#include "editor/prompts.h"
#include "editor/statistics.h"
#include "editor/status_line.h"
#include "levelstore/clipboard.h"
#include "levelstore/level_store.h"
#include "platform/display.h"

namespace {

void waitForAnyKey() {
    outTextAt(6, 76, "Press any key to continue . . .");
    waitForKey();
}

} // namespace

void readFloorFrom(const std::string& name) {
    if (name != "ABORT") {
        setColour(15);
        if (readFloorPlanes(name))
            outTextAt(6, 56, "Floor file read.  Use \"E\" or \"T\" command to insert.");
        else
            showFloorReadError();
        waitForAnyKey();
    }
    drawHelpSummary();
    clearMapArea();
    redrawMap();
}

void writeFloorTo(const std::string& name) {
    if (name != "ABORT") {
        setColour(15);
        if (writeFloorPlanes(name))
            outTextAt(6, 56, "Floor file written.");
        else
            showFloorWriteError();
        waitForAnyKey();
    }
    clearMapArea();
    redrawMap();
}

void readFloorFile() {
    readFloorFrom(promptFileName());
}

void writeFloorFile() {
    writeFloorTo(promptFileName());
}

void memorizeCommand() {
    clipboardFull = true;
    memorizeLevel();
    if (!statsVisible) drawHelpSummary();
    showStatusMessage("Level " + std::to_string(currentLevel) + " memorized",
                      "E: exchange  T: transfer");
}

void exchangeCommand() {
    if (!clipboardFull) return;
    exchangeLevel();
    redrawMap();
}

void transferCommand() {
    if (!clipboardFull) return;
    transferLevel();
    redrawMap();
}

void readFloorCommand() {
    statsVisible = false;
    clearStatusLine();
    showStatusMessage("Reading Floor File");
    readFloorFile();
    clearStatusLine();
}

void writeFloorCommand() {
    clearStatusLine();
    showStatusMessage("Writing Floor File");
    writeFloorFile();
    clearStatusLine();
}
