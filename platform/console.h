// The text console before and after the graphics mode: standard output, and
// single keys from the terminal without Enter.

#pragma once

#include <string_view>

// Clears the terminal; writes nothing when standard output is not a terminal.
void clearScreen();
void writeText(std::string_view text);
void writeLine(std::string_view text);
// Ends the console line when text has been written on it without its end.
void endHalfWrittenLine();
// Why something failed, for the user at a terminal: "Tilvane: " and the text
// as one line on standard error, after the console's lines so far (a
// half-written one is ended first), so the two stay in order on a terminal.
void writeErrorLine(std::string_view text);

// One byte from the terminal (or standard input). The terminal goes into raw
// mode at the first key read or looked for, and stays so until put back.
// Arrow and function keys come as 0 and then their PC scan code. Returns -1
// at the end of the input.
int readTerminalKey();
// Whether a key from the terminal is waiting.
bool terminalKeyWaiting();
// Puts the terminal back as it was; safe to call at any time, repeatedly,
// from a signal handler too.
void restoreTerminal();
