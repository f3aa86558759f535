// The map view: the display filters, the full and single-cell redraws, the
// frames, the level name and the filter commands.

#pragma once

#include <cstdint>

enum ViewMode : uint8_t {
    viewMapCode = 0,
    viewObjectCode = 1,
    viewFloorCode = 2,
    viewCategories = 3,
    viewAll = 4,
};

extern bool showObjects;
extern bool showFloor;
extern bool showLevel1Guards, showLevel3Guards, showLevel4Guards, showSuperGuards;
extern bool showTreasure, showSupplies;
extern uint8_t viewMode;
extern int16_t highlightCode;

// A set of codes as inclusive ranges, ended by an entry whose first is above
// its last.
struct CodeRange {
    uint16_t first, last;
};
bool inCodeSet(const CodeRange* set, uint16_t code);

extern const CodeRange floorCodes[];
extern const CodeRange level1GuardCodes[];
extern const CodeRange level3GuardCodes[];
extern const CodeRange level4GuardCodes[];
extern const CodeRange superGuardCodes[];
extern const CodeRange treasureCodes[];
extern const CodeRange supplyCodes[];
bool isFloorCode(uint16_t code);

void redrawMap();
// Whether the last redrawMap reached every cell: a waiting key stops it.
bool mapRedrawFinished();
void redrawCell(int x, int y);
// Clears the cell and draws it as redrawMap does, in the view in force, with
// the marks drawn over cells.
void redrawViewCell(int x, int y);
void resetFilters();
void drawFrames(int colour);
void showLevelName();

// The keys 1 to 6, #, $ and %: key is the character typed.
void selectCategories(char key);
void showAllObjects();
void toggleFloor();
void toggleObjects();
void toggleStatsHelp();
