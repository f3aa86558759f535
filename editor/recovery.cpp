// The recovery file as the editor keeps it: what it offers at start, what it
// writes while the user edits, and when.

#include "editor/recovery.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/status_line.h"
#include "editor/undo_history.h"
#include "editor/unsaved_mark.h"
#include "gamedata/map_set.h"
#include "gamedata/plane_codecs.h"
#include "gamedata/recovery_file.h"
#include "levelstore/level_store.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/process.h"

namespace {

// A change waits at most this long while input keeps coming.
constexpr uint64_t busyDelayMs = 500;
// A write that failed is tried again after this long.
constexpr uint64_t retryDelayMs = 1000;
constexpr int listedLevels = 6;

bool pending = false;      // an edit not yet in the file
uint64_t pendingSince = 0; // when it came
bool pendingBeforeSave = false;
uint64_t lastFailureAt = 0;
bool failed = false;        // the last write failed
bool failureToShow = false; // and the status line has not said so yet
std::string failureWords[2];
uint32_t sequence = 0;

bool sumsKnown = false;
GameFileSum headSum, mapSum;

// The file found at start, when the user took it.
bool recovering = false;
RecoveryContents offered;

void holdsEdits(bool held) {
    showSignalNote(held);
}

std::string levelList(const RecoveryContents& contents) {
    const size_t count = contents.levels.size();
    std::string text = count == 1 ? "level " : "levels ";
    const size_t listed = count > listedLevels ? listedLevels : count;
    for (size_t i = 0; i < listed; ++i) {
        if (i > 0) text += i + 1 == listed && count <= listedLevels ? " and " : ", ";
        text += std::to_string(contents.levels[i].level);
    }
    if (count > listedLevels) text += " and " + std::to_string(count - listedLevels) + " more";
    return text;
}

bool answerYes() {
    for (;;) {
        const uint8_t key = readKey();
        if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
            writeLine(std::string(1, static_cast<char>(key)));
            writeLine("");
            return key == 'Y' || key == 'y';
        }
        if (key == 0) readKey(); // the scan code of an extended key
    }
}

std::vector<uint8_t> blockBytes(const PlaneBlock& block) {
    return std::vector<uint8_t>(block.data, block.data + block.length);
}

std::vector<uint8_t> compressedBytes(const Plane& plane) {
    PlaneBlock block = compressPlane(plane, mapSetRunTag);
    std::vector<uint8_t> bytes = blockBytes(block);
    releaseBlock(block.data);
    return bytes;
}

std::string dosCodeDigits(int code) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", code);
    return digits;
}

void noteFailure(int code, const std::string& failedName) {
    lastFailureAt = steadyMilliseconds();
    if (failed) return;
    failed = true;
    failureToShow = true;
    failureWords[0] =
        "Error " + dosCodeDigits(code) +
        (failedName == "." ? " flushing the folder." : " writing " + failedName + ".");
    failureWords[1] = "Recovery file not written.";
}

// Writes every level edited since the last save; the level being edited from
// the working planes when they hold it.
void writeNow(bool workingPlanesLoaded) {
    RecoveryContents contents;
    contents.writtenAt = wallClockSeconds();
    contents.levelCount = levelCount;
    contents.currentLevel = currentLevel;
    contents.sumsKnown = sumsKnown;
    contents.headSum = headSum;
    contents.mapSum = mapSum;
    for (int level = 1; level <= levelCount; ++level) {
        const LevelRecord& record = levels[level];
        if (!record.editedSinceSave) continue;
        RecoveredLevel entry;
        entry.level = level;
        entry.name = record.name;
        if (workingPlanesLoaded && level == currentLevel) {
            entry.planes[0] = compressedBytes(mapPlane);
            entry.planes[1] = compressedBytes(objectPlane);
        } else if (levelHasEditCopy(level)) {
            entry.planes[0] = blockBytes(record.editCopy[0]);
            entry.planes[1] = blockBytes(record.editCopy[1]);
        } else if (record.planes[0].data && record.planes[1].data) {
            entry.planes[0] = blockBytes(record.planes[0]);
            entry.planes[1] = blockBytes(record.planes[1]);
        } else {
            continue;
        }
        contents.levels.push_back(std::move(entry));
    }
    pending = false;
    if (contents.levels.empty()) return;
    contents.sequence = sequence + 1;
    std::string failedName;
    if (int code = writeRecoveryFile(encodeRecovery(contents), failedName); code != 0) {
        pending = true;
        noteFailure(code, failedName);
        if (failedName == ".") holdsEdits(true); // in place, only not flushed
        return;
    }
    sequence = contents.sequence;
    failed = false;
    holdsEdits(true);
}

bool anyLevelEdited() {
    for (int level = 1; level <= levelCount; ++level)
        if (levels[level].editedSinceSave) return true;
    return false;
}

// While a prompt waits for a key, the user is idle.
void writeWhileKeyWaits() {
    if (pending && (!failed || steadyMilliseconds() - lastFailureAt >= retryDelayMs))
        writeNow(true);
}

} // namespace

void offerRecovery() {
    setSignalNote("Tilvane ended by signal ", std::string(": your unsaved edits are in ") +
                                                  recoveryFileName +
                                                  "; start Tilvane again to recover them.");
    // A temporary file a kill left is no one's: the file in place is whole.
    deleteRecoveryTempFile();
    const RecoveryRead read = readRecoveryFile(levelCount, offered);
    if (read == RecoveryRead::none) return;
    if (read == RecoveryRead::damaged || offered.levelCount != levelCount) {
        offered = RecoveryContents{};
        keepRecoveryFileAs(recoveryBadName);
        writeLine(std::string(recoveryFileName) + " could not be read; it is kept as " +
                  recoveryBadName + ".");
        return;
    }
    writeLine("Unsaved edits of " + levelList(offered) + " (from " +
              localMinuteText(offered.writtenAt) + ") were found.");
    GameFileSum head, map;
    if (!offered.sumsKnown || !sumGameFiles(head, map) || !(head == offered.headSum) ||
        !(map == offered.mapSum))
        writeLine("The map set has changed since: recovering replaces those levels.");
    // A signal while the question waits leaves the edits where they are.
    holdsEdits(true);
    for (;;) {
        writeText("Recover them (Y/N)? ");
        recovering = answerYes();
        if (recovering) return;
        if (keepRecoveryFileAs(recoveryOldName)) break;
        // Left in place, the file would be replaced by this run's edits: the
        // question comes again.
        const int code = lastFileError();
        writeLine("Error " + dosCodeDigits(code) + " renaming " + recoveryFileName + " to " +
                  recoveryOldName + ".");
    }
    holdsEdits(false);
    offered = RecoveryContents{};
}

void startRecovery() {
    sumsKnown = sumGameFiles(headSum, mapSum);
    setKeyWaitHook(writeWhileKeyWaits);
    if (!recovering) return;
    recovering = false;
    for (RecoveredLevel& level : offered.levels) {
        PlaneBlock blocks[2];
        for (int k = 0; k < 2; ++k) {
            const std::vector<uint8_t>& bytes = level.planes[k];
            blocks[k].length = static_cast<uint16_t>(bytes.size());
            blocks[k].data = allocateBlock(bytes.size());
            std::copy(bytes.begin(), bytes.end(), blocks[k].data);
        }
        replaceParkedLevel(level.level, level.name, blocks[0], blocks[1]);
        // A recovered level starts with nothing to undo.
        dropLevelHistory(level.level);
    }
    currentLevel = offered.currentLevel;
    sequence = offered.sequence;
    offered = RecoveryContents{};
    markSetUnsaved();
    holdsEdits(true);
}

void noteLevelEdit() {
    markLevelEdited(currentLevel);
    if (pending) return;
    pending = true;
    pendingSince = steadyMilliseconds();
}

void recoveryTick(bool idle) {
    const uint64_t now = steadyMilliseconds();
    // An idle loop writes at once, and while input keeps coming the write
    // waits a little; a write that failed waits before it is tried again
    // either way, so a full disk is not hammered at every pass.
    const bool retryDue = !failed || now - lastFailureAt >= retryDelayMs;
    const bool due = idle || now - pendingSince >= busyDelayMs;
    if (pending && due && retryDue) writeNow(true);
    // On an idle pass, so that the pass's own status line drawing does not
    // take the words away at once.
    if (failureToShow && idle) {
        failureToShow = false;
        mouseHide();
        showStatusMessage(failureWords[0], failureWords[1], 12);
        mouseShow();
    }
}

void writeRecoveryAtLevelChange() {
    if (anyLevelEdited()) writeNow(false);
}

void recoveryBeforeSave() {
    pendingBeforeSave = pending;
    pending = false;
}

void recoveryAfterSave(bool saved, int keepLevel) {
    if (!saved) {
        pending = pendingBeforeSave;
        return;
    }
    forgetSavedEdits(keepLevel);
    sumsKnown = sumGameFiles(headSum, mapSum);
    holdsEdits(recoveryFileInPlace());
    pending = keepLevel != 0;
    pendingSince = steadyMilliseconds();
}

void dropRecovery() {
    pending = false;
    holdsEdits(false);
    deleteRecoveryFiles();
}
