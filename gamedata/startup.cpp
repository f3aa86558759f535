// Startup: the banner, the game folder's lock that keeps a second editor
// out, the recovery of a save that was cut off, the search for the map set in
// the current folder, the variant check that refuses Wolfenstein 3-D sets,
// the head and element files, the element tables and the swap drive.

#include <string>

#include "gamedata/element_tables.h"
#include "gamedata/map_set.h"
#include "gamedata/save_commit.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/ownership.h"
#include "platform/process.h"

const char* const programVersion = "1.1";
std::string gameMapFileName;
std::string gameHeadFileName;

namespace {

// Searched in this order; the first one found decides.
const char* const mapFileSearchList[] = {"maptemp.wl1", "gamemaps.wl1", "gamemaps.wl3",
                                         "gamemaps.wl6", "gamemaps.sod"};

struct Variant {
    const char* extension;
    const char* headFile;
    const char* mapElementFile;
    const char* objectElementFile;
    bool accepted;
    int levels;
};
const Variant variants[] = {
    {".WL1", "maphead.wl1", "mapdata.wl1", "objdata.wl1", false, 0},
    {".WL3", "maphead.wl3", "mapdata.wl6", "objdata.wl6", false, 0},
    {".WL6", "maphead.wl6", "mapdata.wl6", "objdata.wl6", false, 0},
    {".SOD", "maphead.sod", "mapdata.sod", "objdata.sod", true, 21},
};

[[noreturn]] void refuse(std::initializer_list<const char*> lines) {
    for (const char* line : lines) writeLine(line);
    endProgram(0);
}

std::string extensionOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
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

    // Before anything is looked at: another editor may be half-way through
    // a save here, and its files must be left alone.
    if (!lockGameFolder()) refuse({"Another Tilvane is editing the map set in this folder."});
    const CommitRecovery recovery = finishInterruptedSave();
    if (recovery.finished)
        writeLine("The interrupted save was finished: the new map set is in place.");
    // A record that stays may stand for a set half put in place: it must not
    // be read as it is.
    if (recovery.dosCode != 0 && !recovery.finished && commitRecordInPlace()) {
        writeLine("The interrupted save of the map set could not be finished.");
        runtimeError(recovery.dosCode);
    }

    const char* mapFile = nullptr;
    std::string nameOnDisk;
    for (const char* name : mapFileSearchList) {
        if (lookUpEntry(std::string(".\\") + name, &nameOnDisk)) {
            mapFile = name;
            break;
        }
    }
    if (!mapFile)
        refuse({"Error finding map file.", "  Read your documentation files.", "",
                "Be sure that you installed TILVANE in the directory where",
                "Spear of Destiny is installed."});
    writeLine(std::string("Found --> ") + mapFile);

    gameMapFileName = upperCase(mapFile);
    const std::string extension = upperCase(extensionOf(nameOnDisk));
    const Variant* variant = nullptr;
    for (const Variant& v : variants)
        if (extension == v.extension) variant = &v;
    // Every name of the search list ends in one of the table's extensions.
    if (!variant) variant = &variants[0];
    gameHeadFileName = variant->headFile;

    const std::string headPath = ".\\" + gameHeadFileName;
    if (!lookUpEntry(headPath)) refuse({("Error finding MAPHEAD file -> " + headPath).c_str()});
    writeLine("Found --> " + gameHeadFileName);

    if (!lookUpEntry(variant->mapElementFile))
        refuse({(std::string("Error finding -->> ") + variant->mapElementFile).c_str()});
    writeLine(std::string("Found --> ") + variant->mapElementFile);
    if (!lookUpEntry(variant->objectElementFile))
        refuse({(std::string("Error finding --> ") + variant->objectElementFile).c_str()});
    writeLine(std::string("Found --> ") + variant->objectElementFile);

    if (!variant->accepted)
        refuse({"", "", "***  WARNING  ***", "", "This program does not support Wolfenstein 3-D.",
                ""});
    levelCount = variant->levels;

    loadElementTables(variant->mapElementFile, variant->objectElementFile);
    promptSwapDrive();
}
