// The clipboard of one level's map and object planes, and the floor files
// (the two planes as 16384 raw bytes) that move levels to and from disk.

#pragma once

#include <string>

#include "levelstore/level_store.h"

extern Plane clipMapPlane;
extern Plane clipObjectPlane;
extern bool clipboardFull;

void memorizeLevel();
void transferLevel();
void exchangeLevel();
void readFloorFile();
void writeFloorFile();
void showFloorReadError();
// readFloorFile and writeFloorFile after the prompt: `name` as typed, "ABORT"
// for a cancelled prompt.
void readFloorFrom(const std::string& name);
void writeFloorTo(const std::string& name);

// The M, E, T, R and W commands of the command loop.
void memorizeCommand();
void exchangeCommand();
void transferCommand();
void readFloorCommand();
void writeFloorCommand();
