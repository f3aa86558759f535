// Room fill (Z and Alt+Z) over the floor cells reachable from the pointer,
// and clearing a level to one code inside a border of walls.

#pragma once

#include <cstdint>

enum class FillMode : uint8_t { SELECT, ALL };

void roomFillCommand(FillMode mode);
void floodFill(int x, int y, int16_t value, FillMode mode);
void clearLevel(int16_t value);
