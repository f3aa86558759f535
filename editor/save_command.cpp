// Ctrl+S, the save that stays in the editor. The current level is stored,
// the set written from the swap space through the map set writer, and the
// level loaded again; the writer leaves the swap files where they are, so
// every other level stays parked as it was. The working planes are put back
// as the user left them after the reload, so the picture, the statistics and
// the undo history go on matching them whatever became of the level's swap
// file. What the save did stays on the status line's place until the pointer
// moves to another cell or leaves the map area.

#include "editor/save_command.h"

#include <algorithm>
#include <string>

#include "editor/editor.h"
#include "editor/map_view.h"
#include "editor/recovery.h"
#include "editor/status_line.h"
#include "editor/undo_history.h"
#include "editor/unsaved_mark.h"
#include "gamedata/map_set.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/input.h"

namespace {

// The levels whose swap file was gone or changed when the writer took them:
// the save has their last saved state, and the user is told once it is over.
bool lostDuringSave[maxLevels + 1];
// Both working planes as they were when the key came.
Plane mapBeforeSave, objectsBeforeSave;

void noteLostSwapFile(int level) {
    lostDuringSave[level] = true;
    // The level is now its last saved state, which its edits did not start
    // from; the level being edited gets its working planes back.
    if (level != currentLevel) dropLevelHistory(level);
}

const LevelRecord* takeLevelQuietly(int level, int& dosCode) {
    return takeParkedLevel(level, dosCode, noteLostSwapFile);
}

void showSaveProgress(int level) {
    showStatusMessage("Saving level " + std::to_string(level) + " of " + std::to_string(levelCount),
                      "", 15);
    // A look at the keyboard lets the window show the line; a key waits.
    keyPressed();
}

} // namespace

void saveCommand() {
    mapBeforeSave = mapPlane;
    objectsBeforeSave = objectPlane;
    std::fill(std::begin(lostDuringSave), std::end(lostDuringSave), false);
    storeLevel(currentLevel);
    // A swap file that could not be written, or not read back, leaves
    // "Error writing floor file." over the map.
    bool mapCovered = levels[currentLevel].heldInMemory;
    recoveryBeforeSave();
    const SaveOutcome outcome =
        writeMapSet({takeLevelQuietly, returnParkedLevel, showSaveProgress, true});
    // Taken before the reload's file operations make the host's reason another.
    const std::string why =
        outcome.failedStep == SaveStep::none ? std::string() : saveFailureReason(outcome);
    if (!loadLevel(currentLevel)) mapCovered = true;
    mapPlane = mapBeforeSave;
    objectPlane = objectsBeforeSave;
    if (mapCovered) {
        clearMapArea();
        redrawMap();
    }
    for (int level = 1; level <= levelCount; ++level)
        if (lostDuringSave[level]) showLostSwapFile(level);

    const bool saved = outcome.failedStep == SaveStep::none || outcome.committed;
    // A current level whose swap file went astray was saved from its copy in
    // memory, stored just before; without edits, as last saved, which is
    // what the working planes hold then too.
    const bool lostEdits = lostDuringSave[currentLevel] && !levelHasEditCopy(currentLevel) &&
                           levels[currentLevel].editedSinceSave;
    recoveryAfterSave(saved, lostEdits ? currentLevel : 0);
    if (saved && !lostEdits) markSetSaved();
    if (outcome.failedStep == SaveStep::none)
        showStatusMessage("Saved the map set to",
                          gameMapFileName + " and " + gameHeadFileName + ".", 15);
    else {
        showStatusMessage(saveFailureText(outcome, 0), saveFailureText(outcome, 1), 12);
        writeErrorLine(why);
    }
}
