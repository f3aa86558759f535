// Map set reader: every level of the game's map file is parked in its swap
// file. The head file gives each level's header; the header gives the plane
// blocks, which go to the swap file exactly as they are. Only the bytes
// needed are read, by position, and one level's blocks at a time are held.

#include <string>

#include "editor/editor.h"
#include "editor/prompts.h"
#include "gamedata/map_set.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

constexpr int levelHeaderBytes = 42;
constexpr int nameBytes = 16;

uint16_t word16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t word32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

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
    uint8_t bytes[4];
    seekFile(head, 2 + 4 * static_cast<uint32_t>(level - 1));
    readBytes(head, bytes, sizeof bytes);
    return word32(bytes);
}

// Reads the level's header into its record and its three blocks into memory.
void readLevel(FileHandle map, uint32_t offset, LevelRecord& record) {
    uint8_t header[levelHeaderBytes];
    seekFile(map, offset);
    readBytes(map, header, sizeof header);
    uint32_t planeStart[3];
    for (int k = 0; k < 3; ++k) {
        planeStart[k] = word32(header + 4 * k);
        record.planes[k].length = word16(header + 12 + 2 * k);
    }
    record.width = word16(header + 18);
    record.height = word16(header + 20);
    record.name.assign(reinterpret_cast<const char*>(header + 22), nameBytes);
    // Bytes 38..41 hold the marker "!ID!", which nothing checks.

    for (PlaneBlock& block : record.planes) block.data = allocateBlock(block.length);
    for (int k = 0; k < 3; ++k) {
        seekFile(map, planeStart[k]);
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
