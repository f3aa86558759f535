// Outline mode: while it is on, a rubber-band rectangle of map codes paints
// only its border cells (its first and last row and column) and leaves the
// cells inside as they are, so a room's walls take one drag. U turns it on
// and off; the status line's second line says "Outline on" meanwhile.

#pragma once

extern bool outlineMode;

// U: the mode on or off, and its text on the status line's second line.
void toggleOutlineMode();

// Whether cell (x, y) of the rectangle (left, top)-(right, bottom) gets the
// rectangle's code: every cell while the mode is off, only the border while
// it is on.
bool paintsCell(int left, int top, int right, int bottom, int x, int y);
