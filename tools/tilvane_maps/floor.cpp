// The floor subcommand: a level's map and object planes to a floor file, and
// a floor file into a level, its third plane and name kept. Floor files are
// named by ordinary paths of any length; the game's own files are never
// written over.

#include <iterator>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "game_folder.h"
#include "gamedata/map_set.h"
#include "gamedata/map_set_loader.h"
#include "gamedata/plane_codecs.h"
#include "levelstore/clipboard.h"
#include "levelstore/level_store.h"
#include "platform/plain_files.h"
#include "platform/process.h"
#include "platform/streams.h"
#include "set_save.h"

namespace {

const char* const command = "floor";

const char* const helpLines[] = {
    "Usage: tilvane-maps floor export LEVEL FILE",
    "       tilvane-maps floor import FILE LEVEL",
    "",
    "A floor file holds a level's map and object planes as 16384 raw bytes, as the",
    "editor's R and W keys read and write them. export writes level LEVEL (1 to 21)",
    "of the map set in the current folder to FILE, making FILE's folder if it is",
    "missing; import puts FILE's two planes into the level and writes the map set,",
    "keeping the level's third plane and name and every other level as it is, and",
    "says so in one line. FILE is any path; only its first 16384 bytes are read.",
    "The game's own files are never written as a floor file.",
    "",
    "  -h, --help  this text",
    "",
    "Exit status: 0, 1 when a file cannot be read or written, 2 on bad usage.",
};

// Two planes back to back, 8192 bytes each: the map plane first, then the object plane at offset
// floorPlaneBytes. Export and import must keep to the same order, or the planes would change
// places.
constexpr size_t floorFileBytes = 2 * floorPlaneBytes;

// Gives the exit code back, so that a failing step can complain and leave in one return statement.
int problem(const std::string& text) {
    complain(command, text);
    return exitProblem;
}

// Fills level and gives exitSuccess, or complains and gives the usage code with level left at 0.
// The callers return any non-zero status at once, which works because success is 0. Call it after
// openGameFolder, which sets levelCount from the set found.
int levelArgument(const std::string& word, int& level) {
    level = parseLevelNumber(word);
    if (level == 0)
        return badUsage(command,
                        "no level " + word + ": the levels are 1 to " + std::to_string(levelCount));
    return exitSuccess;
}

// Goes from the packed planes in memory to the file: expandLevel unpacks planes 0 and 1 into
// mapPlane and objectPlane, and these become one buffer for a single write.
int exportFloor(const std::string& levelWord, const std::string& path) {
    if (!openGameFolder(GameFolderUse::readOnly)) return exitProblem;
    int level;
    if (int status = levelArgument(levelWord, level)) return status;
    if (!expandLevel(level))
        return problem("level " + std::to_string(level) + ": " + unreadParts(level));
    // namesGameFile also compares against the files of the set found, so it needs openGameFolder
    // to have succeeded. Asking before the folder is made means that a refused path leaves no new
    // folder behind.
    if (namesGameFile(path)) return problem(path + " is one of the game's files: not written");
    // The file's folder is made when it is missing, as render makes its
    // output folder.
    std::string why;
    const size_t slash = path.find_last_of('/');
    // For maps/e1.flr the folder is maps. A bare file name has no slash and needs no folder; in
    // /e1.flr the slash is at 0, the folder is the root and there is nothing to make.
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash);
        if (!makePlainFolder(folder, why))
            return problem("cannot make the folder " + folder + ": " + why);
    }
    static uint8_t bytes[floorFileBytes];
    planeToFloorBytes(mapPlane, bytes);
    planeToFloorBytes(objectPlane, bytes + floorPlaneBytes);
    if (!replacePlainFile(path, bytes, sizeof bytes, why))
        return problem("cannot write " + path + ": " + why);
    return exitSuccess;
}

// Reads the floor file first, so a bad one is refused before the folder is locked or an
// interrupted save is finished. The level number and the completeness of the set are then checked
// before any plane in memory changes.
int importFloor(const std::string& path, const std::string& levelWord) {
    static uint8_t bytes[floorFileBytes];
    std::string why;
    switch (readPlainFileStart(path, bytes, sizeof bytes, why)) {
    case PlainRead::read: break;
    case PlainRead::cannotOpen: return problem("cannot open " + path + ": " + why);
    case PlainRead::cannotRead: return problem("cannot read " + path + ": " + why);
    case PlainRead::notRegularFile: return problem(path + " is not a file");
    case PlainRead::tooShort: return problem(path + " is shorter than a floor file (16384 bytes)");
    }
    // The folder is locked before the set is read, so that no editor can
    // save between this read and the write.
    if (!openGameFolder(GameFolderUse::rewriting)) return exitProblem;
    int level;
    if (int status = levelArgument(levelWord, level)) return status;
    // The whole set is written back: every level must be there to be written.
    for (int n = 1; n <= levelCount; ++n)
        if (!levelFullyRead(n))
            return problem("level " + std::to_string(n) + ": " + unreadParts(n) +
                           "; the map set was not written");

    floorBytesToPlane(bytes, mapPlane);
    floorBytesToPlane(bytes + floorPlaneBytes, objectPlane);
    LevelRecord& record = levels[level];
    // The old packed blocks are released before the record's pointers to them are replaced.
    // planes[2] and the name are left alone, which is how they survive the import.
    releaseBlock(record.planes[0].data);
    releaseBlock(record.planes[1].data);
    // Packed with the same run tag that expandLevel unpacks with; the two have to agree for the
    // cells to come back unchanged.
    record.planes[0] = compressPlane(mapPlane, mapSetRunTag);
    record.planes[1] = compressPlane(objectPlane, mapSetRunTag);
    // Up to here the import exists only in memory. A failed save skips the line below, so success
    // is announced only after the write.
    if (!saveMapSetInMemory()) return exitProblem;
    writeOut("level " + std::to_string(level) + " now holds the two planes of " + path +
             "; the map set is written to " + gameMapFileName + " and " + gameHeadFileName + "\n");
    return exitSuccess;
}

} // namespace

int runFloor(int argc, char** argv, int first) {
    Arguments arguments;
    std::string error;
    // There is no option table: the action, the level and the path all arrive as positionals.
    if (!parseArguments(argc, argv, first, nullptr, 0, arguments, error))
        return badUsage(command, error);
    if (arguments.help) return printHelp(helpLines, static_cast<int>(std::size(helpLines)));
    const auto& words = arguments.positionals;
    if (words.empty()) return badUsage(command, "export or import?");
    if (words[0] != "export" && words[0] != "import")
        return badUsage(command, "no action " + words[0] + ": export or import");
    if (words.size() != 3)
        return badUsage(command, words[0] == "export" ? "export takes LEVEL FILE"
                                                      : "import takes FILE LEVEL");
    // The operands are passed on in the order typed, and each function declares its parameters in
    // that order: "export 3 e3.flr" but "import e3.flr 3".
    return words[0] == "export" ? exportFloor(words[1], words[2]) : importFloor(words[1], words[2]);
}
