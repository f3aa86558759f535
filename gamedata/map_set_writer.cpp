// Map set writer (to be written).
#include "gamedata/map_set.h"
void writeMapSet() {}
