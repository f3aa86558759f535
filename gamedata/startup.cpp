// Startup: the banner, the search for the map set in the current folder, the
// variant check that refuses Wolfenstein 3-D sets, the head and element files,
// the element tables and the swap drive.

#include <string>

#include "gamedata/element_tables.h"
#include "gamedata/map_set.h"
#include "gamedata/map_set_search.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/process.h"

const char* const programVersion = "1.1";
std::string gameMapFileName;
std::string gameHeadFileName;

namespace {

[[noreturn]] void refuse(MapSetSearch search, const MapSetFound& found) {
    for (const std::string& line : refusalLines(search, found)) writeLine(line);
    endProgram(0);
}

} // namespace

std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void startUp() {
    writeLine(std::string("Tilvane ") + programVersion);
    writeLine("");
    writeLine("");

    MapSetFound found;
    const MapSetSearch search = searchMapSet(found);
    if (search == MapSetSearch::noMapFile) refuse(search, found);
    writeLine(std::string("Found --> ") + found.mapFile);

    gameMapFileName = upperCase(found.mapFile);
    const MapSetVariant* variant = found.variant;
    gameHeadFileName = variant->headFile;

    if (search == MapSetSearch::noHeadFile) refuse(search, found);
    writeLine("Found --> " + gameHeadFileName);
    if (search == MapSetSearch::noMapElementFile) refuse(search, found);
    writeLine(std::string("Found --> ") + variant->mapElementFile);
    if (search == MapSetSearch::noObjectElementFile) refuse(search, found);
    writeLine(std::string("Found --> ") + variant->objectElementFile);

    if (search == MapSetSearch::notSupported) refuse(search, found);
    levelCount = variant->levels;

    loadElementTables(variant->mapElementFile, variant->objectElementFile);
    promptSwapDrive();
}
