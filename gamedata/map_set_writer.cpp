// Map set writer: both game files rebuilt from the swap files, front to back
// with no seek: per level its three blocks, then its header and "!ID!"; the
// head file gets the 0xABCD tag and every header's position.
//
// The new files are written under names of their own in the game folder and
// put in place of the old ones only once both are complete and on the disk.
// A full disk or any other failure part-way therefore leaves "maphead" and
// "gamemaps" as they were; only the swap files of the levels already written
// are gone, as they are after a save that succeeds.

#include <string>

#include "gamedata/map_set.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

constexpr int nameBytes = 16;
constexpr int levelHeaderBytes = 38;
constexpr uint16_t runTag = 0xABCD;
constexpr int missingSwapFileCode = 2;

// The file's own name with the extension "$$$": where its new content goes.
std::string pendingName(const std::string& name) {
    return ".\\" + name.substr(0, name.rfind('.')) + ".$$$";
}

void put16(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value & 0xFF);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

FileHandle createOrFail(const std::string& path) {
    FileHandle file;
    if (!tryCreateFile(path, file)) runtimeError(lastFileError());
    return file;
}

// The header of a level whose blocks start at `start`: a renamed level's
// shorter name is filled up with zero bytes, a longer one is cut.
void buildHeader(const LevelRecord& record, uint32_t start, uint8_t* header) {
    uint32_t planeStart = start;
    for (int k = 0; k < 3; ++k) {
        put32(header + 4 * k, planeStart);
        put16(header + 12 + 2 * k, record.planes[k].length);
        planeStart += record.planes[k].length;
    }
    put16(header + 18, record.width);
    put16(header + 20, record.height);
    for (int i = 0; i < nameBytes; ++i)
        header[22 + i] = i < static_cast<int>(record.name.size())
                             ? static_cast<uint8_t>(record.name[static_cast<size_t>(i)])
                             : 0;
}

// No swap file and no blocks in memory: writing on would drop the level from
// the set, so the old files stay and the run ends.
[[noreturn]] void abandonSave(int level, FileHandle& head, FileHandle& map) {
    writeLine("");
    writeLine("Swap file of level " + std::to_string(level) +
              " is missing: the map set was not saved");
    closeFile(map);
    closeFile(head);
    deleteFile(pendingName(gameMapFileName));
    deleteFile(pendingName(gameHeadFileName));
    runtimeError(missingSwapFileCode);
}

} // namespace

void writeMapSet() {
    FileHandle head = createOrFail(pendingName(gameHeadFileName));
    FileHandle map = createOrFail(pendingName(gameMapFileName));
    uint8_t tag[2];
    put16(tag, runTag);
    writeBytes(head, tag, sizeof tag);
    writeBytes(map, "TED5v1.0", 8);

    uint32_t position = 8;
    for (int level = 1; level <= levelCount; ++level) {
        writeText(".");
        if (!readSwapFile(level)) abandonSave(level, head, map);
        const LevelRecord& record = levels[level];
        const uint32_t start = position;
        for (const PlaneBlock& block : record.planes) {
            writeBytes(map, block.data, block.length);
            position += block.length;
        }
        uint8_t offset[4];
        put32(offset, position);
        writeBytes(head, offset, sizeof offset);

        uint8_t header[levelHeaderBytes];
        buildHeader(record, start, header);
        writeBytes(map, header, sizeof header);
        writeBytes(map, "!ID!", 4);
        position += levelHeaderBytes + 4;
        releaseLevelBlocks(level);
    }
    syncAndClose(map);
    syncAndClose(head);
    renameFile(pendingName(gameMapFileName), ".\\" + gameMapFileName);
    renameFile(pendingName(gameHeadFileName), ".\\" + gameHeadFileName);
}
