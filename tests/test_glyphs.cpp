// Tests of the glyph interpreter: the exact pixels of every shape, the codes
// that draw nothing, long and short codes, the character shape, drawing
// outside the map and the cell clear.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/glyphs.h"
#include "platform/display.h"
#include "platform/font8x8.h"

namespace {

constexpr int cellX = 10, cellY = 10;
constexpr int px = 7 * cellX + 6, py = 7 * cellY + 6;
constexpr uint8_t background = 8;

// Paints the cell and a ring of two pixels around it in the background colour.
void paintBackground() {
    setFillStyle(1, background);
    fillBar(px - 2, py - 2, px + 9, py + 9);
}

// The cell as 7 rows of 7 characters: a hexadecimal digit for a colour, '.'
// for the background left as it was.
std::vector<std::string> cellPicture() {
    std::vector<std::string> rows;
    for (int j = 0; j < 7; ++j) {
        std::string row;
        for (int i = 0; i < 7; ++i) {
            uint8_t c = pixelAt(px + i, py + j);
            row += c == background ? '.' : "0123456789abcdef"[c];
        }
        rows.push_back(row);
    }
    return rows;
}

bool ringUntouched() {
    for (int y = py - 2; y <= py + 8; ++y)
        for (int x = px - 2; x <= px + 8; ++x) {
            bool inCell = x >= px && x <= px + 6 && y >= py && y <= py + 6;
            if (!inCell && pixelAt(x, y) != background) return false;
        }
    return true;
}

struct ShapeCase {
    const char* code;
    std::vector<std::string> picture;
};

const std::vector<std::string> blank = {".......", ".......", ".......", ".......",
                                        ".......", ".......", "......."};

const ShapeCase shapeCases[] = {
    {"f010", {"fffffff", "fffffff", "fffffff", "fffffff", "fffffff", "fffffff", "fffffff"}},
    {"f013", {"fffffff", "fffffff", "fffffff", "fffffff", "fffffff", "fffffff", "fffffff"}},
    // The interleave at an even cell: pixels with x + y even take the colour.
    {"a020", {"a0a0a0a", "0a0a0a0", "a0a0a0a", "0a0a0a0", "a0a0a0a", "0a0a0a0", "a0a0a0a"}},
    {"4E30", {"4444444", "4444444", "44eee44", "44eee44", "44eee44", "4444444", "4444444"}},
    {"a240", {"a0a0a0a", "0a0a0a0", "a02220a", "0a222a0", "a02220a", "0a0a0a0", "a0a0a0a"}},
    {"9c50", {"0099900", "0999990", "999c999", "99ccc99", "999c999", "0999990", "0099900"}},
    {"2060", {".......", ".......", "2222222", "2222222", "2222222", ".......", "......."}},
    {"2070", {"..222..", "..222..", "..222..", "..222..", "..222..", "..222..", "..222.."}},
    {"4e80", {"4444444", "4444444", "4444444", "4444444", "eeeeeee", "eeeeeee", "eeeeeee"}},
    {"d090", {".......", ".......", ".......", "...d...", ".......", ".......", "......."}},
    {"30a0", {".......", "..333..", "..333..", "..333..", "..333..", "..333..", "......."}},
    {"30b0", {".......", ".......", "..333..", "..333..", "..333..", ".......", "......."}},
    {"30c0", {".......", ".33333.", ".33333.", ".33333.", ".33333.", ".33333.", "......."}},
    {"50d0", {".......", ".5...5.", "..5.5..", "...5...", "..5.5..", ".5...5.", "......."}},
    {"60e0", {"6666666", "6.....6", "6.....6", "6.....6", "6.....6", "6.....6", "6666666"}},
    {"x710", {"0000000", "0000000", "0000000", "0000000", "0000000", "0000000", "0000000"}},
    {"e0f0", {"...e...", "..eee..", ".e.e.e.", "e..e..e", "...e...", "...e...", "...e..."}},
    {"e1f0", {"...eeee", ".....ee", "....e.e", "...e..e", "..e....", ".e.....", "e......"}},
    {"e2f0", {"...e...", "....e..", ".....e.", "eeeeeee", ".....e.", "....e..", "...e..."}},
    {"e3f0", {"e......", ".e.....", "..e....", "...e..e", "....e.e", ".....ee", "...eeee"}},
    {"e4f0", {"...e...", "...e...", "...e...", "e..e..e", ".e.e.e.", "..eee..", "...e..."}},
    {"e5f0", {"......e", ".....e.", "....e..", "e..e...", "e.e....", "ee.....", "eeee..."}},
    {"e6f0", {"...e...", "..e....", ".e.....", "eeeeeee", ".e.....", "..e....", "...e..."}},
    {"e7f0", {"eeee...", "ee.....", "e.e....", "e..e...", "....e..", ".....e.", "......e"}},
    // Codes that draw nothing: the empty code, arrow directions 8..15, shapes
    // that are not in the table (upper case included), short codes of zeros.
    {"0000", blank},
    {"e8f0", blank},
    {"e9f0", blank},
    {"eff0", blank},
    {"FFFA", blank},
    {"f0F0", blank},
    {"f0g0", blank},
    {"", blank},
    {"00", blank},
    // Shapes that ignore their fourth character, and codes longer than four.
    {"30b0xyz", {".......", ".......", "..333..", "..333..", "..333..", ".......", "......."}},
    // Short codes read the missing characters as '0'.
    {"f01", {"fffffff", "fffffff", "fffffff", "fffffff", "fffffff", "fffffff", "fffffff"}},
};

TEST(DrawGlyph, ShapesPaintExactlyTheirPixels) {
    for (const ShapeCase& shape : shapeCases) {
        SCOPED_TRACE(std::string("glyph code \"") + shape.code + "\"");
        paintBackground();
        drawGlyph(cellX, cellY, shape.code);
        EXPECT_EQ(cellPicture(), shape.picture);
        EXPECT_TRUE(ringUntouched());
    }
}

TEST(DrawGlyph, DiscPatternTableIsTheDisc) {
    const char* rows[7] = {"0011100", "0111110", "1112111", "1122211",
                           "1112111", "0111110", "0011100"};
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) EXPECT_EQ(discPattern[7 * i + j], rows[j][i] - '0');
}

// The character of shape '0' is the font's 8x8, reaching one pixel beyond the
// cell to the right and below.
void expectCharacterDrawn(char character, uint8_t colour) {
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            bool set = font8x8[static_cast<uint8_t>(character)][row] & (0x80 >> col);
            EXPECT_EQ(pixelAt(px + col, py + row), set ? colour : background)
                << "row " << row << " col " << col;
        }
}

TEST(DrawGlyph, CharacterShapeDrawsTheFourthCharacter) {
    paintBackground();
    drawGlyph(cellX, cellY, "c00A");
    expectCharacterDrawn('A', 12);
}

TEST(DrawGlyph, LongCodeOfZerosIsNotTheEmptyCode) {
    paintBackground();
    drawGlyph(cellX, cellY, "00000");
    expectCharacterDrawn('0', 0);
}

TEST(DrawGlyph, ShortCodeShowsCharacterZero) {
    paintBackground();
    drawGlyph(cellX, cellY, "f1");
    expectCharacterDrawn('0', 15);
}

TEST(DrawGlyph, CellsOutsideTheMapAreNotClipped) {
    setFillStyle(1, 0);
    fillBar(460, 70, 480, 90);
    drawGlyph(66, 10, "f010");
    EXPECT_EQ(pixelAt(468, 76), 15);
    EXPECT_EQ(pixelAt(474, 82), 15);
    EXPECT_EQ(pixelAt(467, 76), 0);
    EXPECT_EQ(pixelAt(475, 82), 0);
}

TEST(GridDrawing, ClearCellAndGridOffsets) {
    paintBackground();
    clearCell(cellX, cellY);
    EXPECT_EQ(cellPicture(), std::vector<std::string>(7, "0000000"));
    EXPECT_TRUE(ringUntouched());

    setFillStyle(1, 5);
    gridBar(0, 0, 1, 1);
    EXPECT_EQ(pixelAt(6, 6), 5);
    EXPECT_EQ(pixelAt(7, 7), 5);
    EXPECT_NE(pixelAt(8, 8), 5);

    setColour(9);
    gridLine(0, 20, 3, 20);
    EXPECT_EQ(pixelAt(6, 26), 9);
    EXPECT_EQ(pixelAt(9, 26), 9);
    EXPECT_NE(pixelAt(10, 26), 9);

    setFillStyle(1, 0);
    fillBar(13, 20, 21, 28);
    drawCellText(1, 2, 14, "X");
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            bool set = font8x8[static_cast<uint8_t>('X')][row] & (0x80 >> col);
            EXPECT_EQ(pixelAt(13 + col, 20 + row), set ? 14 : 0);
        }
}

} // namespace
