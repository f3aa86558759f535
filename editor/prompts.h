// Prompts and help screens: the file-name and level-name prompts, the help
// summary, the full help page and the heap report of the debug mode.

#pragma once

#include <cstdint>
#include <string>

// Waits for a key; an extended key gives 0 (its scan code is read and dropped).
uint8_t waitForKey();

// A name in 8.3 form, possibly empty, or "ABORT" for ESC.
std::string promptFileName();
void promptLevelName();
void drawHelpSummary();
void showFullHelp();
void showHeapReport(uint16_t n);
