// What the level store holds in memory, for the heap report of the debug
// mode: every compressed block now in memory (the loaded level's, and those
// of any level whose swap file could not be made), and the fixed planes it
// works on (the two working planes and the clipboard's two).

#include "levelstore/clipboard.h"
#include "levelstore/level_store.h"

uint32_t levelStoreBytesHeld() {
    uint32_t bytes =
        sizeof mapPlane + sizeof objectPlane + sizeof clipMapPlane + sizeof clipObjectPlane;
    for (int level = 1; level <= levelCount && level <= maxLevels; ++level)
        for (const PlaneBlock& block : levels[level].planes)
            if (block.data) bytes += block.length;
    return bytes;
}
