// The 8x8 font of code page 437: 256 characters of 8 rows, bit 7 of a row
// being its leftmost pixel.

#pragma once

#include <cstdint>

extern const uint8_t font8x8[256][8];
