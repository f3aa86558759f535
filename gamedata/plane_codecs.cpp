// Plane codecs (to be written).
#include "gamedata/plane_codecs.h"
PlaneBlock carmackExpand(const PlaneBlock&) { return {}; }
void expandPlane(const PlaneBlock&, Plane& plane) { plane = {}; }
PlaneBlock compressPlane(const Plane&) { return {}; }
