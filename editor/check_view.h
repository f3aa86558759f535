// The check view (F4): the engine's findings for the level being edited,
// found again after every edit and undo, every cell of a finding outlined by
// a dotted ring of colour 12, the count of problems and notes on the status
// line's first line, and Tab and Shift+Tab to go through the findings in the
// order `tilvane-maps verify` lists them. It ends when the level is left.

#pragma once

#include <string>
#include <vector>

#include "gamedata/engine_rules.h"

extern bool checkViewOn;

// F4: the view on (findings found, marks drawn) or off (marks taken away).
void toggleCheckView();
// Tab and Shift+Tab: the next or the one before of the findings, going round;
// the pointer goes to its first cell, and the status line shows its title and
// "at X,Y: " with what the game does. Nothing while the view is off.
void showNextFinding();
void showPreviousFinding();
// The view off without drawing anything, for a level that is entered.
void endCheckView();

// After a command of the command loop. When the planes differ from those the
// findings came from, the findings are found again, the marks of cells that
// have none any more taken away, and the count on the status line brought up
// to date; with `cellsDrawn` (a press on the map drew over cells) or a
// change, every mark is drawn again. True when the count's text changed.
bool refreshCheckView(bool cellsDrawn);

// The cell's mark, when the view is on and the cell is one of a finding's:
// the cell redraw calls it after the glyphs.
void drawCheckMark(int x, int y);

// The findings the view shows, and the count text of its status line:
// "3 problems, 1 note: Tab for next", "No problems".
const std::vector<Finding>& checkViewFindings();
std::string checkCountText(int problems, int notes);
