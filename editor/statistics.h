// Level statistics: static objects, guards by difficulty, doors, secret doors
// and treasure counted against the engine's limits, in the lower right panel.

#pragma once

#include "editor/map_view.h"

extern bool statsVisible;

extern const CodeRange staticObjectCodes[];
extern const CodeRange doorCodes[];

void drawStatistics();
