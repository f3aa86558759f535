// The plane expansion as it was before expansion took its copies as block
// moves and pattern fills: kept word for word so that tests can hold the
// current expandPlane and carmackExpand to the very planes and layers it gave
// for every block, well-formed or not. Test support only.

#pragma once

#include "levelstore/level_store.h"

namespace codecToday {

// The RLEW layer of a block, as a new block the caller releases.
PlaneBlock carmackExpand(const PlaneBlock& block);
void expandPlane(const PlaneBlock& block, Plane& plane);

} // namespace codecToday
