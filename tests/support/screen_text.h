// Checks of text on the screen: whether a text stands at a place exactly as
// the program's 8x8 font draws it, in a colour on black.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The first pixel where `text` drawn at (x, y) in `colour` on black differs
// from `screen` (640x480 palette indices, row by row), described; empty when
// every pixel matches. Rows below the screen are not looked at.
std::string textMismatch(const uint8_t* screen, int x, int y, std::string_view text, int colour);
// The same on the live screen.
std::string textMismatch(int x, int y, std::string_view text, int colour);

// The status line's place, (200, 458) to (460, 479), on a screenshot against
// `first` and `second` drawn on its two lines in `colour` with every other
// pixel of the place black: the first difference, described, or empty.
std::string statusLineMismatch(const std::vector<uint8_t>& screen, std::string_view first,
                               std::string_view second = "", int colour = 15);
