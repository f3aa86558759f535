// An area that floats over the map: drawn over the cells it covers, with a
// dotted ring round it, moved, mirrored and turned on screen alone, and in
// the end placed into the working planes (what lies past the map's edge cut
// off) or dropped, the cells it covered drawn again as the view shows them.

#pragma once

#include "editor/area_clipboard.h"

bool areaFloats();
// Starts the float: a copy of `area`, its top-left cell at (left, top).
void startFloating(const Area& area, int left, int top);
// Where it is now, its cells off the map included.
AreaRect floatBlock();
void moveFloatTo(int left, int top);
void transformFloat(AreaTransform transform);
// Into both planes; the float ends. Gives the block written.
AreaRect placeFloat();
// The float ends with nothing changed.
void dropFloat();
