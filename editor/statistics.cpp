// Statistics (to be written).
#include "editor/statistics.h"
bool statsVisible;
const CodeRange staticObjectCodes[] = {{23, 74}, {1, 0}};
const CodeRange doorCodes[] = {{90, 95}, {100, 101}, {1, 0}};
void drawStatistics() {}
