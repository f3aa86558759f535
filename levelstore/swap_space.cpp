// The level directory and the swap space: the drive prompt, the swap folder,
// and every level's three compressed blocks parked in a swap file of their
// own ("SWAPFILE.L" and the level number) while another level is edited.

#include <string>

#include "editor/editor.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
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
        writeLine(std::string(1, static_cast<char>(key)));
        swapDir = std::string(1, static_cast<char>(key)) + ":\\virodor.dir";
        int result = makeDirectory(swapDir);
        writeLine("");
        if (result == 0) return;
        if (result == dosError::pathNotFound) {
            writeLine("***  INVALID PATH  ***");
        } else if (result == dosError::accessDenied) {
            writeLine("***  Error creating directory  ***");
            writeLine("");
            writeLine("Make sure the directory " + swapDir + " (" + hostPath(swapDir) +
                      ") does not exist on the specified drive,");
            writeLine("and make sure there is sufficient free space on the drive, then try again.");
            endProgram(0);
        } else {
            writeLine("***  Error creating directory, please try again  ***");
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
    if (!tryCreateFile(swapFileName(level), file)) {
        // The blocks stay in memory as the level's only copy.
        showFloorWriteError();
        record.heldInMemory = true;
        return;
    }
    for (const PlaneBlock& block : record.planes) writeBytes(file, block.data, block.length);
    closeFile(file);
    record.heldInMemory = false;
    releaseLevelBlocks(level);
}

bool readSwapFile(int level) {
    LevelRecord& record = levels[level];
    if (record.heldInMemory) {
        record.heldInMemory = false;
        return true;
    }
    FileHandle file;
    if (!tryOpenFile(swapFileName(level), false, file)) {
        showFloorWriteError();
        return false;
    }
    for (PlaneBlock& block : record.planes) block.data = allocateBlock(block.length);
    for (PlaneBlock& block : record.planes) readBytes(file, block.data, block.length);
    closeFile(file);
    deleteFile(swapFileName(level));
    return true;
}

void purgeSwapSpace() {
    if (saveChoice != 'Y') {
        writeText("Purging swap space ");
        for (int level = 1; level <= levelCount; ++level) {
            writeText(".");
            if (lookUpEntry(swapFileName(level))) deleteFile(swapFileName(level));
        }
    }
    removeDirectory(swapDir);
}
