// Map set builder for tests: blocks as bytes, the sample specification of 21
// levels, and head and map files in any layout.

#include "support/map_set_builder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/random.h"

namespace {

void putWord(std::string& out, uint16_t word) {
    out += static_cast<char>(word & 0xFF);
    out += static_cast<char>(word >> 8);
}

// Writes the low byte first, as putWord does: 0x01020304 goes out as 04 03 02 01, whatever the
// byte order of the machine.
void putLong(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The header is always 42 bytes: three plane offsets (12), three block lengths (6), width and
// height (4), the name (16) and the mark (4). writeMapSetFiles counts on that size when it places
// blocks after a header. A block's length goes out as one word, so blocks must stay within 65535
// bytes.
std::string headerBytes(const LevelSpec& level, const uint32_t starts[3]) {
    std::string out;
    for (int k = 0; k < 3; ++k) putLong(out, starts[k]);
    for (const std::string& block : level.blocks) putWord(out, static_cast<uint16_t>(block.size()));
    putWord(out, level.width);
    putWord(out, level.height);
    // A name of 16 characters or more fills the field with no zero at its end; a shorter one is
    // padded with zeros.
    std::string name = level.name.substr(0, 16);
    name.resize(16, '\0');
    return out + name + "!ID!";
}

} // namespace

std::string blockBytes(const PlaneBlock& block) {
    return std::string(reinterpret_cast<const char*>(block.data), block.length);
}

// The block returned owns memory from allocateBlock, so the caller has to hand its data to
// releaseBlock.
PlaneBlock blockOf(const std::string& bytes) {
    if (bytes.size() > 0xFFFF) throw std::length_error("a block holds at most 65535 bytes");
    PlaneBlock block;
    block.length = static_cast<uint16_t>(bytes.size());
    block.data = allocateBlock(bytes.size());
    if (!bytes.empty()) std::memcpy(block.data, bytes.data(), bytes.size());
    return block;
}

// Spaces may stand between bytes but not inside a pair: "0A ff" gives two bytes. A single digit at
// the end becomes a byte of its own, and std::stoi throws on text that is not hex.
std::string fromHex(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return bytes;
}

std::string plainBlock(const Plane& plane, uint16_t runTag) {
    PlaneBlock block = compressPlane(plane, runTag);
    // The bytes are copied out before the block is released, so the string stays valid on its own.
    std::string bytes = blockBytes(block);
    releaseBlock(block.data);
    return bytes;
}

MapSetSpec sampleMapSetSpec(uint32_t seed, uint16_t runTag) {
    Random random{seed};
    MapSetSpec spec;
    spec.headTag = runTag;
    for (int n = 1; n <= 21; ++n) {
        LevelSpec level;
        const uint32_t planeSeed = seed * 100 + static_cast<uint32_t>(n);
        // Both calls take the same seed, so the objects fall inside the rooms of this level's wall
        // plane.
        const Plane walls = roomsPlane(planeSeed), things = roomsPlane(planeSeed, true);
        const bool copies = n % 2 == 0;
        level.blocks[0] =
            copies ? blockWithCopies(walls, nullptr, runTag) : plainBlock(walls, runTag);
        level.blocks[1] =
            copies ? blockWithCopies(things, nullptr, runTag) : plainBlock(things, runTag);
        // The third block is 1 to 300 random bytes, not a compressed plane, so it can only be
        // carried along as raw bytes.
        const int thirdLength = 1 + random.below(300);
        for (int i = 0; i < thirdLength; ++i)
            level.blocks[2] += static_cast<char>(random.below(256));
        // Levels 5, 10, 15 and 20 get a random width, and 7, 14 and 21 a huge height (65528 for
        // level 7), though their planes are still 64x64.
        level.width = n % 5 == 0 ? static_cast<uint16_t>(random.next()) : 64;
        level.height = n % 7 == 0 ? static_cast<uint16_t>(0xFFFF - n) : 64;
        level.name = n % 3 == 0 ? "Level " + std::to_string(n) + " is long!!" // 16 or more
                                : "Map " + std::to_string(n);
        spec.levels.push_back(level);
    }
    return spec;
}

Plane soundMapPlane() {
    Plane plane = uniformPlane(108);
    for (int i = 0; i < planeSize; ++i) {
        plane.cells[i][0] = plane.cells[i][planeSize - 1] = 1;
        plane.cells[0][i] = plane.cells[planeSize - 1][i] = 1;
    }
    // Splits the map in two; the door below replaces one cell of this wall, so it has to be set
    // afterwards.
    for (int y = 1; y < planeSize - 1; ++y) plane.cells[32][y] = 2;
    plane.cells[32][30] = 90; // a vertical door: walls north and south of it
    plane.cells[0][20] = 21;  // the elevator switch, used facing west
    return plane;
}

Plane soundObjectPlane() {
    Plane plane = uniformPlane(0);
    plane.cells[5][5] = 19;    // player start, facing north
    plane.cells[40][40] = 108; // a guard
    plane.cells[10][10] = 23;  // a puddle
    plane.cells[12][12] = 52;  // a cross
    plane.cells[32][10] = 98;  // a secret door in the inner wall
    return plane;
}

MapSetSpec soundMapSetSpec(uint16_t runTag) {
    MapSetSpec spec;
    spec.headTag = runTag;
    for (int n = 1; n <= 21; ++n) {
        LevelSpec level;
        level.blocks[0] = plainBlock(soundMapPlane(), runTag);
        level.blocks[1] = plainBlock(soundObjectPlane(), runTag);
        // Here the third plane is a properly compressed one of zeros, unlike the random bytes in
        // sampleMapSetSpec.
        level.blocks[2] = plainBlock(uniformPlane(0), runTag);
        level.name = "Level " + std::to_string(n);
        spec.levels.push_back(level);
    }
    return spec;
}

// Builds both files in memory, then writes them. Level numbers in levelOrder start at 1 and give
// the order in the map file, while the places returned are indexed by level number less one. A
// level left out of the order keeps offset 0, which no written level can have, since the map file
// opens with eight bytes of signature. A number outside the set throws before anything is written.
MapSetPlaces writeMapSetFiles(const std::string& folder, const MapSetSpec& spec,
                              const std::string& headName, const std::string& mapName) {
    const size_t count = spec.levels.size();
    std::vector<int> order = spec.levelOrder;
    if (order.empty())
        for (size_t n = 1; n <= count; ++n) order.push_back(static_cast<int>(n));

    MapSetPlaces places;
    places.headerOffsets.assign(count, 0);
    for (auto& starts : places.planeStarts) starts.assign(count, 0);
    std::string map = "TED5v1.0";
    for (int n : order) {
        const LevelSpec& level = spec.levels.at(static_cast<size_t>(n - 1));
        map.append(spec.gap, '\xEE');
        uint32_t starts[3];
        const auto position = [&] { return static_cast<uint32_t>(map.size()); };
        if (spec.layout == MapLayout::blocksFirst) {
            // With no gap and blocks of 100, 50 and 20 bytes, the first level's planes start at 8,
            // 108 and 158 and its header at 178.
            for (int k = 0; k < 3; ++k) {
                starts[k] = position();
                map += level.blocks[k];
            }
            places.headerOffsets[n - 1] = position();
            map += headerBytes(level, starts);
        } else {
            const uint32_t header = position();
            // The header comes before its blocks, so their offsets are worked out ahead. With the
            // same sizes and the header at 8, plane 2 starts at 50, plane 0 at 70 and plane 1 at
            // 170.
            uint32_t next = header + 42;
            for (int k : {2, 0, 1}) {
                starts[k] = next;
                next += static_cast<uint32_t>(level.blocks[k].size());
            }
            places.headerOffsets[n - 1] = header;
            map += headerBytes(level, starts);
            // This order must match the loop that set the offsets, or they would point into the
            // wrong blocks.
            for (int k : {2, 0, 1}) map += level.blocks[k];
        }
        for (int k = 0; k < 3; ++k) places.planeStarts[k][n - 1] = starts[k];
    }

    std::string head;
    putWord(head, spec.headTag);
    // Offsets go out by level number, not file order, so the head file finds each level however
    // the map file is arranged.
    for (uint32_t offset : places.headerOffsets) putLong(head, offset);
    head += spec.headTail;

    for (const auto& [name, bytes] : {std::pair{headName, head}, std::pair{mapName, map}}) {
        std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open also leaves the stream in a failed state, so this check covers it too.
        if (!out) throw std::runtime_error("cannot write " + folder + "/" + name);
    }
    return places;
}
