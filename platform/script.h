// The headless mode: when TILVANE_INPUT names an input script, no window
// opens and every key, mouse state and modifier comes from the script, one
// event a line:
//   key K        one key: a character or Enter, Esc, Backspace, Space, Tab,
//                Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins, Del,
//                F1..F10, Alt+<letter>, Ctrl+<letter>
//   text STRING  each character of the rest of the line as a key
//   mouse X Y [BUTTONS]   the pointer and the buttons from now on
//   mods M       none, or lshift, rshift, ctrl, alt joined by +
//   idle N       the mouse state holds for N more mouse polls
//   shot FILE    the screen as PNG, taken at the next mouse poll
//   close        the window closed by its close button, at once
//   wheel N      the mouse wheel turned N steps where the mouse is (positive
//                away from the user), -100 to 100: the keys it gives there
// Blank lines and lines starting with # are ignored.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input.h"

// Exit status of a run whose input script ran out.
constexpr int scriptEndedExitCode = 97;
// Exit status of a run whose input script cannot be read or holds a line that
// is no event.
constexpr int scriptErrorExitCode = 96;

// Reads the script named by TILVANE_INPUT, if any; an unreadable script or a
// line it does not know ends the program with a message naming the line.
void loadInputScript();
// Runs the given script text instead; for tests that drive the program's
// modules in their own process. Gives the message naming the first line that
// is no event (no script is then active), or an empty text.
std::string useInputScript(std::string_view text);
bool scriptActive();

MouseState scriptMouseStatus();
bool scriptKeyPressed();
uint8_t scriptReadKey();
uint8_t scriptShiftState();
// While the program waits for a key: passes the next line that is not a key
// (the script ends when there is none).
void scriptWaitStep();
// The buttons of the script's mouse as they stand.
uint16_t scriptButtonsHeld();
// The script's mouse as it stands, nothing of the script taken.
MouseState scriptPointer();
