// The game's map set: finding it at startup, the names of its two files, and
// reading it into the swap space and writing it back from there.
//
// Head file: the RLEW tag (2 bytes), then the 32-bit offset of every level's
// header in the map file. Map file: "TED5v1.0", then the levels: each a
// header (three plane starts, three plane lengths, width, height, a 16-byte
// name, "!ID!") and three compressed plane blocks, wherever the offsets say.

#pragma once

#include <string>
#include <vector>

extern const char* const programVersion; // "1.1"
extern std::string gameMapFileName;      // "GAMEMAPS.SOD"
extern std::string gameHeadFileName;     // "maphead.sod"

// Banner, map set discovery, variant check, element tables, swap drive.
// Returns with everything set up, or ends the program.
void startUp();

// Every level of the set into its swap file, with the progress text per level.
void readMapSet();

// Both game files rebuilt from the swap files. They are written under new
// names and put in place of the old ones only when both are complete, so a
// failure part-way leaves the user's files as they were.
void writeMapSet();

std::string upperCase(std::string text);

// Every name the map set search takes as the map or the head file of some
// variant, in the lower case of its tables: the search list, then the head
// files ("maptemp.wl1" ... "gamemaps.sod", "maphead.wl1" ... "maphead.sod").
std::vector<std::string> mapSetFileNames();
