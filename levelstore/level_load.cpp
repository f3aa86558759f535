// Level load and store (to be written).
#include "levelstore/level_store.h"
void loadLevel(int) {}
void storeLevel(int) {}
