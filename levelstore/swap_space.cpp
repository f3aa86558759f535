// The level directory and the swap space: the drive prompt, the swap folder,
// and every level's three compressed blocks parked in a swap file of their
// own ("SWAPFILE.L" and the level number) while another level is edited.
//
// A level is never lost to the swap space: a swap file that cannot be
// written whole leaves the blocks in memory, an edited level's blocks are
// kept in memory as well until the set is saved, and the directory keeps a
// checksum of every parked block, so that a swap file that is gone or has
// changed is noticed and the level restored from memory, or when it has no
// edit, read again from the game's map file. A swap folder found gone is made
// again.

#include <algorithm>
#include <string>
#include <vector>

#include "gamedata/checksum.h"
#include "gamedata/map_set.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/ownership.h"
#include "platform/process.h"

Plane mapPlane;
Plane objectPlane;
LevelRecord levels[maxLevels + 1];
int levelCount = 0;
int currentLevel = 1;
std::string swapDir;

namespace {

bool isLetter(uint8_t key) {
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

// Every name a swap file can have: what the swap folder may hold.
std::vector<std::string> swapFileNames() {
    std::vector<std::string> names;
    for (int level = 1; level <= maxLevels; ++level)
        names.push_back("SWAPFILE.L" + std::to_string(level));
    return names;
}

// The level's blocks read back from its swap file into new blocks, checked
// against the checksums taken when it was parked. Gives 0 when they came
// whole; -1 when the file is missing, short or different; else a DOS code.
int readParkedBlocks(int level) {
    LevelRecord& record = levels[level];
    FileHandle file;
    if (!tryOpenFile(swapFileName(level), false, file))
        return lastFileError() == dosError::fileNotFound ? -1 : lastFileError();
    for (PlaneBlock& block : record.planes) block.data = allocateBlock(block.length);
    int result = 0;
    for (int k = 0; k < 3 && result == 0; ++k) {
        const PlaneBlock& block = record.planes[k];
        if (!tryReadAll(file, block.data, block.length))
            result = lastFileError() == dosError::shortRead ? -1 : lastFileError();
        else if (crc32(block.data, block.length) != record.parkedChecksum[k])
            result = -1;
    }
    tryCloseFile(file); // everything needed has been read and checked
    if (result != 0) releaseLevelBlocks(level);
    return result;
}

// The level's edits back from its copy in memory into new blocks.
bool restoreFromEditCopy(int level) {
    LevelRecord& record = levels[level];
    if (!record.editCopy[0].data) return false;
    for (int k = 0; k < 3; ++k) {
        const PlaneBlock& copy = record.editCopy[k];
        record.planes[k].length = copy.length;
        record.planes[k].data = allocateBlock(copy.length);
        std::copy(copy.data, copy.data + copy.length, record.planes[k].data);
    }
    return true;
}

void releaseEditCopy(LevelRecord& record) {
    for (int k = 2; k >= 0; --k) {
        releaseBlock(record.editCopy[k].data);
        record.editCopy[k].length = 0;
    }
}

// Creates the swap file; a swap folder that has gone is made again first.
bool createSwapFile(int level, FileHandle& file) {
    if (tryCreateFile(swapFileName(level), file)) return true;
    const int code = lastFileError();
    if ((code != dosError::fileNotFound && code != dosError::pathNotFound) || lookUpEntry(swapDir))
        return false;
    return makeDirectory(swapDir) == 0 && tryCreateFile(swapFileName(level), file);
}

} // namespace

void promptSwapDrive() {
    for (;;) {
        writeLine("");
        writeText("Enter letter of drive to use for temporary storage of map files: ");
        uint8_t key;
        for (;;) {
            key = readKey();
            if (isLetter(key)) break;
            if (key == 0) readKey(); // the scan code of an extended key
        }
        const std::string letter(1, static_cast<char>(key));
        writeLine(letter);
        swapDir = letter + ":\\virodor.dir";
        const RunFolderResult made =
            makeRunFolder(swapDir, letter + ":\\virodor.own", swapFileNames());
        if (made.staleRemoved)
            writeLine("Removed " + swapDir +
                      ", left behind by an editor that is no longer running.");
        writeLine("");
        if (made.code == 0) return;
        if (made.code == dosError::pathNotFound) {
            writeLine("***  INVALID PATH  ***");
            writeErrorLine(made.reason);
        } else if (made.code == dosError::accessDenied) {
            writeLine("***  Error creating directory  ***");
            writeErrorLine(made.reason);
            writeLine("");
            writeLine("Make sure the directory " + swapDir + " (" + hostPath(swapDir) +
                      ") does not exist on the specified drive,");
            writeLine("and make sure there is sufficient free space on the drive, then try again.");
            if (made.ownerProcess == 0) endProgram(0);
            // Another editor's swap space: everything of it stays as it is.
            writeLine("Another Tilvane (process " + std::to_string(made.ownerProcess) +
                      ") is using " + swapDir + ": choose another drive letter.");
        } else {
            writeLine("***  Error creating directory, please try again  ***");
            writeErrorLine(made.reason);
        }
    }
}

std::string swapFileName(int level) {
    return swapDir + "\\SWAPFILE.L" + std::to_string(level);
}

void showFloorWriteError() {
    outTextAt(6, 56, "Error writing floor file.");
}

void releaseLevelBlocks(int level) {
    for (int k = 2; k >= 0; --k) {
        releaseBlock(levels[level].planes[k].data);
        levels[level].planes[k].data = nullptr;
    }
}

void writeSwapFile(int level) {
    LevelRecord& record = levels[level];
    FileHandle file;
    bool parked = createSwapFile(level, file);
    if (parked) {
        for (const PlaneBlock& block : record.planes)
            parked = parked && tryWriteAll(file, block.data, block.length);
        parked = tryCloseFile(file) && parked;
        // A part-written file must not pass for the level.
        if (!parked) tryDeleteFile(swapFileName(level));
    }
    if (!parked) {
        showFloorWriteError();
        record.heldInMemory = true;
        return;
    }
    for (int k = 0; k < 3; ++k)
        record.parkedChecksum[k] = crc32(record.planes[k].data, record.planes[k].length);
    record.heldInMemory = false;
    releaseLevelBlocks(level);
}

bool readSwapFile(int level, int* ioError) {
    LevelRecord& record = levels[level];
    if (ioError) *ioError = 0;
    if (record.heldInMemory) {
        record.heldInMemory = false;
        return true;
    }
    const bool missing = !lookUpEntry(swapFileName(level));
    const int result = readParkedBlocks(level);
    if (ioError) *ioError = result > 0 ? result : 0;
    if (result != 0) {
        if (missing || result > 0) showFloorWriteError();
        return false;
    }
    // A swap file that stays is written over when the level is parked again.
    tryDeleteFile(swapFileName(level));
    return true;
}

const LevelRecord* takeParkedLevel(int level, int& dosCode, void (*lost)(int level)) {
    LevelRecord& record = levels[level];
    dosCode = 0;
    if (record.heldInMemory) return &record;
    const int result = readParkedBlocks(level);
    if (result == 0) return &record;
    if (result > 0) {
        dosCode = result;
        return nullptr;
    }
    if (!restoreFromEditCopy(level)) {
        if (int code = readLevelFromMapSet(level, record); code != 0) {
            dosCode = code;
            return nullptr;
        }
    }
    record.heldInMemory = true;
    if (lost) lost(level);
    return &record;
}

void returnParkedLevel(int level) {
    if (!levels[level].heldInMemory) releaseLevelBlocks(level);
}

void purgeSwapSpace(bool setWasSaved) {
    if (!setWasSaved) writeText("Purging swap space ");
    for (int level = 1; level <= levelCount; ++level) {
        if (!setWasSaved) writeText(".");
        if (lookUpEntry(swapFileName(level))) deleteFile(swapFileName(level));
    }
    std::string why;
    const int code = removeRunFolder(swapDir, &why);
    if (code == runFolderHoldsOthers) {
        endHalfWrittenLine();
        writeLine("Left " + swapDir + " (" + hostPath(swapDir) +
                  "): it holds files Tilvane did not make.");
    } else if (code != 0) {
        runtimeErrorBecause(code, why);
    }
}

bool restoreLostLevel(int level) {
    return restoreFromEditCopy(level);
}

void markLevelEdited(int level) {
    levels[level].editedSinceSave = true;
}

void forgetSavedEdits(int keepLevel) {
    for (int level = 1; level <= levelCount; ++level) {
        if (level == keepLevel) continue;
        levels[level].editedSinceSave = false;
        releaseEditCopy(levels[level]);
    }
}

bool levelHasEditCopy(int level) {
    return levels[level].editCopy[0].data != nullptr;
}

void keepEditCopy(int level) {
    LevelRecord& record = levels[level];
    if (!record.editedSinceSave) return;
    releaseEditCopy(record);
    for (int k = 0; k < 3; ++k) {
        const PlaneBlock& block = record.planes[k];
        record.editCopy[k].length = block.length;
        record.editCopy[k].data = allocateBlock(block.length);
        std::copy(block.data, block.data + block.length, record.editCopy[k].data);
    }
}

void replaceParkedLevel(int level, const std::string& name, PlaneBlock map, PlaneBlock objects) {
    LevelRecord& record = levels[level];
    if (!record.heldInMemory && !readSwapFile(level) && readLevelFromMapSet(level, record) != 0) {
        // Without its third plane the level cannot be parked: it keeps what it had.
        releaseBlock(map.data);
        releaseBlock(objects.data);
        return;
    }
    releaseBlock(record.planes[0].data);
    releaseBlock(record.planes[1].data);
    record.planes[0] = map;
    record.planes[1] = objects;
    record.name = name;
    record.editedSinceSave = true;
    keepEditCopy(level);
    writeSwapFile(level);
}
