// Tile glyphs (to be written).
#include "editor/glyphs.h"
const uint8_t discPattern[49] = {};
void drawGlyph(int, int, std::string_view) {}
void drawCellText(int, int, int, std::string_view) {}
void gridBar(int, int, int, int) {}
void gridLine(int, int, int, int) {}
void clearCell(int, int) {}
