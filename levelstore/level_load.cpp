// Level load and store: the level being edited comes out of its swap file
// into the two working planes, and goes back compressed when the user leaves
// it, both ways with the run tag the set's head file gives. The third
// plane's block is never expanded; it rides along unchanged.

#include <string>

#include "gamedata/map_set.h"
#include "gamedata/plane_codecs.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

bool loadLevel(int level) {
    int ioError = 0;
    const bool whole = readSwapFile(level, &ioError);
    if (!whole) {
        if (ioError != 0)
            runtimeErrorBecause(ioError,
                                fullHostPath(swapFileName(level)) + ": " + lastFileErrorReason());
        // Gone or changed: the edits kept in memory, or without any the
        // level's last saved state, are the best there is.
        if (!restoreLostLevel(level)) {
            std::string failedFile;
            if (int code = readLevelFromMapSet(level, levels[level], &failedFile); code != 0) {
                writeLine("Swap file of level " + std::to_string(level) +
                          " is missing: the level cannot be loaded");
                runtimeErrorBecause(code, fullHostPath(".\\" + failedFile) + ": " +
                                              lastFileErrorReason());
            }
        }
    }
    expandPlane(levels[level].planes[0], mapPlane, mapSetRunTag);
    expandPlane(levels[level].planes[1], objectPlane, mapSetRunTag);
    return whole;
}

void storeLevel(int level) {
    LevelRecord& record = levels[level];
    releaseBlock(record.planes[0].data);
    releaseBlock(record.planes[1].data);
    record.planes[0] = compressPlane(mapPlane, mapSetRunTag);
    record.planes[1] = compressPlane(objectPlane, mapSetRunTag);
    keepEditCopy(level);
    writeSwapFile(level);
}
