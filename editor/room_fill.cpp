// Room fill and clear (to be written).
#include "editor/room_fill.h"
void roomFillCommand(FillMode) {}
void floodFill(int, int, int16_t, FillMode) {}
void clearLevel(int16_t) {}
