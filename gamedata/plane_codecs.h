// Plane codecs: a 64x64 plane to and from the two-layer compressed block the
// game stores (word runs with the tag 0xABCD, wrapped in the near/far copies
// of the outer layer).

#pragma once

#include "levelstore/level_store.h"

// The RLEW layer of a block, as a new block the caller releases.
PlaneBlock carmackExpand(const PlaneBlock& block);

// Expands `block` into `plane`. Never reads or writes outside either buffer,
// even for a block the game's tools could not have made.
void expandPlane(const PlaneBlock& block, Plane& plane);

// A new block, in one pass and without copies; the caller owns it.
PlaneBlock compressPlane(const Plane& plane);
