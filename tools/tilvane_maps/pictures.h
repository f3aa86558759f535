// Pictures of palette indices made from the screen array: a part of the
// screen cut out, pictures put side by side, scaled by a whole number, and
// written as PNG files.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // row by row
};

Picture blankPicture(int width, int height);
// The screen's pixels from (x, y), `width` by `height`.
Picture screenPart(int x, int y, int width, int height);
void pastePicture(Picture& into, const Picture& part, int x, int y);
// Every pixel becomes `scale` by `scale` pixels.
Picture scaledPicture(const Picture& picture, int scale);
// As a PNG file at `path`, written as replacePlainFile writes; `why` says why
// not.
bool savePicture(const Picture& picture, const std::string& path, std::string& why);
