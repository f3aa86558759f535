// Drawing into the screen array: both corners included, clipping at the
// screen's edges, the two fill patterns, transparent text, and the PNG.

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/screenshot.h"
#include "support/harness.h"

namespace {

// Draws shapes of known size into the shared screen array and checks them by counting pixels of a
// colour and by probing single places. The screen, the fill style and the drawing colour outlast a
// test, so each test clears the screen first and then sets the style or colour it needs. The last
// test sends the screen through a PNG file and back.
void clearAll() {
    setFillStyle(1, 0);
    fillBar(0, 0, 639, 479);
}

int countColour(int colour) {
    int n = 0;
    for (auto& row : screenPixels)
        for (uint8_t p : row) n += p == colour;
    return n;
}

TEST(Display, BarsIncludeBothCornersAndClip) {
    clearAll();
    setFillStyle(1, 4);
    fillBar(10, 20, 12, 25);
    // Columns 10 to 12 and rows 20 to 25, both ends included.
    EXPECT_EQ(countColour(4), 3 * 6);
    EXPECT_EQ(pixelAt(10, 20), 4);
    EXPECT_EQ(pixelAt(12, 25), 4);
    EXPECT_EQ(pixelAt(13, 25), 0);
    setFillStyle(1, 5);
    fillBar(630, 470, 700, 500); // off the edge: clipped, not wrapped
    // What remains is columns 630 to 639 and rows 470 to 479.
    EXPECT_EQ(countColour(5), 10 * 10);
    fillBar(-5, -5, -1, -1);
    EXPECT_EQ(countColour(5), 100);
}

TEST(Display, InterleavePatternPaintsEveryOtherPixel) {
    clearAll();
    setFillStyle(1, 7);
    fillBar(0, 0, 9, 9);
    setFillStyle(9, 14);
    fillBar(0, 0, 9, 9);
    EXPECT_EQ(pixelAt(0, 0), 14);
    // The pixels the pattern skips turn to 0; the 7 painted before does not show through.
    EXPECT_EQ(pixelAt(1, 0), 0);
    EXPECT_EQ(pixelAt(1, 1), 14);
    EXPECT_EQ(countColour(14), 50);
}

TEST(Display, LinesAndRectanglesIncludeTheirEndPoints) {
    clearAll();
    setColour(12);
    drawLine(5, 5, 5, 5);
    EXPECT_EQ(countColour(12), 1);
    drawLine(20, 10, 10, 10);
    // Drawn from right to left, the line adds 11 pixels to the single one at (5, 5).
    EXPECT_EQ(countColour(12), 12);
    drawLine(30, 30, 36, 36);
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(pixelAt(30 + i, 30 + i), 12);
    clearAll();
    setColour(3);
    drawRectangle(100, 100, 104, 102);
    // Two rows of five, plus one pixel on each side between them; the corners count once.
    EXPECT_EQ(countColour(3), 5 + 5 + 1 + 1);
    EXPECT_EQ(pixelAt(104, 102), 3);
    EXPECT_EQ(pixelAt(102, 101), 0);
    drawLine(-10, 0, 700, 0); // clipped at both ends
    EXPECT_EQ(pixelAt(0, 0), 3);
    EXPECT_EQ(pixelAt(639, 0), 3);
}

TEST(Display, PixelsOutsideTheScreenAreIgnored) {
    clearAll();
    // These lie one step past the left, right and bottom edges; the corner pixel further down is
    // still inside.
    putPixel(-1, 0, 9);
    putPixel(640, 479, 9);
    putPixel(0, 480, 9);
    EXPECT_EQ(countColour(9), 0);
    putPixel(639, 479, 9);
    EXPECT_EQ(pixelAt(639, 479), 9);
}

TEST(Display, TextDrawsOnlyItsOwnPixels) {
    clearAll();
    setFillStyle(1, 2);
    fillBar(0, 0, 31, 7);
    setColour(15);
    outTextAt(0, 0, "\xDB \xDB");
    // Character 0xDB fills its whole 8x8 cell, so two of them give 128 pixels.
    EXPECT_EQ(countColour(15), 2 * 64);
    EXPECT_EQ(pixelAt(8, 0), 2); // the blank keeps what was there
    EXPECT_EQ(pixelAt(23, 7), 15);
    EXPECT_EQ(pixelAt(24, 0), 2);
    outTextAt(636, 476, "\xDB"); // clipped at the corner
    EXPECT_EQ(pixelAt(639, 479), 15);
    // Columns 636 to 639 and rows 476 to 479 add a 4x4 corner.
    EXPECT_EQ(countColour(15), 2 * 64 + 16);
}

TEST(Display, ScreenshotKeepsEveryColour) {
    clearAll();
    for (int c = 0; c < 16; ++c) {
        setFillStyle(1, c);
        // Sixteen bands of 40 columns fill the width of 640 exactly.
        fillBar(c * 40, 0, c * 40 + 39, 479);
    }
    TempFolder folder;
    ASSERT_TRUE(writeScreenPng(folder.file("s.png").c_str()));
    auto pixels = readScreenPng(folder.file("s.png"));
    // Probes the middle of each band on row 240; colour 3, for instance, is read at column 140 of
    // its band 120 to 159.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(pixels[240 * 640 + c * 40 + 20], c);
    EXPECT_FALSE(writeScreenPng("/nonexistent-folder/s.png"));
}

} // namespace
