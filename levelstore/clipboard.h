// The clipboard of one level's map and object planes, and the floor files
// (the two planes as 16384 raw bytes) that move levels to and from disk. The
// commands around them, with the prompt and the redraws, are the editor's
// (editor/clipboard_commands.h).

#pragma once

#include <string>

#include "levelstore/level_store.h"

extern Plane clipMapPlane;
extern Plane clipObjectPlane;
extern bool clipboardFull;

void memorizeLevel();
void transferLevel();
void exchangeLevel();
void showFloorReadError();

// The floor file `name` into the clipboard planes, which change (and
// clipboardFull becomes true) only when both planes were read whole. False
// when the file cannot be opened or is too short.
bool readFloorPlanes(const std::string& name);
// The working planes into the floor file `name`. False when the name is
// refused, the file cannot be created or a write stops short (the file then
// keeps what was written).
bool writeFloorPlanes(const std::string& name);
