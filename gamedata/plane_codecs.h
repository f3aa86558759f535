// Plane codecs: a 64x64 plane to and from the two-layer compressed block the
// game stores (word runs marked by the run tag, wrapped in the near/far
// copies of the outer layer).

#pragma once

#include <cstdint>

#include "levelstore/level_store.h"

// The run tag of the game's own map sets. A set's head file names the tag
// its blocks use (mapSetRunTag, gamedata/map_set.h), and the game expands
// them with it: a level's planes go through the codecs with that one.
constexpr uint16_t gameRunTag = 0xABCD;

// The RLEW layer of a block, as a new block the caller releases.
PlaneBlock carmackExpand(const PlaneBlock& block);

// Expands `block` into `plane`. Never reads or writes outside either buffer,
// even for a block the game's tools could not have made.
void expandPlane(const PlaneBlock& block, Plane& plane, uint16_t runTag = gameRunTag);

// A new block, in one pass and without copies; the caller owns it.
PlaneBlock compressPlane(const Plane& plane, uint16_t runTag = gameRunTag);
