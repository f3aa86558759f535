// Finding the map set in the current folder: the map file search list and
// the variant table that tells a Spear of Destiny set from the Wolfenstein
// 3-D sets, which are refused. The search only looks entries up; it writes
// nothing and makes nothing, so the editor's startup and the command-line
// companion share it.

#pragma once

#include <string>
#include <vector>

struct MapSetVariant {
    const char* extension; // ".SOD"
    const char* headFile;  // "maphead.sod"
    const char* mapElementFile;
    const char* objectElementFile;
    bool accepted;
    int levels;
};

// Where the search stopped: each step is taken only when the ones before it
// succeeded, in this order.
enum class MapSetSearch {
    noMapFile,
    noHeadFile,
    noMapElementFile,
    noObjectElementFile,
    notSupported, // a Wolfenstein 3-D set, its files all found
    found,
};

struct MapSetFound {
    const char* mapFile = nullptr;          // the search list's name, lower case
    const MapSetVariant* variant = nullptr; // set once a map file is found
};

MapSetSearch searchMapSet(MapSetFound& found);

// Every name the search takes as the map or the head file of some variant, in
// the lower case of its tables: the search list, then the head files
// ("maptemp.wl1" ... "gamemaps.sod", "maphead.wl1" ... "maphead.sod").
std::vector<std::string> mapSetFileNames();

// The names no file but the game's own may have in a game folder: those of
// mapSetFileNames (a file under any of them could stop the folder from
// opening), those of every variant's element files, the log the editor keeps
// of a game that failed ("tilvane.log") and the editor's recovery files
// (gamedata/recovery_file.h), lower case.
std::vector<std::string> gameFileNames();

// The lines that explain why the search stopped where it did, as the editor
// shows them after its "Found --> " lines; none for a set that was found.
std::vector<std::string> refusalLines(MapSetSearch search, const MapSetFound& found);
