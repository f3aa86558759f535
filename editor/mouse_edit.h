// Editing by mouse: painting, picking, show-only-this-code and replace-all on
// a cell, the rubber-band rectangle of map codes, freehand object strokes, and
// the status line naming the cell under the pointer.

#pragma once

void handleMapPress(int px, int py);
// Polls the mouse with the pointer's position kept inside the map area, in
// the editor's pointer state too: a drag that leaves the map goes on at its
// edge.
void pollClampedToMap();
void editCell(int x, int y);
void showStatusLine();
