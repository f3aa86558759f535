// Opening the game folder: search, element tables, the set into memory.

#include "game_folder.h"

#include "gamedata/element_tables.h"
#include "gamedata/map_set.h"
#include "gamedata/map_set_loader.h"
#include "gamedata/map_set_search.h"
#include "gamedata/plane_codecs.h"
#include "gamedata/save_commit.h"
#include "gamedata/save_names.h"
#include "levelstore/level_store.h"
#include "platform/files.h"
#include "platform/ownership.h"
#include "platform/plain_files.h"
#include "platform/streams.h"

namespace {

MapSetFound found;

void writeErrorLine(const std::string& line) {
    writeError(line + "\n");
}

// A file the editor would open as it opens the game files: one that cannot
// be written counts as one that cannot be opened when the set is rewritten.
bool canOpen(const std::string& dosPath, bool forWriting) {
    FileHandle file;
    if (!tryOpenFile(dosPath, forWriting, file)) return false;
    closeFile(file);
    return true;
}

// A set about to be rewritten is the folder's alone: no editor may save into
// it meanwhile, and a save an editor left unfinished is finished first.
bool takeFolderForRewriting() {
    if (!lockGameFolder()) {
        writeErrorLine("Another Tilvane is editing the map set in this folder.");
        return false;
    }
    const CommitRecovery recovery = finishInterruptedSave();
    if (recovery.finished)
        writeErrorLine("The interrupted save was finished: the new map set is in place.");
    if (recovery.dosCode != 0 && commitRecordInPlace()) {
        writeErrorLine("The interrupted save of the map set could not be finished (error " +
                       std::to_string(recovery.dosCode) + " on " + recovery.failedFile + ").");
        return false;
    }
    return true;
}

// Reads the set without the lock, so that it works while an editor is open.
// An editor's save puts the new files in place one rename after the other
// while its commit record stands, so the set counts as read only when no
// record stood before or after the reading and neither file was replaced in
// between; otherwise it is read again. False when a record stays.
bool loadSetBesideAnEditor(MapSetLoad& load) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (commitRecordInPlace()) return false;
        const FileIdentity head = fileIdentity(".\\" + gameHeadFileName);
        const FileIdentity map = fileIdentity(".\\" + gameMapFileName);
        load = loadMapSetIntoMemory();
        if (load != MapSetLoad::loaded ||
            (!commitRecordInPlace() && head == fileIdentity(".\\" + gameHeadFileName) &&
             map == fileIdentity(".\\" + gameMapFileName)))
            return true;
    }
    return false;
}

} // namespace

bool openGameFolder(GameFolderUse use) {
    if (use == GameFolderUse::rewriting && !takeFolderForRewriting()) return false;
    const MapSetSearch search = searchMapSet(found);
    if (search != MapSetSearch::found) {
        for (const std::string& line : refusalLines(search, found)) writeErrorLine(line);
        // As the editor says it: the missing element file's full path and
        // where the installed copies are.
        const char* missing =
            search == MapSetSearch::noMapElementFile      ? found.variant->mapElementFile
            : search == MapSetSearch::noObjectElementFile ? found.variant->objectElementFile
                                                          : nullptr;
        if (missing && found.variant->accepted)
            writeErrorLine(fullHostPath(missing) + ": " + whyNoEntry(missing) + "; copy " +
                           found.variant->mapElementFile + " and " +
                           found.variant->objectElementFile + " from " + installedDataFolder);
        return false;
    }
    gameMapFileName = upperCase(found.mapFile);
    gameHeadFileName = found.variant->headFile;
    levelCount = found.variant->levels;

    if (use == GameFolderUse::rewriting) {
        for (const std::string& name : {gameHeadFileName, gameMapFileName})
            if (!canOpen(".\\" + name, true)) {
                writeErrorLine("Error opening " + name);
                return false;
            }
    }
    if (use == GameFolderUse::drawing) {
        for (const char* name : {found.variant->mapElementFile, found.variant->objectElementFile})
            if (!canOpen(name, false)) {
                writeErrorLine(std::string("Error opening ") + name);
                return false;
            }
        loadElementTables(found.variant->mapElementFile, found.variant->objectElementFile);
    }

    MapSetLoad load = MapSetLoad::loaded;
    if (use == GameFolderUse::rewriting) {
        load = loadMapSetIntoMemory();
    } else if (!loadSetBesideAnEditor(load)) {
        writeErrorLine("A save of the map set is not finished in this folder: start tilvane here "
                       "once to finish it.");
        return false;
    }
    switch (load) {
    case MapSetLoad::headNotOpened:
        writeErrorLine("Error opening " + gameHeadFileName);
        return false;
    case MapSetLoad::mapNotOpened: writeErrorLine("Error opening " + gameMapFileName); return false;

    case MapSetLoad::loaded: break;
    }
    return true;
}

bool namesGameFile(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (isSaveWorkFileName(name)) return true;
    for (const std::string& own : gameFileNames())
        if (upperCase(name) == upperCase(own) || sameFile(path, ".\\" + own)) return true;
    for (const std::string& dosPath : gameFilePaths())
        if (sameFile(path, dosPath)) return true;
    return false;
}

std::vector<std::string> gameFilePaths() {
    if (!found.variant) return {};
    return {".\\" + gameHeadFileName, ".\\" + gameMapFileName, found.variant->mapElementFile,
            found.variant->objectElementFile};
}

bool blockInMemory(int level, int k) {
    return levelPlacements[level].blockRead[k];
}

std::string unreadParts(int level) {
    const LevelPlacement& place = levelPlacements[level];
    const std::string mapSize = std::to_string(mapSetFiles.mapBytes) + " bytes";
    if (!place.offsetRead)
        return "the head file (" + std::to_string(mapSetFiles.headBytes) +
               " bytes) ends before the level's offset";
    if (!place.headerRead)
        return "its header at byte " + std::to_string(place.headerOffset) +
               " lies past the end of the map file (" + mapSize + ")";
    std::string parts;
    for (int k = 0; k < 3; ++k) {
        if (place.blockRead[k]) continue;
        if (!parts.empty()) parts += "; ";
        parts += "its plane " + std::to_string(k) + " block (" +
                 std::to_string(place.header.planeLength[k]) + " bytes at byte " +
                 std::to_string(place.header.planeStart[k]) +
                 ") runs past the end of the map file (" + mapSize + ")";
    }
    return parts;
}

bool expandLevel(int level) {
    if (!blockInMemory(level, 0) || !blockInMemory(level, 1)) return false;
    expandPlane(levels[level].planes[0], mapPlane, mapSetRunTag);
    expandPlane(levels[level].planes[1], objectPlane, mapSetRunTag);
    return true;
}
