// Map set reader: every level of the game's map file is parked in its swap
// file. The head file gives each level's header; the header gives the plane
// blocks, which go to the swap file exactly as they are. Only the bytes
// needed are read, by position, and one level's blocks at a time are held.

#include <string>

#include "editor/editor.h"
#include "editor/prompts.h"
#include "gamedata/map_set.h"
#include "gamedata/map_set_format.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// Opens a game file for reading and writing, or ends the run: a file that
// cannot be written counts as one that cannot be opened.
FileHandle openGameFile(const std::string& name) {
    FileHandle file;
    if (!tryOpenFile(".\\" + name, true, file)) {
        writeLine("Error opening " + name);
        closeGraphics();
        endProgram(1);
    }
    return file;
}

void showProgress(int level) {
    if (debugMode()) {
        showHeapReport(static_cast<uint16_t>(level));
        return;
    }
    clearMapArea();
    setColour(15);
    outTextAt(6, 6, "Reading map level " + std::to_string(level) + " --- Please be patient");
}

uint32_t levelOffset(FileHandle head, int level) {
    uint8_t bytes[levelOffsetBytes];
    seekFile(head, levelOffsetPosition(level));
    readBytes(head, bytes, sizeof bytes);
    return littleEndian32(bytes);
}

// Reads the level's header into its record and its three blocks into memory.
void readLevel(FileHandle map, uint32_t offset, LevelRecord& record) {
    uint8_t bytes[levelHeaderBytes];
    seekFile(map, offset);
    readBytes(map, bytes, sizeof bytes);
    const LevelHeader header = parseLevelHeader(bytes);
    takeLevelHeader(header, record);

    for (PlaneBlock& block : record.planes) block.data = allocateBlock(block.length);
    for (int k = 0; k < 3; ++k) {
        seekFile(map, header.planeStart[k]);
        readBytes(map, record.planes[k].data, record.planes[k].length);
    }
}

} // namespace

void readMapSet() {
    FileHandle head = openGameFile(gameHeadFileName);
    FileHandle map = openGameFile(gameMapFileName);
    for (int level = 1; level <= levelCount; ++level) {
        showProgress(level);
        readLevel(map, levelOffset(head, level), levels[level]);
        writeSwapFile(level);
    }
    closeFile(map);
    closeFile(head);
}
