// Map set builder for tests: writes a head file and a map file holding the
// chosen levels with the chosen blocks, in the chosen layout (headers before
// or after their blocks, levels in any order, gaps between the pieces), with
// plane blocks plain or with near, far and overlapping copies as the game's
// own tools made them (block_encoder.h), so that readers and codecs meet
// real copies.
//
//   MapSetSpec spec = sampleMapSetSpec(7);      // 21 levels, varied planes
//   spec.layout = MapLayout::headerFirst;       // headers before blocks
//   spec.levelOrder = {21, 3, 1, ...};          // file order of the levels
//   writeMapSetFiles(folder.path, spec);        // maphead.sod, GAMEMAPS.SOD

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levelstore/level_store.h"
#include "support/block_encoder.h"
#include "support/game_planes.h"

// The bytes of a block, and a block holding given bytes (the caller releases
// it with releaseBlock).
std::string blockBytes(const PlaneBlock& block);
PlaneBlock blockOf(const std::string& bytes);
// Bytes written as two hex digits each, spaces between them allowed:
// "06 00 a8 01".
std::string fromHex(const std::string& text);

// The block compressPlane makes, as bytes.
std::string plainBlock(const Plane& plane, uint16_t runTag = 0xABCD);

enum class MapLayout {
    blocksFirst, // the writer's layout: blocks 0, 1, 2, then header and "!ID!"
    headerFirst, // header and "!ID!", then blocks 2, 0, 1
};

struct LevelSpec {
    std::string blocks[3]; // raw block bytes, planes 0, 1 and 2
    uint16_t width = 64;
    uint16_t height = 64;
    std::string name; // written as 16 bytes: zero-filled or cut
};

struct MapSetSpec {
    std::vector<LevelSpec> levels; // level 1 first
    MapLayout layout = MapLayout::blocksFirst;
    std::vector<int> levelOrder; // 1-based file order of the levels; empty: 1, 2, ...
    uint32_t gap = 0;            // filler bytes (0xEE) before every level's pieces
    uint16_t headTag = 0xABCD;
    std::string headTail; // bytes after the last offset of the head file
};

// Where the builder put each level (index 0 is level 1).
struct MapSetPlaces {
    std::vector<uint32_t> headerOffsets;
    std::vector<uint32_t> planeStarts[3];
};

// 21 levels: planes of rooms and objects, as blocks with copies for the even
// levels and plain for the odd ones; a third plane of random bytes; widths
// and heights that vary; some names of 16 characters, some shorter. The
// blocks' runs are marked by `runTag`, which the head file gives.
MapSetSpec sampleMapSetSpec(uint32_t seed, uint16_t runTag = 0xABCD);

// A level the game takes without complaint: walls of code 1 round a floor of
// area 108 cut in two by a wall of code 2 with a door (90) between walls, an
// elevator switch (21) in the west wall; a player start, a guard, a static
// object, treasure and a secret door marker on the inner wall.
Plane soundMapPlane();
Plane soundObjectPlane();
// 21 such levels, 64x64, named "Level 1" to "Level 21", their third plane
// all zero, in plain blocks whose runs are marked by `runTag`.
MapSetSpec soundMapSetSpec(uint16_t runTag = 0xABCD);

// Writes the head file and the map file that `spec` describes into `folder`.
MapSetPlaces writeMapSetFiles(const std::string& folder, const MapSetSpec& spec,
                              const std::string& headName = "maphead.sod",
                              const std::string& mapName = "GAMEMAPS.SOD");
