// What the game engine requires of a level's map and object planes, or
// crashes, quits or misdraws on, checked on the working planes: the player
// start, the limits on doors, actors and static objects, secret door markers
// and door jambs, standing dogs, and the map and object codes the engine
// cannot use.

#pragma once

#include <vector>

#include "findings.h"

// The findings (and notes) of the level held in the working planes.
void checkEngineRules(int level, std::vector<Finding>& findings);
