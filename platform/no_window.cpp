// The stand-in window backend of tools, tests and benchmarks: they run
// headless only, so asking for a window is an error.

#include "platform/console.h"
#include "platform/process.h"
#include "platform/window.h"

void windowOpen() {
    writeLine("This build has no window: set TILVANE_INPUT to run headless.");
    endProgram(1);
}

void windowStart() {}
void windowClose() {}
void windowSetTitle(const std::string&) {}
void windowPoll(bool) {}
void windowMovePointer(int, int) {}
