// Legend (to be written).
#include "editor/legend.h"
LegendMode legendMode = LegendMode::map;
int16_t legendTop;
int16_t leftMapValue, rightMapValue, leftObjectValue, rightObjectValue;
MouseButton activeButton = MouseButton::left;
void drawLegend(int, int) {}
void showButtonValue() {}
void showMapLegend() {}
void showObjectLegend() {}
void scrollLegendUp() {}
void scrollLegendDown() {}
void pickFromLegend() {}
