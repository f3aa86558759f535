// Pictures cut from the screen, composed and scaled.

#include "pictures.h"

#include "platform/display.h"
#include "platform/plain_files.h"
#include "platform/screenshot.h"

// Pixel (x, y) sits at y * width + x in every picture here. New pictures start as blankPicture
// makes them, filled with palette index 0; cutting and scaling then overwrite each pixel, while
// pasting changes only the ones it covers. Saving makes the whole PNG in memory before the file is
// touched.
Picture blankPicture(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return picture;
}

Picture screenPart(int x, int y, int width, int height) {
    Picture picture = blankPicture(width, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            picture.pixels[static_cast<size_t>(row) * width + column] =
                pixelAt(x + column, y + row);
    return picture;
}

void pastePicture(Picture& into, const Picture& part, int x, int y) {
    for (int row = 0; row < part.height; ++row)
        for (int column = 0; column < part.width; ++column) {
            const int tx = x + column, ty = y + row;
            // Pixels outside the target are dropped one by one, so a part may hang over any edge
            // and x or y may be negative.
            if (tx < 0 || ty < 0 || tx >= into.width || ty >= into.height) continue;
            into.pixels[static_cast<size_t>(ty) * into.width + tx] =
                part.pixels[static_cast<size_t>(row) * part.width + column];
        }
}

Picture scaledPicture(const Picture& picture, int scale) {
    if (scale <= 1) return picture;
    Picture big = blankPicture(picture.width * scale, picture.height * scale);
    // Whole-number division picks the source pixel: at scale 3, columns 0 to 2 read source column
    // 0 and column 3 reads column 1.
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            big.pixels[static_cast<size_t>(y) * big.width + x] =
                picture.pixels[static_cast<size_t>(y / scale) * picture.width + x / scale];
    return big;
}

bool savePicture(const Picture& picture, const std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!palettedPngBytes(picture.width, picture.height, picture.pixels.data(), bytes)) {
        why = "the picture could not be made";
        return false;
    }
    return replacePlainFile(path, bytes.data(), bytes.size(), why);
}
