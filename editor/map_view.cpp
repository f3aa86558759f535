// Map view (to be written).
#include "editor/map_view.h"
bool showObjects = true, showFloor = true;
bool showLevel1Guards, showLevel3Guards, showLevel4Guards, showSuperGuards;
bool showTreasure, showSupplies;
uint8_t viewMode = viewAll;
int16_t highlightCode;
const CodeRange floorCodes[] = {{106, 143}, {1, 0}};
const CodeRange level1GuardCodes[] = {{1, 0}};
const CodeRange level3GuardCodes[] = {{1, 0}};
const CodeRange level4GuardCodes[] = {{1, 0}};
const CodeRange superGuardCodes[] = {{1, 0}};
const CodeRange treasureCodes[] = {{1, 0}};
const CodeRange supplyCodes[] = {{1, 0}};
bool inCodeSet(const CodeRange* set, uint16_t code) {
    for (; set->first <= set->last; ++set)
        if (code >= set->first && code <= set->last) return true;
    return false;
}
bool isFloorCode(uint16_t code) { return inCodeSet(floorCodes, code); }
void redrawMap() {}
void redrawCell(int, int) {}
void resetFilters() {}
void drawFrames(int) {}
void showLevelName() {}
void selectCategories(char) {}
void showAllObjects() {}
void toggleFloor() {}
void toggleObjects() {}
void toggleStatsHelp() {}
