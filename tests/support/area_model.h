// A model of the region tools for the tests, apart from the editor's code:
// an area cut out of a level's two planes, mirrored or turned by the facts
// of facing_facts.h, pasted back with what lies past the edge left out, and
// a block emptied.

#pragma once

#include <cstdint>
#include <vector>

#include "levelstore/level_store.h"
#include "support/facing_facts.h"
#include "support/saved_map_set.h"

namespace areaModel {

using Level = LevelPlanes;

// Both planes of a block, cell [x][y].
struct Area {
    int width = 0, height = 0;
    std::vector<std::vector<uint16_t>> map, objects;
};

Area areaOf(const Level& level, int left, int top, int right, int bottom);
// A quarter turn clockwise takes the cell at column x of row y to column
// height - 1 - y of row x; anticlockwise to column y of row width - 1 - x.
Area transformed(const Area& area, AreaTransform transform);
void paste(Level& level, const Area& area, int left, int top);
void empty(Level& level, int left, int top, int right, int bottom, uint16_t mapCode);

} // namespace areaModel
