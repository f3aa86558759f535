// The dotted ring round a block of cells, drawn a cell at a time.

#include "editor/dotted_ring.h"

#include <algorithm>

#include "platform/display.h"

namespace {

constexpr int ringColour = 15;

bool onMap(int x, int y) {
    return x >= 0 && x < planeSize && y >= 0 && y < planeSize;
}

} // namespace

void drawDottedRingInCell(const AreaRect& rect, int x, int y) {
    if (!onMap(x, y)) return;
    const bool edgeColumn = x == rect.left || x == rect.right;
    const bool edgeRow = y == rect.top || y == rect.bottom;
    const bool inside = x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
    if (!inside || !(edgeColumn || edgeRow)) return;
    // Pixel bounds of the whole block, a cell covering 7 pixels from 7 * x + 6: columns 2 to 3
    // give left 20 and right 33.
    const int left = 7 * rect.left + 6, top = 7 * rect.top + 6;
    const int right = 7 * rect.right + 12, bottom = 7 * rect.bottom + 12;
    for (int px = 7 * x + 6; px <= 7 * x + 12; ++px)
        for (int py = 7 * y + 6; py <= 7 * y + 12; ++py) {
            const bool onRing = px == left || px == right || py == top || py == bottom;
            // Counted from the block's corner, not the cell's, so the dots stay in step across
            // cells: with left and top 20, pixel (27, 20) sums to 7 and is skipped, (28, 20) is
            // drawn.
            if (onRing && (px - left + py - top) % 2 == 0) putPixel(px, py, ringColour);
        }
}

void forEachRingCell(const AreaRect& rect, void (*visit)(int x, int y)) {
    // The loops are clipped to the map but the edge test uses the unclipped rect: with left -2 and
    // right 5, column 0 counts only in the top and bottom rows.
    for (int x = std::max(rect.left, 0); x <= std::min(rect.right, planeSize - 1); ++x)
        for (int y = std::max(rect.top, 0); y <= std::min(rect.bottom, planeSize - 1); ++y)
            if (x == rect.left || x == rect.right || y == rect.top || y == rect.bottom) visit(x, y);
}

void drawDottedRing(const AreaRect& rect) {
    // Inner cells are passed too; drawDottedRingInCell returns early for them.
    for (int x = std::max(rect.left, 0); x <= std::min(rect.right, planeSize - 1); ++x)
        for (int y = std::max(rect.top, 0); y <= std::min(rect.bottom, planeSize - 1); ++y)
            drawDottedRingInCell(rect, x, y);
}
