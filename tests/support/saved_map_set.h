// The planes of a map set as the editor saved it, read back from the files
// on their own: the level's header found through the head file, its block
// cut out of the map file and expanded with the head file's run tag.

#pragma once

#include <string>
#include <vector>

#include "levelstore/level_store.h"

// Plane 0 (map) or 1 (objects) of level `level` (from 1) of the map set in
// `folder`, whatever the case of the files' names.
Plane savedPlane(const std::string& folder, int level, int plane);

// Both planes of one level.
struct LevelPlanes {
    Plane map, objects;
};

// Levels 1 to `count` of the map set in `folder`, as savedPlane reads them.
std::vector<LevelPlanes> savedLevels(const std::string& folder, int count);

// Where two sets of levels first differ ("level 3 plane 1 cell 5,6: 2 against
// 7"), or empty when they hold the same.
std::string firstDifference(const std::vector<LevelPlanes>& a, const std::vector<LevelPlanes>& b);
