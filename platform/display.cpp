// Display services: drawing into the screen array, clipped at its edges.

#include "platform/display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/font8x8.h"
#include "platform/script.h"
#include "platform/window.h"

// Keeps a 16-colour picture in memory and changes it in place. Colour and fill settings persist
// between calls, so a caller sets them first and then draws. Lines, single pixels and text all go
// through one bounds-checked plot, while bars write whole rows directly. Each operation ends by
// raising the generation counter, which tells a reader that the picture changed. A window is
// opened, closed or retitled only when no script is active.
uint8_t screenPixels[screenHeight][screenWidth];
uint32_t screenGeneration;

const uint8_t vgaPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

bool graphicsOn = false;
bool titleMarked = false;
bool blanked = false;
uint8_t drawColour = 15;
int fillPattern = 1;
uint8_t fillColour = 15;

// Leaves the generation counter alone, so callers that plot many pixels raise it once at their
// end.
inline void plot(int x, int y, uint8_t colour) {
    if (x >= 0 && x < screenWidth && y >= 0 && y < screenHeight) screenPixels[y][x] = colour;
}

} // namespace

void initGraphics() {
    for (auto& row : screenPixels) std::fill(std::begin(row), std::end(row), 0);
    drawColour = 15;
    fillPattern = 1;
    fillColour = 15;
    blanked = false;
    graphicsOn = true;
    ++screenGeneration;
    if (!scriptActive()) windowOpen();
}

void closeGraphics() {
    // A repeated close stops here, so windowClose runs at most once per initGraphics.
    if (!graphicsOn) return;
    graphicsOn = false;
    if (!scriptActive()) windowClose();
}

bool graphicsActive() {
    return graphicsOn;
}

void setTitleMark(bool marked) {
    // An unchanged mark returns early, so neither the window nor the log gets the same title
    // again.
    if (marked == titleMarked) return;
    titleMarked = marked;
    std::string title = windowTitle();
    if (!scriptActive()) windowSetTitle(title);
    if (const char* log = std::getenv("TILVANE_TITLE_LOG"); log && *log)
        std::ofstream(log, std::ios::app) << title << '\n';
}

std::string windowTitle() {
    // With the error code passed in, an unreadable current folder gives "?" in the title instead
    // of an exception.
    std::error_code failed;
    std::string folder = std::filesystem::current_path(failed).string();
    return (titleMarked ? "*Tilvane - " : "Tilvane - ") + (failed ? "?" : folder);
}

void setColour(int colour) {
    // The mask keeps the value a valid palette index: 17 becomes 1.
    drawColour = static_cast<uint8_t>(colour & 15);
}

void setLineStyle() {}

void setFillStyle(int pattern, int colour) {
    fillPattern = pattern;
    fillColour = static_cast<uint8_t>(colour & 15);
}

void fillBar(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, screenWidth - 1);
    y2 = std::min(y2, screenHeight - 1);
    for (int y = y1; y <= y2; ++y) {
        if (fillPattern != 9) {
            std::memset(&screenPixels[y][x1], fillColour, static_cast<size_t>(x2 - x1 + 1));
            continue;
        }
        for (int x = x1; x <= x2; ++x) screenPixels[y][x] = ((x + y) & 1) == 0 ? fillColour : 0;
    }
    ++screenGeneration;
}

void drawLine(int x1, int y1, int x2, int y2) {
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    // The error term decides which axis steps next. From (0,0) to (3,1), dx is 3, dy is -1 and err
    // starts at 2, which plots (0,0), (1,0), (2,1) and (3,1).
    int err = dx + dy;
    for (;;) {
        plot(x1, y1, drawColour);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
    ++screenGeneration;
}

void drawRectangle(int x1, int y1, int x2, int y2) {
    drawLine(x1, y1, x2, y1);
    drawLine(x2, y1, x2, y2);
    drawLine(x2, y2, x1, y2);
    drawLine(x1, y2, x1, y1);
}

void putPixel(int x, int y, int colour) {
    plot(x, y, static_cast<uint8_t>(colour & 15));
    ++screenGeneration;
}

void outTextAt(int x, int y, std::string_view text) {
    // Unsigned, because codes from 128 up would be negative indexes into the font where char is
    // signed.
    for (unsigned char c : text) {
        for (int row = 0; row < 8; ++row) {
            uint8_t bits = font8x8[c][row];
            for (int col = 0; col < 8; ++col)
                if (bits & (0x80 >> col)) plot(x + col, y + row, drawColour);
        }
        x += 8;
    }
    ++screenGeneration;
}

void blankScreen() {
    // Only the flag changes; the pixels stay, so unblanking needs no redraw.
    blanked = true;
    ++screenGeneration;
}

void unblankScreen() {
    blanked = false;
    ++screenGeneration;
}

bool screenBlanked() {
    return blanked;
}

uint8_t pixelAt(int x, int y) {
    if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight) return 0;
    return screenPixels[y][x];
}
