// The clipboard of one level's map and object planes, and the floor files
// (the two planes as 16384 raw bytes) that move levels to and from disk. The
// commands around them, with the prompt and the redraws, are the editor's
// (editor/clipboard_commands.h).

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "levelstore/level_store.h"

extern Plane clipMapPlane;
extern Plane clipObjectPlane;
extern bool clipboardFull;

// One plane of a floor file: its 4096 codes little-endian in [x][y] order.
constexpr size_t floorPlaneBytes = 8192;
void planeToFloorBytes(const Plane& plane, uint8_t bytes[floorPlaneBytes]);
void floorBytesToPlane(const uint8_t bytes[floorPlaneBytes], Plane& plane);

void memorizeLevel();
void transferLevel();
void exchangeLevel();

// What the clipboard holds, as a number: M, E and a floor file read give it
// a new one; an undo or redo of an exchange that puts earlier planes back
// puts their number back with them (restoreClipboard).
uint32_t clipboardContent();
void restoreClipboard(const Plane& map, const Plane& objects, uint32_t content);
void showFloorReadError();

// The floor file `name` into the clipboard planes, which change (and
// clipboardFull becomes true) only when both planes were read whole. False
// when the file cannot be opened or is too short.
bool readFloorPlanes(const std::string& name);
// The working planes into the floor file `name`. False when the name is
// refused, the file cannot be created or a write stops short (the file then
// keeps what was written).
bool writeFloorPlanes(const std::string& name);
