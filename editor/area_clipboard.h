// The area clipboard and the moves of areas between it and the working
// planes: an area taken from a block of cells, put into the planes at a
// place (what lies past the map's edge cut off), and a block emptied. The
// area clipboard is Ctrl+C's and Ctrl+V's, apart from the level clipboard of
// M, T and E, and lasts for the whole run.

#pragma once

#include <cstdint>

#include "editor/area_transform.h"

// A block of cells, both corners included.
struct AreaRect {
    int left, top, right, bottom;
};

extern Area areaClipboard;
extern bool areaClipboardFull;

// The block clipped to the map; false when nothing of it is on the map.
bool clipToMap(AreaRect& rect);
// Both planes of the block (inside the map) into `area`.
void takeArea(const AreaRect& rect, Area& area);
// The area into both planes with its top-left cell at (left, top); cells
// past the map's edge are left out. Gives the block written, clipped.
AreaRect placeArea(const Area& area, int left, int top);
// The block (inside the map) emptied: objects 0, the map cells `mapCode`.
void emptyBlock(const AreaRect& rect, uint16_t mapCode);
// The map code an emptied cell gets, C's: the left map value while the
// legend lists map codes, 108 while it lists objects.
uint16_t emptyMapCode();
