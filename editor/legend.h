// The legend of map or object elements beside the map, the four button values
// painted by the left and right mouse buttons, and the value shown under the
// map.

#pragma once

#include <cstdint>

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
