// The window backend, seen from the rest of the platform layer. The SDL2
// window implements it for the editor; a stand-in without a window serves
// tests and tools, which only ever run headless.

#pragma once

#include <cstdint>
#include <string>

// Makes sure a display is there before anything else happens, so a run
// without one ends at once, before the swap folder is made.
void windowStart();
void windowOpen();
void windowClose();
// Shows a new title on the open window; a window that opens later takes
// windowTitle() (display.h).
void windowSetTitle(const std::string& title);
// Takes the window's pending events into the input state, and shows the
// screen when it changed. With mayWait, sleeps until something happens (or a
// short time passes) when nothing is pending.
void windowPoll(bool mayWait);
// Moves the system's pointer to the screen pixel (x, y) of the picture.
void windowMovePointer(int x, int y);
