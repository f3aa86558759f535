// The clipboard and floor-file commands of the command loop (M, E, T, R, W):
// the plane operations and the floor files' bytes are the level store's
// (levelstore/clipboard.h); here are the status line, the file-name prompt,
// the messages with their key wait, and the redraws around them.

#pragma once

#include <string>

void memorizeCommand();
void exchangeCommand();
void transferCommand();
void readFloorCommand();
void writeFloorCommand();

// Asks for a file name and reads the floor file into the clipboard, or
// writes the working planes to one.
void readFloorFile();
void writeFloorFile();
// readFloorFile and writeFloorFile after the prompt: `name` as typed, "ABORT"
// for a cancelled prompt.
void readFloorFrom(const std::string& name);
void writeFloorTo(const std::string& name);
