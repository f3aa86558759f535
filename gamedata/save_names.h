// The files a save writes in the game folder besides the game's own two: the
// new head and map files until they are put in place, and the commit record
// (first under its temporary name) that makes the save one step. Nothing else
// may ever write under these names.

#pragma once

#include <string_view>

extern const char* const pendingHeadFileName;  // "MAPHEAD.$$$"
extern const char* const pendingMapFileName;   // "GAMEMAPS.$$$"
extern const char* const commitRecordFileName; // "COMMIT.$$$"
extern const char* const commitRecordTempName; // "COMMIT.$$T"

// Whether `name`, a bare file name in any case, is one of the four.
bool isSaveWorkFileName(std::string_view name);
