// The clipboard of one level's map and object planes, and the floor files
// (the two planes as 16384 raw bytes) that move levels to and from disk.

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
