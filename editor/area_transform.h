// Areas of a level and what a mirror or a quarter turn does to them: the
// cells move, and every code that faces a way (player starts, turning
// points, enemies) or runs a way (doors) is replaced by the code of the same
// thing facing or running the new way, so the area means in the game what it
// meant before. One table holds those codes; every other code is kept.

#pragma once

#include <cstdint>

#include "levelstore/level_store.h"

// Both planes of a block of cells, cell [x][y] from its top-left corner; only
// the first `width` columns and `height` rows count.
struct Area {
    int width = 0, height = 0; // 1..64 each when it holds something
    uint16_t map[planeSize][planeSize];
    uint16_t objects[planeSize][planeSize];
};

enum class AreaTransform : uint8_t {
    mirrorLeftRight,
    mirrorTopBottom,
    turnClockwise,
    turnAnticlockwise,
};

enum class AreaPlane : uint8_t { map, objects };

// The code a cell of the plane holds after the transform.
uint16_t transformedCode(AreaPlane plane, uint16_t code, AreaTransform transform);

// The area mirrored or turned, its codes with it; a turn swaps width and
// height.
void transformArea(Area& area, AreaTransform transform);
