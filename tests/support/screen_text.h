// Checks of text on the screen: whether a text stands at a place exactly as
// the program's 8x8 font draws it, in a colour on black.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The first pixel where `text` drawn at (x, y) in `colour` on black differs
// from `screen` (640x480 palette indices, row by row), described; empty when
// every pixel matches. Rows below the screen are not looked at.
std::string textMismatch(const uint8_t* screen, int x, int y, std::string_view text, int colour);
// The same on the live screen.
std::string textMismatch(int x, int y, std::string_view text, int colour);
