// The status line: two lines of text under the map, at (200, 458) and
// (200, 468), 32 characters each. The cell under the pointer shows there (its
// map and object elements); a mode that is on puts its own text in place of
// one of the cell's two lines; a message (what a command did) takes both
// lines until the pointer moves to another cell or leaves the map. Every text
// Tilvane adds goes through here and is cut to the 32 characters of a line.

#pragma once

#include <cstdint>
#include <string>

constexpr int statusLineWidth = 32;

// The text cut to the 32 characters of a line.
std::string fitStatusLine(const std::string& text);

// Blanks both lines.
void clearStatusLine();
// Both lines in one colour, each cut to 32 characters.
void showStatusMessage(const std::string& first, const std::string& second = "", int colour = 15);

// The modes that show on the cell's status lines while they are on, in the
// order they claim a line: on the same line the first mode on wins.
enum class StatusMode : uint8_t { checks, paste, select, outline };
constexpr int statusModeCount = 4;
// The mode's text, "" for off. It shows from the next drawing of the cell's
// status on.
void setStatusMode(StatusMode mode, const std::string& text);
const std::string& statusModeText(StatusMode mode);

// The cell's two lines as the map view writes them (the map element first,
// the object element second), each replaced by the text of a mode that is on
// for that line; white.
void showCellStatus(const std::string& mapLine, const std::string& objectLine);
// Whether the cell's status is what the status line shows, drawn last by
// showCellStatus: no message stands there and it was not cleared since.
bool statusLineShowsCell();
