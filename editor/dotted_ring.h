// The dotted ring that marks a block of cells on the map: every other pixel
// of the block's outer ring of pixels, in white, counted from its top-left
// pixel. It is drawn cell by cell, so a redraw of one cell can put back its
// part of the ring; only cells on the map are drawn.

#pragma once

#include "editor/area_clipboard.h"

// The ring's pixels that lie in cell (x, y); nothing for a cell off the
// block's edge or off the map.
void drawDottedRingInCell(const AreaRect& rect, int x, int y);
// The whole ring, as far as it lies on the map.
void drawDottedRing(const AreaRect& rect);
// Every cell on the ring (as far as it lies on the map) given to `visit`.
void forEachRingCell(const AreaRect& rect, void (*visit)(int x, int y));
