// What the game engine requires of a level's map and object planes, or
// crashes, quits or misdraws on: the player start, a way out of the level,
// the limits on doors, actors and static objects, secret doors that can be
// pushed, door jambs, standing dogs, things inside solid walls, and the map
// and object codes the engine cannot use. Each finding names what is wrong,
// every cell involved and what the game will do, with a short title for a
// status line; `tilvane-maps verify` prints them and the editor's check view
// marks them.

#pragma once

#include <string>
#include <vector>

#include "levelstore/level_store.h"

struct Cell {
    int x, y;
};

struct Finding {
    int level = 0;     // 0 for the set as a whole
    bool note = false; // milder: shown with --verbose, never a problem found
    std::string what;
    std::vector<Cell> cells; // in the game's scan order: row by row, from the top
    std::string effect;      // what the game does with it; may be empty for a note
    std::string title;       // at most 32 characters; empty outside the engine's rules
};

void addFinding(std::vector<Finding>& findings, int level, std::string what,
                std::vector<Cell> cells, std::string effect, std::string title = {});
void addNote(std::vector<Finding>& findings, int level, std::string what,
             std::vector<Cell> cells = {}, std::string effect = {}, std::string title = {});
// "level 3: WHAT at (1, 2) (5, 6): EFFECT"
std::string findingLine(const Finding& finding);

// Adds the findings and notes of level `level` (numbered from 1), whose map
// and object planes are given, in the order verify lists them.
void checkEngineRules(int level, const Plane& map, const Plane& objects,
                      std::vector<Finding>& findings);
