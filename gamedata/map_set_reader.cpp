// Map set reader (to be written).
#include "gamedata/map_set.h"
void readMapSet() {}
