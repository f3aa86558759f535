// The map set in memory, for the tools that work on a whole set without the
// swap space: every level's header and its three blocks read from the game
// files, opened read-only, into the level directory. Only the bytes the head
// file and the headers point at are read, and only where they lie within the
// files: an offset, a header or a block that lies outside is recorded in the
// level's placement and not read, so no byte of the files can lead a read
// past an end or an allocation past 65535 bytes a block.

#pragma once

#include <cstdint>

#include "gamedata/map_set_format.h"
#include "levelstore/level_store.h"

struct LevelPlacement {
    bool offsetRead = false; // the head file is long enough to hold the offset
    uint32_t headerOffset = 0;
    bool headerRead = false; // the header's 42 bytes lie within the map file
    LevelHeader header{};
    bool blockRead[3] = {}; // the block lies within the map file and is in memory
};

struct MapSetFiles {
    uint64_t headBytes = 0;
    uint64_t mapBytes = 0;
    uint16_t headTag = 0;                      // when the head file has 2 bytes
    uint8_t signature[mapSignatureBytes] = {}; // when the map file has 8
};

extern LevelPlacement levelPlacements[maxLevels + 1]; // numbered from 1
extern MapSetFiles mapSetFiles;

enum class MapSetLoad { loaded, headNotOpened, mapNotOpened };

// Levels 1..`levelCount` of the files named by `gameHeadFileName` and
// `gameMapFileName` into `levels` and `levelPlacements`, and the head file's
// run tag into mapSetRunTag (gameRunTag when the file is too short to hold
// one).
MapSetLoad loadMapSetIntoMemory();
// The header and all three blocks of the level are in memory.
bool levelFullyRead(int level);
void releaseMapSetInMemory();
