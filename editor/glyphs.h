// Tile glyphs: the 7x7 cell grid shared by the map, the legend and the button
// display, and the interpreter of the four-character glyph codes (two
// colours, a shape, a character).

#pragma once

#include <cstdint>
#include <string_view>

// Column i, row j at entry 7i + j: 0 black, 1 the first colour, 2 the second.
extern const uint8_t discPattern[49];

void drawGlyph(int x, int y, std::string_view glyphCode);
void drawCellText(int x, int y, int colour, std::string_view text);
void gridBar(int gx1, int gy1, int gx2, int gy2);
void gridLine(int gx1, int gy1, int gx2, int gy2);
// Solid black over one cell.
void clearCell(int x, int y);
