// What verify reports: findings, each naming its level, what is wrong, every
// cell involved and what the game will do; and milder notes, shown only when
// asked for.

#pragma once

#include <string>
#include <vector>

struct Cell {
    int x, y;
};

struct Finding {
    int level = 0;     // 0 for the set as a whole
    bool note = false; // milder: shown with --verbose, never a problem found
    std::string what;
    std::vector<Cell> cells; // in the game's scan order: row by row, from the top
    std::string effect;      // what the game does with it; may be empty for a note
};

void addFinding(std::vector<Finding>& findings, int level, std::string what,
                std::vector<Cell> cells, std::string effect);
void addNote(std::vector<Finding>& findings, int level, std::string what,
             std::vector<Cell> cells = {}, std::string effect = {});
// "level 3: WHAT at (1, 2) (5, 6): EFFECT"
std::string findingLine(const Finding& finding);
