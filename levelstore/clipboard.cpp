// Clipboard and floor files (to be written).
#include "levelstore/clipboard.h"
Plane clipMapPlane;
Plane clipObjectPlane;
bool clipboardFull = false;
void memorizeLevel() {}
void transferLevel() {}
void exchangeLevel() {}
void readFloorFile() {}
void writeFloorFile() {}
void showFloorReadError() {}
void memorizeCommand() {}
void exchangeCommand() {}
void transferCommand() {}
void readFloorCommand() {}
void writeFloorCommand() {}
