// A plane decoder written the way the game's own loader works, to measure
// and check expandPlane against: the outer layer into a word buffer, then
// the RLEW layer into a plane in row order (stream cell s at index s), word
// by word. Only for well-formed blocks: it trusts every count, distance and
// offset, as the loader did. Test support, not part of the core.

#pragma once

#include <cstdint>

#include "levelstore/level_store.h"

constexpr int planeCells = planeSize * planeSize;

// Expands `block` into `rowCells`, which holds planeCells words; cell [x][y]
// of the plane is rowCells[64 * y + x]. Runs are marked by `runTag`, 0xABCD
// in the game's own sets.
void referenceExpand(const PlaneBlock& block, uint16_t* rowCells, uint16_t runTag = 0xABCD);
