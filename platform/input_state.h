// The input state a window backend feeds: the key queue, the mouse and the
// modifier flags. Only the platform layer uses it.

#pragma once

#include <cstdint>

// A key with a character code, or (extended) a key given by its scan code.
// The queue holds 64 keys; keys arriving while it is full are dropped.
void queueKey(uint8_t code);
void queueExtendedKey(uint8_t scan);
bool keyQueueEmpty();

// The pointer and the buttons held. Every press and release is kept with
// its place until a mouse poll has seen it, so a click shorter than one poll
// still reaches the program, at the cell it was made on.
void setMousePosition(int x, int y);
void pressMouseButtons(uint16_t bits);
void releaseMouseButtons(uint16_t bits);
void setModifiers(uint8_t bits);
// The wheel turned by `steps` (positive away from the user) where the
// pointer is: each step queues the extended key setWheelKeys gave there.
void turnWheel(int steps);
// The window's close button (or the window manager's close). One close waits
// at a time: another before it is taken changes nothing.
void requestWindowClose();
