// Tile glyphs: the cell grid and the interpreter of glyph codes. A code is two
// hexadecimal colours, a shape character and (for the character shape) the
// character shown; every shape is a few bars, lines or pixels inside the
// cell's 7x7 pixels, with no clipping to the map. A code shorter than four
// characters is read as if filled up with '0' to four, so "" and "00" draw
// nothing like "0000", and "f1" reads as "f100", the character '0' in white.

#include "editor/glyphs.h"

#include "gamedata/element_tables.h"
#include "platform/display.h"

// The table is symmetric, so it reads the same row by row as column by column.
const uint8_t discPattern[49] = {
    0, 0, 1, 1, 1, 0, 0, //
    0, 1, 1, 1, 1, 1, 0, //
    1, 1, 1, 2, 1, 1, 1, //
    1, 1, 2, 2, 2, 1, 1, //
    1, 1, 1, 2, 1, 1, 1, //
    0, 1, 1, 1, 1, 1, 0, //
    0, 0, 1, 1, 1, 0, 0, //
};

namespace {

struct Point {
    int8_t x, y;
};

// Shaft, head stroke 1, head stroke 2 of each direction, clockwise from north,
// relative to the cell's top-left pixel.
struct Arrow {
    Point lines[3][2];
};

const Arrow arrows[8] = {
    {{{{3, 6}, {3, 0}}, {{3, 0}, {0, 3}}, {{3, 0}, {6, 3}}}},
    {{{{0, 6}, {6, 0}}, {{6, 0}, {3, 0}}, {{6, 0}, {6, 3}}}},
    {{{{0, 3}, {6, 3}}, {{6, 3}, {3, 0}}, {{6, 3}, {3, 6}}}},
    {{{{0, 0}, {6, 6}}, {{6, 6}, {3, 6}}, {{6, 6}, {6, 3}}}},
    {{{{3, 0}, {3, 6}}, {{3, 6}, {0, 3}}, {{3, 6}, {6, 3}}}},
    {{{{6, 0}, {0, 6}}, {{0, 6}, {3, 6}}, {{0, 6}, {0, 3}}}},
    {{{{6, 3}, {0, 3}}, {{0, 3}, {3, 0}}, {{0, 3}, {3, 6}}}},
    {{{{6, 6}, {0, 0}}, {{0, 0}, {3, 0}}, {{0, 0}, {0, 3}}}},
};

void fillCellPart(int px, int py, int pattern, int colour, int x1, int y1, int x2, int y2) {
    setFillStyle(pattern, colour);
    fillBar(px + x1, py + y1, px + x2, py + y2);
}

void drawDisc(int px, int py, int c1, int c2) {
    const int colours[3] = {0, c1, c2};
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) putPixel(px + i, py + j, colours[discPattern[7 * i + j]]);
}

void drawArrow(int px, int py, int colour, int direction) {
    if (direction > 7) return;
    setColour(colour);
    for (const auto& line : arrows[direction].lines)
        drawLine(px + line[0].x, py + line[0].y, px + line[1].x, py + line[1].y);
}

} // namespace

void drawGlyph(int x, int y, std::string_view glyphCode) {
    char code[4] = {'0', '0', '0', '0'};
    for (size_t i = 0; i < 4 && i < glyphCode.size(); ++i) code[i] = glyphCode[i];
    if (glyphCode.size() <= 4 && std::string_view(code, 4) == "0000") return;
    int c1 = hexDigitValue(code[0]);
    int c2 = hexDigitValue(code[1]);
    int px = 7 * x + 6, py = 7 * y + 6;
    switch (code[2]) {
    case '0': drawCellText(x, y, c1, std::string_view(&code[3], 1)); break;
    case '1': fillCellPart(px, py, 1, c1, 0, 0, 6, 6); break;
    case '2': fillCellPart(px, py, 9, c1, 0, 0, 6, 6); break;
    case '3':
        fillCellPart(px, py, 1, c1, 0, 0, 6, 6);
        fillCellPart(px, py, 1, c2, 2, 2, 4, 4);
        break;
    case '4':
        fillCellPart(px, py, 9, c1, 0, 0, 6, 6);
        fillCellPart(px, py, 1, c2, 2, 2, 4, 4);
        break;
    case '5': drawDisc(px, py, c1, c2); break;
    case '6': fillCellPart(px, py, 1, c1, 0, 2, 6, 4); break;
    case '7': fillCellPart(px, py, 1, c1, 2, 0, 4, 6); break;
    case '8':
        fillCellPart(px, py, 1, c1, 0, 0, 6, 3);
        fillCellPart(px, py, 1, c2, 0, 4, 6, 6);
        break;
    case '9': putPixel(px + 3, py + 3, c1); break;
    case 'a': fillCellPart(px, py, 1, c1, 2, 1, 4, 5); break;
    case 'b': fillCellPart(px, py, 1, c1, 2, 2, 4, 4); break;
    case 'c': fillCellPart(px, py, 1, c1, 1, 1, 5, 5); break;
    case 'd':
        setColour(c1);
        drawLine(px + 1, py + 1, px + 5, py + 5);
        drawLine(px + 5, py + 1, px + 1, py + 5);
        break;
    case 'e':
        setColour(c1);
        drawRectangle(px, py, px + 6, py + 6);
        break;
    case 'f': drawArrow(px, py, c1, c2); break;
    default: break;
    }
}

void drawCellText(int x, int y, int colour, std::string_view text) {
    setColour(colour);
    outTextAt(7 * x + 6, 7 * y + 6, text);
}

void gridBar(int gx1, int gy1, int gx2, int gy2) {
    fillBar(gx1 + 6, gy1 + 6, gx2 + 6, gy2 + 6);
}

void gridLine(int gx1, int gy1, int gx2, int gy2) {
    drawLine(gx1 + 6, gy1 + 6, gx2 + 6, gy2 + 6);
}

void clearCell(int x, int y) {
    setFillStyle(1, 0);
    gridBar(7 * x, 7 * y, 7 * x + 6, 7 * y + 6);
}
