// What the level store holds in memory, for the heap report of the debug
// mode: every compressed block now in memory (the loaded level's, those of
// any level whose swap file could not be made, and the copies of the edited
// levels), and the fixed planes it
// works on (the two working planes and the clipboard's two).

#include "levelstore/clipboard.h"
#include "levelstore/level_store.h"

uint32_t levelStoreBytesHeld() {
    uint32_t bytes =
        sizeof mapPlane + sizeof objectPlane + sizeof clipMapPlane + sizeof clipObjectPlane;
    for (int level = 1; level <= levelCount && level <= maxLevels; ++level)
        for (int k = 0; k < 3; ++k) {
            const LevelRecord& record = levels[level];
            if (record.planes[k].data) bytes += record.planes[k].length;
            if (record.editCopy[k].data) bytes += record.editCopy[k].length;
        }
    return bytes;
}
