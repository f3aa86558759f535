// The map set in memory written back through the editor's own map set writer.
// The writer takes each level "back from its swap file"; a level whose
// blocks are held in memory is taken as it is, with no swap file and no swap
// folder, so every level is marked so.
//
// This is where the one-step save and the game-folder lock of the editor
// come in once they are there: the save gets the levels' blocks through a
// callback instead, and the folder is locked while it runs.

#include "set_save.h"

#include "gamedata/map_set.h"
#include "levelstore/level_store.h"
#include "platform/console.h"

void saveMapSetInMemory() {
    for (int level = 1; level <= levelCount; ++level) levels[level].heldInMemory = true;
    writeText("Writing map file ");
    writeMapSet();
    writeLine("");
}
