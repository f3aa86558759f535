// The byte layout of the game's two map files, shared by every reader of
// them: where a level's offset lies in the head file, and what the 42 bytes
// of a level header hold. Fields are read byte by byte, little-endian.

#pragma once

#include <cstdint>

#include "levelstore/level_store.h"

constexpr int headTagBytes = 2;
constexpr int levelOffsetBytes = 4;
constexpr int levelHeaderBytes = 42;
constexpr int levelNameBytes = 16;
constexpr int mapSignatureBytes = 8;

// A level header as it stands in the map file.
struct LevelHeader {
    uint32_t planeStart[3];
    uint16_t planeLength[3];
    uint16_t width;
    uint16_t height;
    uint8_t name[levelNameBytes];
    uint8_t marker[4]; // "!ID!" when written by the game's tools; nothing checks it
};

uint16_t littleEndian16(const uint8_t* bytes);
uint32_t littleEndian32(const uint8_t* bytes);

// Where level n's offset (counted from 1) lies in the head file.
uint32_t levelOffsetPosition(int level);
LevelHeader parseLevelHeader(const uint8_t bytes[levelHeaderBytes]);
// The header's lengths, size and all 16 name bytes into the record; the
// record's blocks are left as they are.
void takeLevelHeader(const LevelHeader& header, LevelRecord& record);
