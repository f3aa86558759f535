// SDL window (to be written).
#include "platform/window.h"
void windowOpen() {}
void windowClose() {}
void windowPoll(bool) {}
