// Pictures of palette indices as PNG files in the VGA palette: the screen,
// or any picture made of it.

#pragma once

#include <cstdint>

// `pixels` holds `height` rows of `width` palette indices, top row first.
// Returns false when the file cannot be written.
bool writePalettedPng(const char* path, int width, int height, const uint8_t* pixels);
bool writeScreenPng(const char* path);
