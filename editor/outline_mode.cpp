// Outline mode's state and its one rule: which cells of a rubber-band
// rectangle are painted.

#include "editor/outline_mode.h"

#include "editor/status_line.h"

bool outlineMode = false;

void toggleOutlineMode() {
    outlineMode = !outlineMode;
    setStatusMode(StatusMode::outline, outlineMode ? "Outline on" : "");
}

bool paintsCell(int left, int top, int right, int bottom, int x, int y) {
    return !outlineMode || x == left || x == right || y == top || y == bottom;
}
