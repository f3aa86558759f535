// The byte layout of the game's map files: head file offsets and level
// headers.

#include "gamedata/map_set_format.h"

#include <cstring>

// Turns raw bytes of the head and map files into numbers and level headers, and copies a header
// into a level record.
uint16_t littleEndian16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t littleEndian32(const uint8_t* bytes) {
    // Widened before shifting, as a top byte of 0x80 or more would otherwise reach the sign bit of
    // an int.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Levels count from 1: level 1 lies at byte 2, level 3 at byte 10.
uint32_t levelOffsetPosition(int level) {
    return headTagBytes + levelOffsetBytes * static_cast<uint32_t>(level - 1);
}

LevelHeader parseLevelHeader(const uint8_t bytes[levelHeaderBytes]) {
    LevelHeader header;
    for (int k = 0; k < 3; ++k) {
        // Starts lie at bytes 0, 4 and 8, lengths at 12, 14 and 16.
        header.planeStart[k] = littleEndian32(bytes + 4 * k);
        header.planeLength[k] = littleEndian16(bytes + 12 + 2 * k);
    }
    header.width = littleEndian16(bytes + 18);
    header.height = littleEndian16(bytes + 20);
    std::memcpy(header.name, bytes + 22, levelNameBytes);
    std::memcpy(header.marker, bytes + 38, sizeof header.marker);
    return header;
}

void takeLevelHeader(const LevelHeader& header, LevelRecord& record) {
    for (int k = 0; k < 3; ++k) record.planes[k].length = header.planeLength[k];
    record.width = header.width;
    record.height = header.height;
    // The explicit length keeps zero bytes within the name.
    record.name.assign(reinterpret_cast<const char*>(header.name), levelNameBytes);
}
