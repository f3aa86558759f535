// Checks of text on the screen against the program's own font.

#include "support/screen_text.h"

#include "platform/display.h"
#include "platform/font8x8.h"

std::string textMismatch(const uint8_t* screen, int x, int y, std::string_view text, int colour) {
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 8 && y + row < screenHeight; ++row)
            for (int col = 0; col < 8; ++col) {
                // The highest bit of a font row is its leftmost pixel. The cast keeps character
                // codes above 127 from becoming negative indices.
                bool set = font8x8[static_cast<uint8_t>(text[i])][row] & (0x80 >> col);
                // Only rows are clipped, so the text must end within the screen's width: px past
                // 639 would land in the next row.
                int px = x + 8 * static_cast<int>(i) + col, py = y + row;
                int shown = screen[static_cast<size_t>(py) * screenWidth + px];
                if (shown != (set ? colour : 0))
                    return "\"" + std::string(text) + "\": pixel " + std::to_string(px) + "," +
                           std::to_string(py) + " is " + std::to_string(shown);
            }
    return {};
}

std::string textMismatch(int x, int y, std::string_view text, int colour) {
    return textMismatch(&screenPixels[0][0], x, y, text, colour);
}

std::string statusLineMismatch(const std::vector<uint8_t>& screen, std::string_view first,
                               std::string_view second, int colour) {
    // The size is checked first because the pixel reads below have no bounds check.
    if (screen.size() != static_cast<size_t>(screenWidth) * screenHeight) return "no screenshot";
    for (const auto& [y, text] : {std::pair{458, first}, std::pair{468, second}}) {
        std::string mismatch = textMismatch(screen.data(), 200, y, text, colour);
        if (!mismatch.empty()) return mismatch;
    }
    // The glyph cells have matched by now; this pass covers the rest of the place.
    for (int y = 458; y < 480; ++y)
        for (int x = 200; x <= 460; ++x) {
            const std::string_view line = y < 468 ? first : second;
            // Glyphs fill rows 458 to 465 and 468 to 475, eight columns per character: "No
            // problems", 11 characters, covers x 200 to 287. Rows 466, 467 and 476 to 479 must be
            // black all across.
            const bool inText =
                (y < 466 || (y >= 468 && y < 476)) && x < 200 + 8 * static_cast<int>(line.size());
            if (!inText && screen[static_cast<size_t>(y) * screenWidth + x] != 0)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is not cleared";
        }
    return {};
}
