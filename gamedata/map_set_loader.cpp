// The map set in memory: positioned reads of the head file's offsets, the
// level headers and the blocks, each one tested against the file's size
// before it is made.

#include "gamedata/map_set_loader.h"

#include <string>

#include "gamedata/map_set.h"
#include "gamedata/plane_codecs.h"
#include "platform/files.h"
#include "platform/plain_files.h"
#include "platform/process.h"

LevelPlacement levelPlacements[maxLevels + 1];
MapSetFiles mapSetFiles;

namespace {

// Reads `count` bytes at `offset` when they lie within the file of `size` bytes.
bool readWithin(FileHandle file, uint64_t size, uint64_t offset, uint8_t* buffer, size_t count) {
    // The sum is 64-bit, so a 32-bit offset near its top cannot wrap round and pass. A read that
    // ends exactly at the end is allowed: 42 bytes at offset 100 fit a file of 142 bytes but not
    // one of 141.
    if (offset + count > size) return false;
    if (count == 0) return true;
    seekFile(file, static_cast<uint32_t>(offset));
    return readUpTo(file, buffer, count) == count;
}

void readLevelInMemory(FileHandle head, FileHandle map, int level) {
    LevelPlacement& place = levelPlacements[level];
    LevelRecord& record = levels[level];
    // Cleared first, so that each early return below leaves the later flags false.
    place = LevelPlacement{};
    // Must come before the record is reset, which would drop the pointers to the old blocks.
    releaseLevelBlocks(level);
    record = LevelRecord{};

    uint8_t offset[levelOffsetBytes];
    place.offsetRead =
        readWithin(head, mapSetFiles.headBytes, levelOffsetPosition(level), offset, sizeof offset);
    if (!place.offsetRead) return;
    place.headerOffset = littleEndian32(offset);

    uint8_t bytes[levelHeaderBytes];
    place.headerRead =
        readWithin(map, mapSetFiles.mapBytes, place.headerOffset, bytes, sizeof bytes);
    if (!place.headerRead) return;
    place.header = parseLevelHeader(bytes);
    // Sets the planes' lengths, which the loop below takes from the record.
    takeLevelHeader(place.header, record);

    for (int k = 0; k < 3; ++k) {
        PlaneBlock& block = record.planes[k];
        // Tested before allocating, so a block outside the file costs no memory; the level's other
        // planes are still tried.
        if (place.header.planeStart[k] + uint64_t{block.length} > mapSetFiles.mapBytes) continue;
        block.data = allocateBlock(block.length);
        place.blockRead[k] = readWithin(map, mapSetFiles.mapBytes, place.header.planeStart[k],
                                        block.data, block.length);
        if (!place.blockRead[k]) releaseBlock(block.data);
    }
}

} // namespace

MapSetLoad loadMapSetIntoMemory() {
    FileHandle head, map;
    if (!tryOpenFile(".\\" + gameHeadFileName, false, head)) return MapSetLoad::headNotOpened;
    if (!tryOpenFile(".\\" + gameMapFileName, false, map)) {
        closeFile(head);
        return MapSetLoad::mapNotOpened;
    }
    // Reset only once both files are open: a failed open leaves the set loaded earlier as it was.
    mapSetFiles = MapSetFiles{};
    mapSetFiles.headBytes = fileSize(head);
    mapSetFiles.mapBytes = fileSize(map);
    uint8_t tag[headTagBytes];
    if (readWithin(head, mapSetFiles.headBytes, 0, tag, sizeof tag))
        mapSetFiles.headTag = littleEndian16(tag);
    mapSetRunTag = mapSetFiles.headBytes >= sizeof tag ? mapSetFiles.headTag : gameRunTag;
    readWithin(map, mapSetFiles.mapBytes, 0, mapSetFiles.signature, sizeof mapSetFiles.signature);

    // A level that cannot be read does not stop the rest, and the result is still `loaded`;
    // levelFullyRead tells which levels are complete.
    for (int level = 1; level <= levelCount; ++level) readLevelInMemory(head, map, level);
    closeFile(map);
    closeFile(head);
    return MapSetLoad::loaded;
}

// The offset needs no test of its own, since headerRead is set only after the offset was read.
bool levelFullyRead(int level) {
    const LevelPlacement& place = levelPlacements[level];
    return place.headerRead && place.blockRead[0] && place.blockRead[1] && place.blockRead[2];
}

void releaseMapSetInMemory() {
    for (int level = 1; level <= levelCount; ++level) releaseLevelBlocks(level);
}
