// The planes of a map set as the editor saved it, read back from the files
// on their own: the level's header found through the head file, its block
// cut out of the map file and expanded with the head file's run tag.

#pragma once

#include <string>

#include "levelstore/level_store.h"

// Plane 0 (map) or 1 (objects) of level `level` (from 1) of the map set in
// `folder`, whatever the case of the files' names.
Plane savedPlane(const std::string& folder, int level, int plane);
