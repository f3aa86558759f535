// The map set in memory written back through the editor's one-step save: the
// writer takes each level's blocks straight from the level directory, so no
// swap folder is made.

#include "set_save.h"

#include "gamedata/map_set.h"
#include "levelstore/level_store.h"
#include "platform/streams.h"

namespace {

const LevelRecord* levelInMemory(int level, int&) {
    return &levels[level];
}

} // namespace

bool saveMapSetInMemory() {
    const SaveOutcome outcome = writeMapSet({levelInMemory, nullptr, nullptr});
    if (outcome.failedStep == SaveStep::none) return true;
    writeError(saveFailureText(outcome, 0) + " " + saveFailureText(outcome, 1) + "\n");
    return outcome.committed;
}
