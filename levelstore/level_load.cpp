// Level load and store: the level being edited comes out of its swap file
// into the two working planes, and goes back compressed when the user leaves
// it. The third plane's block is never expanded; it rides along unchanged.

#include <string>

#include "gamedata/plane_codecs.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/process.h"

namespace {

// The level's swap file is gone and its blocks are not in memory either:
// there is nothing to expand, and editing stale planes would lose the level.
constexpr int missingSwapFileCode = 2;

} // namespace

void loadLevel(int level) {
    if (!readSwapFile(level)) {
        writeLine("Swap file of level " + std::to_string(level) +
                  " is missing: the level cannot be loaded");
        runtimeError(missingSwapFileCode);
    }
    expandPlane(levels[level].planes[0], mapPlane);
    expandPlane(levels[level].planes[1], objectPlane);
}

void storeLevel(int level) {
    LevelRecord& record = levels[level];
    releaseBlock(record.planes[0].data);
    releaseBlock(record.planes[1].data);
    record.planes[0] = compressPlane(mapPlane);
    record.planes[1] = compressPlane(objectPlane);
    writeSwapFile(level);
}
