// Pictures of palette indices as PNG files in the VGA palette: the screen,
// or any picture made of it.

#pragma once

#include <cstdint>
#include <vector>

// `pixels` holds `height` rows of `width` palette indices, top row first.
// The PNG file's bytes into `bytes`; false when libpng fails.
bool palettedPngBytes(int width, int height, const uint8_t* pixels, std::vector<uint8_t>& bytes);
// The same written to `path`; false when the file cannot be written.
bool writePalettedPng(const char* path, int width, int height, const uint8_t* pixels);
bool writeScreenPng(const char* path);
