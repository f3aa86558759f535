// Level statistics: static objects, guards by difficulty, doors, secret doors
// and treasure counted against the engine's limits, in the lower right panel.

#pragma once

#include "editor/map_view.h"

extern bool statsVisible;

extern const CodeRange staticObjectCodes[];
extern const CodeRange doorCodes[];

void drawStatistics();

// The panel's nine lines: static objects, total guards, doors, Level 1, 3 and
// 4 guards, super guards, secret doors, treasure and one-ups.
constexpr int statisticsLineCount = 9;
// The counts of the working planes, in the order of the lines.
void countStatistics(int counts[statisticsLineCount]);
// The count from which the line turns light red; 0 for a line without one.
int statisticsLimit(int line);
// The label as the panel shows it, 16 characters ("  Static Objects").
const char* statisticsLabel(int line);
