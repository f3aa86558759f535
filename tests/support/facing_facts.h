// What the game makes of the codes that face or run a way, written down from
// the table of the game's codes, row by row, with the rules of a mirror and
// a quarter turn stated by compass names: the model the region tools are
// held to.

#pragma once

#include <cstdint>
#include <vector>

#include "editor/area_transform.h"

struct FacingFact {
    int plane; // 0 map, 1 objects
    uint16_t code;
    const char* thing;  // what it is, apart from its way: "guard, standing, all skills"
    const char* facing; // "north", ..., "vertical" or "horizontal" for doors
};

const std::vector<FacingFact>& facingFacts();

// The code the game would need after the transform for the thing to face the
// way it now should; the code itself for a code that faces no way.
uint16_t expectedCodeAfter(int plane, uint16_t code, AreaTransform transform);
