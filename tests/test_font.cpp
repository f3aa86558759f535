// Tests of the 8x8 font: the blank and solid characters, ink and distinct
// shapes for printable ASCII, the baseline of letters and digits, accents
// above their letters, and the box-drawing, block and integral characters
// joining up with their neighbours.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font8x8.h"

namespace {

bool ink(int c, int row, int col) {
    return font8x8[c][row] & (0x80 >> col);
}

bool rowHasInk(int c, int row) {
    return font8x8[c][row] != 0;
}

bool anyInk(int c, int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row)
        if (rowHasInk(c, row)) return true;
    return false;
}

// The character as 8 lines of '#' and '.', for failure messages.
std::string picture(int c) {
    std::string s;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) s += ink(c, row, col) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The pixels along one edge of the cell, as a bit mask.
enum Edge { top, bottom, left, right };

int edgeMask(int c, Edge edge) {
    int mask = 0;
    for (int i = 0; i < 8; ++i) {
        bool on = edge == top      ? ink(c, 0, i)
                  : edge == bottom ? ink(c, 7, i)
                  : edge == left   ? ink(c, i, 0)
                                   : ink(c, i, 7);
        if (on) mask |= 1 << i;
    }
    return mask;
}

// Whether all the ink of a character is one piece (pixels touching sideways).
bool inkConnected(int c) {
    bool seen[8][8] = {};
    std::vector<std::pair<int, int>> todo;
    int total = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            if (!ink(c, row, col)) continue;
            ++total;
            if (todo.empty()) {
                todo.push_back({row, col});
                seen[row][col] = true;
            }
        }
    int reached = 0;
    while (!todo.empty()) {
        auto [row, col] = todo.back();
        todo.pop_back();
        ++reached;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& step : steps) {
            int r = row + step[0], k = col + step[1];
            if (r < 0 || r > 7 || k < 0 || k > 7 || seen[r][k] || !ink(c, r, k)) continue;
            seen[r][k] = true;
            todo.push_back({r, k});
        }
    }
    return reached == total;
}

} // namespace

TEST(Font, BlankCharactersHaveNoInk) {
    for (int c : {0, 32, 255}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(anyInk(c, 0, 7)) << picture(c);
    }
}

TEST(Font, FullBlockIsSolid) {
    for (int row = 0; row < 8; ++row) EXPECT_EQ(int(font8x8[219][row]), 0xFF) << "row " << row;
}

TEST(Font, HalfBlocksSplitTheCell) {
    // Lower and upper half, left and right half: no overlap, nothing missing.
    const int pairs[][2] = {{220, 223}, {221, 222}};
    for (auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        for (int row = 0; row < 8; ++row) {
            EXPECT_EQ(font8x8[pair[0]][row] & font8x8[pair[1]][row], 0) << "row " << row;
            EXPECT_EQ(font8x8[pair[0]][row] | font8x8[pair[1]][row], 0xFF) << "row " << row;
        }
    }
    EXPECT_TRUE(ink(220, 7, 0) && !ink(220, 0, 0)); // 220 is the lower half
    EXPECT_TRUE(ink(221, 0, 0) && !ink(221, 0, 7)); // 221 is the left half
}

TEST(Font, ShadesGetDarker) {
    auto inkCount = [](int c) {
        int n = 0;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) n += ink(c, row, col);
        return n;
    };
    EXPECT_LT(0, inkCount(176));
    EXPECT_LT(inkCount(176), inkCount(177));
    EXPECT_LT(inkCount(177), inkCount(178));
    EXPECT_LT(inkCount(178), 64);
}

TEST(Font, PrintableAsciiHasInkAndDistinctShapes) {
    for (int c = 33; c <= 126; ++c) {
        EXPECT_TRUE(anyInk(c, 0, 7)) << "character " << c << " is blank";
        for (int d = c + 1; d <= 126; ++d) {
            bool same = true;
            for (int row = 0; row < 8; ++row) same = same && font8x8[c][row] == font8x8[d][row];
            EXPECT_FALSE(same) << "'" << char(c) << "' and '" << char(d) << "' look alike\n"
                               << picture(c);
        }
    }
}

TEST(Font, LettersAndDigitsKeepTheBaseline) {
    // Row 7 is for descenders only; capitals and digits start at the top row
    // and lowercase letters without ascenders leave the top two rows alone.
    const std::string descenders = "gjpqy";
    for (int c = '!'; c <= '~'; ++c) {
        bool capital = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        bool lower = c >= 'a' && c <= 'z';
        if (!capital && !lower) continue;
        SCOPED_TRACE(std::string(1, char(c)));
        bool descends = descenders.find(char(c)) != std::string::npos;
        EXPECT_EQ(rowHasInk(c, 7), descends) << picture(c);
        EXPECT_TRUE(rowHasInk(c, 6) || descends) << picture(c);
        if (capital) { EXPECT_TRUE(rowHasInk(c, 0)) << picture(c); }
    }
    for (char c : std::string("acemnorsuvwxz")) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_FALSE(anyInk(c, 0, 1)) << picture(c);
        EXPECT_TRUE(rowHasInk(c, 2)) << picture(c);
    }
    for (char c : std::string("bdhkl")) EXPECT_TRUE(rowHasInk(c, 0)) << c;
}

TEST(Font, AccentsSitAboveTheirLetters) {
    // The accented letter keeps the letter's baseline and adds ink above the
    // rows the plain letter starts on.
    const struct {
        int accented, base;
    } letters[] = {
        {129, 'u'}, {130, 'e'}, {131, 'a'}, {132, 'a'}, {133, 'a'}, {134, 'a'},
        {136, 'e'}, {137, 'e'}, {138, 'e'}, {139, 'i'}, {140, 'i'}, {141, 'i'},
        {147, 'o'}, {148, 'o'}, {149, 'o'}, {150, 'u'}, {151, 'u'}, {152, 'y'},
        {160, 'a'}, {161, 'i'}, {162, 'o'}, {163, 'u'}, {164, 'n'}, {142, 'A'},
        {143, 'A'}, {144, 'E'}, {153, 'O'}, {154, 'U'}, {165, 'N'},
    };
    for (auto& letter : letters) {
        SCOPED_TRACE(letter.accented);
        EXPECT_TRUE(rowHasInk(letter.accented, 0)) << picture(letter.accented);
        EXPECT_EQ(rowHasInk(letter.accented, 7), rowHasInk(letter.base, 7))
            << picture(letter.accented);
        bool differs = false;
        for (int row = 0; row < 8; ++row)
            differs = differs || font8x8[letter.accented][row] != font8x8[letter.base][row];
        EXPECT_TRUE(differs);
    }
    // Accented lowercase letters stay clear of the capitals' accented forms.
    const int pairs[][2] = {{132, 142}, {134, 143}, {130, 144}, {148, 153}, {129, 154}, {164, 165}};
    for (auto& pair : pairs) {
        bool differs = false;
        for (int row = 0; row < 8; ++row)
            differs = differs || font8x8[pair[0]][row] != font8x8[pair[1]][row];
        EXPECT_TRUE(differs) << pair[0] << " and " << pair[1];
    }
}

TEST(Font, BoxDrawingJoinsAtTheEdges) {
    // Which arms each character has: 0 none, 1 single line, 2 double line.
    const struct {
        int c, up, down, left, right;
    } boxes[] = {
        {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0},
        {183, 0, 2, 1, 0}, {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0},
        {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0}, {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0},
        {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1}, {194, 0, 1, 1, 1},
        {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
        {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2},
        {203, 0, 2, 2, 2}, {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2},
        {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1}, {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1},
        {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2}, {214, 0, 2, 0, 1},
        {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
    };
    // The crossing of each kind of line with the cell's edge, taken from the
    // plain lines; every other character must meet its neighbours the same way.
    const int vertical[3] = {0, edgeMask(179, top), edgeMask(186, top)};
    const int horizontal[3] = {0, edgeMask(196, left), edgeMask(205, left)};
    ASSERT_NE(vertical[1], 0);
    ASSERT_NE(horizontal[1], 0);
    ASSERT_EQ(vertical[2] & vertical[1], 0) << "double lines should flank the single line";
    ASSERT_EQ(horizontal[2] & horizontal[1], 0);
    ASSERT_NE(vertical[2], 0);
    ASSERT_NE(horizontal[2], 0);
    // Lines cross the edge in the same place from both sides of the cell.
    EXPECT_EQ(vertical[1], horizontal[1]);
    EXPECT_EQ(vertical[2], horizontal[2]);

    for (auto& box : boxes) {
        SCOPED_TRACE(box.c);
        EXPECT_EQ(edgeMask(box.c, top), vertical[box.up]) << picture(box.c);
        EXPECT_EQ(edgeMask(box.c, bottom), vertical[box.down]) << picture(box.c);
        EXPECT_EQ(edgeMask(box.c, left), horizontal[box.left]) << picture(box.c);
        EXPECT_EQ(edgeMask(box.c, right), horizontal[box.right]) << picture(box.c);
        // Single lines meet in the middle without a gap.
        if (box.up < 2 && box.down < 2 && box.left < 2 && box.right < 2) {
            EXPECT_TRUE(inkConnected(box.c)) << picture(box.c);
        }
    }
    // Characters that continue the lines: the full block and the integral's
    // two halves, which stack into one sign.
    EXPECT_EQ(edgeMask(219, left), 0xFF);
    EXPECT_NE(edgeMask(244, bottom), 0);
    EXPECT_EQ(edgeMask(244, bottom), edgeMask(245, top));
}
