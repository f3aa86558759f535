// Display services: the 640x480 screen of 16-colour palette indices that the
// editor draws on, with the drawing operations of the old graphics library
// (bars in two fill patterns, lines, rectangles, pixels and 8x8 text), all
// clipped at the screen's edges. The backend shows this array on a window or
// keeps it in memory for the headless mode.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;

// Palette indices, row by row. Drawing only ever goes through the operations
// below; the backends and tests read it.
extern uint8_t screenPixels[screenHeight][screenWidth];

// Bumped by every drawing operation, so a backend can tell whether there is
// anything new to show.
extern uint32_t screenGeneration;

// The standard VGA palette of the 16-colour modes, as 8-bit RGB.
extern const uint8_t vgaPalette[16][3];

void initGraphics();
void closeGraphics();
bool graphicsActive();

void setColour(int colour);
void setLineStyle();
// Pattern 1 is solid; pattern 9 is the interleave: the pixels whose x + y is
// even take the colour, the others take colour 0.
void setFillStyle(int pattern, int colour);

void fillBar(int x1, int y1, int x2, int y2);
void drawLine(int x1, int y1, int x2, int y2);
void drawRectangle(int x1, int y1, int x2, int y2);
void putPixel(int x, int y, int colour);
// Only the character's own pixels are drawn, in the current colour.
void outTextAt(int x, int y, std::string_view text);

// The window's title: "Tilvane - " and the current folder, with a leading
// "*" while the mark is set. A headless run has no window but keeps the title
// all the same; when TILVANE_TITLE_LOG names a file, each change of title
// adds a line with it there.
void setTitleMark(bool marked);
std::string windowTitle();

void blankScreen();
void unblankScreen();
bool screenBlanked();

// Colour at a pixel; 0 outside the screen.
uint8_t pixelAt(int x, int y);
