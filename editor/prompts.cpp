// Prompts and help (to be written).
#include "editor/prompts.h"
uint8_t waitForKey() { return 0; }
std::string promptFileName() { return "ABORT"; }
void promptLevelName() {}
void drawHelpSummary() {}
void showFullHelp() {}
void showHeapReport(uint16_t) {}
