// The level store: planes, compressed blocks and the level directory; the
// swap space where every level but the loaded one is parked; and loading a
// level into the two working planes and storing it back.

#pragma once

#include <cstdint>
#include <string>

constexpr int planeSize = 64;

// 64x64 codes, cell [x][y] (x the column, y the row), stored column by column:
// the byte layout of floor files too.
struct Plane {
    uint16_t cells[planeSize][planeSize];
};

extern Plane mapPlane;    // plane 0: walls, doors, floor codes
extern Plane objectPlane; // plane 1: objects

// One plane in compressed form, as stored in the map file.
struct PlaneBlock {
    uint16_t length = 0;
    uint8_t* data = nullptr;
};

struct LevelRecord {
    PlaneBlock planes[3];
    uint16_t width = 0;
    uint16_t height = 0;
    std::string name; // 16 bytes as read, zero bytes included
    // The swap file could not be created: the blocks stay in memory as the
    // level's only copy until it is read back.
    bool heldInMemory = false;
};

constexpr int maxLevels = 60;
extern LevelRecord levels[maxLevels + 1]; // numbered from 1
extern int levelCount;
extern int currentLevel;

extern std::string swapDir; // drive letter as typed, then ":\virodor.dir"

void promptSwapDrive();
std::string swapFileName(int level);
void writeSwapFile(int level);
// Gives false when the level's swap file could not be opened and its blocks
// are not in memory either; nothing is read then.
bool readSwapFile(int level);
void releaseLevelBlocks(int level);
void showFloorWriteError();
void purgeSwapSpace();

void loadLevel(int level);
void storeLevel(int level);

// The bytes the level store holds in memory: its compressed blocks now in
// memory and its fixed planes (working and clipboard).
uint32_t levelStoreBytesHeld();
