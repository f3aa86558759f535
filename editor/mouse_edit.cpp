// Mouse editing (to be written).
#include "editor/mouse_edit.h"
void handleMapPress(int, int) {}
void editCell(int, int) {}
void showStatusLine() {}
