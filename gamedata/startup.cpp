// Startup: the banner, the game folder's lock that keeps a second editor
// out, the recovery of a save that was cut off, the search for the map set in
// the current folder, the variant check that refuses Wolfenstein 3-D sets,
// the head and element files, the element tables and the swap drive.

#include <string>

#include "gamedata/element_tables.h"
#include "gamedata/map_set.h"
#include "gamedata/map_set_search.h"
#include "gamedata/save_commit.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/ownership.h"
#include "platform/process.h"

const char* const programVersion = "1.1";
const char* const installedDataFolder = TILVANE_DATA_DIR;
std::string gameMapFileName;
std::string gameHeadFileName;

namespace {

// The file a refusal stands for, as the DOS path it was looked up by; none
// for a Wolfenstein 3-D set, whose files are all there.
std::string missingFile(MapSetSearch search, const MapSetFound& found) {
    switch (search) {
    case MapSetSearch::noMapFile: return ".\\gamemaps.sod"; // the one map file Tilvane takes
    case MapSetSearch::noHeadFile: return std::string(".\\") + found.variant->headFile;
    case MapSetSearch::noMapElementFile: return found.variant->mapElementFile;
    case MapSetSearch::noObjectElementFile: return found.variant->objectElementFile;
    case MapSetSearch::notSupported:
    case MapSetSearch::found: break;
    }
    return {};
}

// The refusal's console lines, then, on standard error, the missing file's
// full path and the system's reason; for a Spear of Destiny set without its
// element files, where the installed copies are.
[[noreturn]] void refuse(MapSetSearch search, const MapSetFound& found) {
    for (const std::string& line : refusalLines(search, found)) writeLine(line);
    const std::string file = missingFile(search, found);
    if (!file.empty()) {
        std::string why = fullHostPath(file) + ": " + whyNoEntry(file);
        const bool elementFile =
            search == MapSetSearch::noMapElementFile || search == MapSetSearch::noObjectElementFile;
        if (elementFile && found.variant->accepted)
            why += std::string("; copy ") + found.variant->mapElementFile + " and " +
                   found.variant->objectElementFile + " from " + installedDataFolder;
        writeErrorLine(why);
    }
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

    // Before anything is looked at: another editor may be half-way through
    // a save here, and its files must be left alone.
    if (!lockGameFolder()) {
        writeLine("Another Tilvane is editing the map set in this folder.");
        endProgram(0);
    }
    const CommitRecovery recovery = finishInterruptedSave();
    if (recovery.finished)
        writeLine("The interrupted save was finished: the new map set is in place.");
    // A record that stays may stand for a set half put in place: it must not
    // be read as it is.
    if (recovery.dosCode != 0 && !recovery.finished && commitRecordInPlace()) {
        writeLine("The interrupted save of the map set could not be finished.");
        runtimeErrorBecause(recovery.dosCode, fullHostPath(".\\" + recovery.failedFile) + ": " +
                                                  lastFileErrorReason());
    }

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
