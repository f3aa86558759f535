// The editor's main sequence and command loop: the screen set up, the map set
// parked, the level loop with its wrap-around, the mouse zones and the two
// key tables, and the quit command with its save question.

#pragma once

#include <cstdint>

#include "gamedata/map_set.h"
#include "platform/input.h"

extern bool quitRequested;
extern char saveChoice;  // 'Y', 'N', 'X' (back to the editor) or ' '
extern MouseState mouse; // the last poll of the command loop
extern int16_t mouseX, mouseY;
extern int16_t lastMouseX, lastMouseY;
extern int16_t cellX, cellY;
extern int16_t shownCellX, shownCellY;

bool debugMode();

[[noreturn]] void runEditor();
void promptSave();
// The map reader's progress: the heap report in debug mode, else "Reading map
// level N --- Please be patient" on a cleared map area.
void showReadingProgress(int level);
// The save of the Q-Y path: every level from the swap space (a lost swap file
// is named on the console), one "." per level on the console.
SaveOutcome writeMapSetFromSwapSpace();
// The file a failed save stopped at, in full, and the host's reason: the
// line standard error gets.
std::string saveFailureReason(const SaveOutcome& outcome);

// Level n came from the game's map file, its swap file being gone or changed:
// the map area says so and waits for a key, then the map is drawn again.
void showLostSwapFile(int level);

void clearMapArea();
bool pointInRect(int x1, int y1, int x2, int y2, int px, int py);
// Polls until no button is held; the last poll stays in `mouse`.
void waitButtonsReleased();
// Polls the mouse into `mouse`, `mouseX` and `mouseY`.
void pollMouse();
