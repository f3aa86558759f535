// Mouse and keyboard services: the pointer and its buttons in screen pixels,
// the keyboard queue with DOS key codes (0 and then a PC scan code for keys
// without a character) and the Shift, Ctrl and Alt flags. In the console
// phase keys come from the terminal; in the graphics phase from the window;
// in the headless mode everything comes from the input script.

#pragma once

#include <cstdint>

struct MouseState {
    uint16_t buttons; // bit 0 left, bit 1 right, bit 2 middle
    int16_t x;        // 0..639
    int16_t y;        // 0..479
};

// Bits of shiftState().
constexpr uint8_t rightShiftBit = 1;
constexpr uint8_t leftShiftBit = 2;
constexpr uint8_t ctrlBit = 4;
constexpr uint8_t altBit = 8;

// PC scan codes of the extended keys the editor knows.
namespace scanCode {
constexpr uint8_t shiftTab = 15, altZ = 44, f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64,
                  f7 = 65, f8 = 66, f9 = 67, f10 = 68, home = 71, up = 72, pageUp = 73, left = 75,
                  right = 77, end = 79, down = 80, pageDown = 81, insert = 82, del = 83,
                  shiftF1 = 84, ctrlF1 = 94, altF1 = 104;
}

// The extended code of the F-key F1 + `index` (0 to 9) held with modifiers:
// Shift+F1..F10 84..93, Ctrl+F1..F10 94..103, Alt+F1..F10 104..113; Alt goes
// before Ctrl and Ctrl before Shift, as on DOS; with none, the plain F-key.
uint8_t modifiedFunctionKeyCode(int index, bool shift, bool ctrl, bool alt);

bool mouseReset();
void mouseShow();
void mouseHide();
// Hides minus shows; the pointer shows while this is 0 or less.
int mouseHideCount();
MouseState mouseStatus();
// Puts the pointer on the screen pixel (x, y) in the window, as a jump to a
// place on the map; true when it moved. The input script's pointer stays
// where the script puts it.
bool movePointerTo(int x, int y);

// The pointer and buttons as they stand, for a look that is no poll: nothing
// is taken from the window's queue of presses or from the input script.
MouseState pointerNow();

// The mouse wheel over the rectangle (x1, y1)-(x2, y2), both corners
// included, gives extended keys: a step away from the user `upScan`, a step
// towards the user `downScan`. Elsewhere the wheel does nothing.
void setWheelKeys(int x1, int y1, int x2, int y2, uint8_t upScan, uint8_t downScan);
// The scan code a wheel step at (x, y) gives (away: away from the user), or
// 0 where the wheel gives none.
uint8_t wheelKeyAt(int x, int y, bool away);

// True when a key waits, or a close of the window that the command loop has
// not taken yet.
bool keyPressed();
// Waits for a key. While a close of the window waits untaken (and no key
// typed before it), gives Esc at once.
uint8_t readKey();
// Called again and again while readKey waits for a key in the graphics phase
// (the window's or the script's), so that work that must be done in time is
// done while a prompt waits; null for none.
void setKeyWaitHook(void (*hook)());
uint8_t shiftState();

// Closing the window: true once for each close, when no key typed before it
// still waits; the command loop takes it as the quit command.
bool takeWindowClose();
