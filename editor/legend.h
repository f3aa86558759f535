// The legend of map or object elements beside the map, the four button values
// painted by the left and right mouse buttons, and the value shown under the
// map.

#pragma once

#include <cstdint>
#include <string>

enum class LegendMode : uint8_t { map, object };
enum class MouseButton : uint8_t { left, right };

extern LegendMode legendMode;
extern int16_t legendTop;
extern int16_t leftMapValue, rightMapValue;
extern int16_t leftObjectValue, rightObjectValue;
extern MouseButton activeButton;

void drawLegend(int first, int count);
void showButtonValue();
void showMapLegend();
void showObjectLegend();
void scrollLegendUp();
void scrollLegendDown();
void pickFromLegend();

// The list in use (map or object elements): how many entries it fills, and
// the name of entry `index` (that of code 0 outside them).
int legendEntryCount();
std::string legendEntryName(int index);
// Entry `index` of the list in use shown in the top row.
void scrollLegendTo(int index);
// What a press of `button` on the row of entry `index` does: that button's
// value of the plane becomes the entry's code and is shown.
void pickLegendEntry(int index, MouseButton button);
