// The map set search: the first name of the search list present decides the
// variant by its extension as found on disk; the variant names the head file
// and the two element files, which must be there too.

#include "gamedata/map_set_search.h"

#include <algorithm>
#include <iterator>

#include "gamedata/map_set.h"
#include "gamedata/recovery_file.h"
#include "platform/files.h"

namespace {

// Searched in this order; the first one found decides.
const char* const mapFileSearchList[] = {"maptemp.wl1", "gamemaps.wl1", "gamemaps.wl3",
                                         "gamemaps.wl6", "gamemaps.sod"};

// The .WL3 row shares its element files with .WL6. Only the .SOD row is accepted, so the level
// count of 0 in the others goes with a refusal. The first row is also the fallback in
// searchMapSet.
const MapSetVariant variants[] = {
    {".WL1", "maphead.wl1", "mapdata.wl1", "objdata.wl1", false, 0},
    {".WL3", "maphead.wl3", "mapdata.wl6", "objdata.wl6", false, 0},
    {".WL6", "maphead.wl6", "mapdata.wl6", "objdata.wl6", false, 0},
    {".SOD", "maphead.sod", "mapdata.sod", "objdata.sod", true, 21},
};

// The dot is kept, as in the variant table: "gamemaps.sod" gives ".sod". A name without a dot
// gives an empty string.
std::string extensionOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

} // namespace

std::vector<std::string> mapSetFileNames() {
    std::vector<std::string> names(std::begin(mapFileSearchList), std::end(mapFileSearchList));
    for (const MapSetVariant& v : variants) names.push_back(v.headFile);
    return names;
}

std::vector<std::string> gameFileNames() {
    std::vector<std::string> names = mapSetFileNames();
    // Element files shared by two variants go in once: the nine map and head names grow by six
    // here, not eight, because mapdata.wl6 and objdata.wl6 each stand in two rows.
    for (const MapSetVariant& v : variants)
        for (const char* element : {v.mapElementFile, v.objectElementFile})
            if (std::find(names.begin(), names.end(), element) == names.end())
                names.push_back(element);
    names.push_back("tilvane.log"); // the log of a game that failed, kept by F9
    for (const char* recovery :
         {recoveryFileName, recoveryTempName, recoveryOldName, recoveryBadName}) {
        // Lowered in a copy, A to Z only, so that these names match the lower case of the rest of
        // the list.
        std::string name = recovery;
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        names.push_back(name);
    }
    return names;
}

// Each early return leaves in `found` what was settled so far, which refusalLines needs to name
// the missing file.
MapSetSearch searchMapSet(MapSetFound& found) {
    found = MapSetFound{};
    std::string nameOnDisk;
    for (const char* name : mapFileSearchList) {
        // The first hit ends the search, even when a later name would give an accepted set: with
        // both gamemaps.wl6 and gamemaps.sod in the folder, the .WL6 row is chosen and the set is
        // refused.
        if (lookUpEntry(std::string(".\\") + name, &nameOnDisk)) {
            found.mapFile = name;
            break;
        }
    }
    if (!found.mapFile) return MapSetSearch::noMapFile;

    // Upper-cased because the name on disk may be in either case while the table holds capitals:
    // ".sod" becomes ".SOD".
    const std::string extension = upperCase(extensionOf(nameOnDisk));
    for (const MapSetVariant& v : variants)
        if (extension == v.extension) found.variant = &v;
    // Every name of the search list ends in one of the table's extensions.
    if (!found.variant) found.variant = &variants[0];

    const MapSetVariant& variant = *found.variant;
    if (!lookUpEntry(std::string(".\\") + variant.headFile)) return MapSetSearch::noHeadFile;
    if (!lookUpEntry(variant.mapElementFile)) return MapSetSearch::noMapElementFile;
    if (!lookUpEntry(variant.objectElementFile)) return MapSetSearch::noObjectElementFile;
    // Tested last, so a Wolfenstein 3-D set with a file missing is reported by that file and not
    // as unsupported.
    if (!variant.accepted) return MapSetSearch::notSupported;
    return MapSetSearch::found;
}

// `found` must come from the same search as `search`: the three missing-file cases read its
// variant without a test, and it is null when no map file was found.
std::vector<std::string> refusalLines(MapSetSearch search, const MapSetFound& found) {
    switch (search) {
    case MapSetSearch::noMapFile:
        return {"Error finding map file.", "  Read your documentation files.", "",
                "Be sure that you installed TILVANE in the directory where",
                "Spear of Destiny is installed."};
    case MapSetSearch::noHeadFile:
        return {std::string("Error finding MAPHEAD file -> .\\") + found.variant->headFile};
    case MapSetSearch::noMapElementFile:
        return {std::string("Error finding -->> ") + found.variant->mapElementFile};
    case MapSetSearch::noObjectElementFile:
        return {std::string("Error finding --> ") + found.variant->objectElementFile};
    case MapSetSearch::notSupported:
        return {"", "", "***  WARNING  ***", "", "This program does not support Wolfenstein 3-D.",
                ""};
    case MapSetSearch::found: break;
    }
    return {};
}
