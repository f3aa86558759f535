// Pictures as PNG files, in the VGA palette, through libpng.

#include "platform/screenshot.h"

#include <cstdio>
#include <new>
#include <png.h>

#include "platform/display.h"

namespace {

// Turns an allocation failure into a libpng error, since a C++ exception must not unwind through
// libpng's C frames.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    try {
        bytes->insert(bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) { png_error(png, "out of memory"); }
}

// With a null flush function libpng would fall back to its own, which takes the io pointer for a
// FILE*.
void flushNothing(png_structp) {}

// libpng's errors end in the false result of its caller, without a word.
[[noreturn]] void endInError(png_structp png, png_const_charp) {
    // Lands at the setjmp in palettedPngBytes; an error handler must not return to libpng.
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

} // namespace

bool palettedPngBytes(int width, int height, const uint8_t* pixels, std::vector<uint8_t>& bytes) {
    bytes.clear();
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, endInError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Zero on the direct call, 1 after a jump, which frees both structs; `bytes` may then hold
    // part of a PNG.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    // One byte per pixel, though the palette has 16 entries, so indices run 0..15.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
        palette[i] = {vgaPalette[i][0], vgaPalette[i][1], vgaPalette[i][2]};
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePalettedPng(const char* path, int width, int height, const uint8_t* pixels) {
    std::vector<uint8_t> bytes;
    // Encoding comes before opening, so a libpng failure leaves a file already at `path`
    // untouched.
    if (!palettedPngBytes(width, height, pixels, bytes)) return false;
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first so that it runs even after a short write; its last flush can fail too.
    return std::fclose(out) == 0 && written;
}

bool writeScreenPng(const char* path) {
    return writePalettedPng(path, screenWidth, screenHeight, &screenPixels[0][0]);
}
