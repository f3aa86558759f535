// Region tools: select mode (B), where a press and drag on the map stretches
// a selection instead of painting and a drag inside it moves the area; the
// area clipboard's copy, cut and delete of the selection; and the paste, an
// area that floats with the pointer, mirrored and turned by keys, until a
// click places it. Cut, delete, paste and move are one undoable edit each.
// The mode's text takes the status line's second line.

#pragma once

bool selectModeOn();

// B: select mode on, or off with its selection dropped.
void toggleSelectMode();
// Esc: select mode off; nothing outside it.
void leaveSelectMode();
// Select mode off as the level is left, with nothing drawn.
void endSelectModeForLevelChange();

// Ctrl+C, Ctrl+X, Del: the selection into the area clipboard, into it and
// then emptied, or only emptied. Nothing without a selection.
void copySelection();
void cutSelection();
void deleteSelection();
// Ctrl+V: with something in the area clipboard, select mode off and the area
// floating from the cell under the pointer until it is placed (left click on
// the map) or dropped (Esc, right click). H and V mirror it, ']' and '['
// turn it; every other key is ignored meanwhile.
void pasteArea();

// A press on the map in select mode, to its release: a left press inside the
// selection and a drag moves the area; elsewhere it stretches a new
// selection; a right press drops the selection.
void handleSelectPress();

// The selection's part of its ring in cell (x, y), for every redraw of a
// cell; nothing when there is no selection.
void drawSelectionInCell(int x, int y);
// The whole ring again, over whatever a command drew.
void showSelection();
