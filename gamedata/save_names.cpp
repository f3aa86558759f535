// The names of the save's own files in the game folder.

#include "gamedata/save_names.h"

#include <string>

#include "gamedata/map_set.h"

// Holds the save's work names in upper case, which the check below relies on: it folds only the
// candidate before comparing.
const char* const pendingHeadFileName = "MAPHEAD.$$$";
const char* const pendingMapFileName = "GAMEMAPS.$$$";
const char* const commitRecordFileName = "COMMIT.$$$";
const char* const commitRecordTempName = "COMMIT.$$T";

bool isSaveWorkFileName(std::string_view name) {
    const std::string upper = upperCase(std::string(name));
    // Whole names are compared, so ".\COMMIT.$$$" with its folder does not match.
    for (const char* own :
         {pendingHeadFileName, pendingMapFileName, commitRecordFileName, commitRecordTempName})
        if (upper == own) return true;
    return false;
}
