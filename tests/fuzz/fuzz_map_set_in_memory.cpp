// Fuzz target: a whole map set from arbitrary bytes, read into memory the way
// tilvane-maps reads it. The input is cut into a head file and a map file and
// nothing is folded: offsets, headers and blocks that lie outside the files
// must be left out, never read. Every block read is then walked by the
// checking walk and the map and object planes are expanded.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gamedata/block_check.h"
#include "gamedata/map_set.h"
#include "gamedata/map_set_loader.h"
#include "gamedata/plane_codecs.h"
#include "levelstore/level_store.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterScratchFolder();
    gameHeadFileName = "maphead.sod";
    gameMapFileName = "GAMEMAPS.SOD";
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first byte says where the head file ends; the rest is the map file.
    const size_t headSize = size ? 1 + static_cast<uint8_t>(input[0]) % 90 : 0;
    writeHostFile("maphead.sod", input.substr(size ? 1 : 0, headSize));
    writeHostFile("gamemaps.sod", size > headSize + 1 ? input.substr(headSize + 1) : "");
    levelCount = 21;
    if (loadMapSetIntoMemory() != MapSetLoad::loaded) std::abort();
    for (int n = 1; n <= levelCount; ++n) {
        for (int k = 0; k < 3; ++k)
            if (levelPlacements[n].blockRead[k]) checkBlock(levels[n].planes[k], mapSetRunTag);
        if (levelPlacements[n].blockRead[0] && levelPlacements[n].blockRead[1]) {
            expandPlane(levels[n].planes[0], mapPlane, mapSetRunTag);
            expandPlane(levels[n].planes[1], objectPlane, mapSetRunTag);
        }
    }
    releaseMapSetInMemory();
    return 0;
}
