// The plane codecs as they were before expansion took its copies as block
// moves and pattern fills: kept word for word so that tests can hold the
// current expandPlane and carmackExpand to the very planes and layers they
// gave for every block, well-formed or not, and benchmarks can time the
// codecs against them. Test support only.

#pragma once

#include "levelstore/level_store.h"

namespace codecToday {

// The RLEW layer of a block, as a new block the caller releases.
PlaneBlock carmackExpand(const PlaneBlock& block);
// Runs marked by `runTag`, 0xABCD in the game's own sets.
void expandPlane(const PlaneBlock& block, Plane& plane, uint16_t runTag = 0xABCD);
PlaneBlock compressPlane(const Plane& plane, uint16_t runTag = 0xABCD);

} // namespace codecToday
