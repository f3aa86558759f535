// The verify subcommand: every level read and every plane expanded; blocks
// that break the bounds of a well-formed block, headers out of the ordinary,
// planes that do not come back from compressing and expanding, and then the
// engine's own rules. Findings make the exit status 1; notes are milder and
// shown only with --verbose.

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "game_folder.h"
#include "gamedata/block_check.h"
#include "gamedata/engine_rules.h"
#include "gamedata/map_set.h"
#include "gamedata/map_set_loader.h"
#include "gamedata/plane_codecs.h"
#include "levelstore/level_store.h"
#include "platform/process.h"
#include "platform/streams.h"

namespace {

const char* const command = "verify";

// The limits in this text are typed out by hand, as are the 64x64 and 8192 in the messages below.
// A change to a check or to planeSize does not reach them, so they must be edited together.
const char* const helpLines[] = {
    "Usage: tilvane-maps verify [LEVEL...] [--verbose]",
    "",
    "Checks every level (or the levels named, 1 to 21) of the map set in the",
    "current folder: each plane block against the bounds of a well-formed block,",
    "each header (a size other than 64x64, a block of length 0 or past the end of",
    "the map file), whether compressing and expanding each plane gives it back, and",
    "what the game engine requires: exactly one player start, a way out (an",
    "elevator switch, the Spear or the Angel of Death), at most 64 doors, 149 actors",
    "on the hardest skill and 398 static objects, secret door markers only on walls",
    "that can be pushed, walls on both jamb sides of every door, no standing dogs,",
    "no player start, actor or pickup inside a solid wall, no map codes it misdraws",
    "(64-89, 102-105) or cannot handle (0, above 143), no object codes it ignores.",
    "Each finding names the level, every cell as (x, y) and what the game will do.",
    "",
    "  -v, --verbose  milder notes too (never a problem found)",
    "  -h, --help     this text",
    "",
    "Exit status: 0 when nothing was found, 1 for any finding or when the set",
    "cannot be read, 2 on bad usage.",
};

// The order here must match the enum below: verboseOption is 0 and picks the entry of
// `arguments.given` that belongs to "verbose". A new option needs its enum name at the same
// position.
const Option options[] = {{"verbose", 'v', false}};
enum { verboseOption };

// Indexed by the plane number k, the same index that `planes`, `blockRead` and `planeStart` take.
const char* const planeNames[3] = {"plane 0 (map)", "plane 1 (objects)", "plane 2 (third plane)"};

// What the game does with a plane it cannot read as it should: the DOS game
// never loads the third plane, ports that do load it meet the same.
std::string planeEffect(int k, const std::string& effect) {
    // The added words continue the sentence begun in `effect`, so an effect passed in must not end
    // with a full stop.
    return k == 2 ? effect + ", in the ports that read the third plane (the DOS game never does)"
                  : effect;
}

// Meant for real faults only: BlockFault::none would fall through to the second text, so
// checkPlane asks for an effect only after ruling it out. Leftover codes get their own text
// because they do no harm to the expanded plane.
std::string blockFaultEffect(BlockFault fault) {
    if (fault == BlockFault::codesLeftOver)
        return "the game stops at the expanded length and ignores the codes left";
    return "the game's loader makes no such check: it reads or writes outside its buffers, "
           "garbling the level or crashing";
}

// Needs a header that was really read, which checkLevel makes sure of first. Only the size is a
// finding, since it stops the game; the marker and the name give notes and leave the exit status
// alone.
void checkHeader(int level, std::vector<Finding>& findings) {
    const LevelPlacement& place = levelPlacements[level];
    const LevelRecord& record = levels[level];
    if (record.width != planeSize || record.height != planeSize)
        addFinding(findings, level,
                   "size " + std::to_string(record.width) + "x" + std::to_string(record.height) +
                       " in the header (the game needs 64x64)",
                   {}, "the game quits when it loads the level");
    if (std::memcmp(place.header.marker, "!ID!", 4) != 0)
        addNote(findings, level, "the header does not end in \"!ID!\" (nothing reads it)");
    // The name is searched as a whole fixed field, beyond its first zero byte. With the bytes E,
    // 1, 0, x, 0 the first zero is at 2, the search from there meets x at 3, and the note is
    // added. A name with no zero byte has no tail to look at.
    const std::string& name = record.name;
    const size_t end = name.find('\0');
    if (end != std::string::npos && name.find_first_not_of('\0', end) != std::string::npos)
        addNote(findings, level,
                "the name's bytes after its zero byte are not all zero (the editor keeps and "
                "never shows them)");
}

// Called only for a block that passed checkBlock. The three tests are independent, so one plane
// can collect several notes, and none of them makes the plane unsound.
void noteBlockOddities(int level, int k, const BlockCheck& check, std::vector<Finding>& findings) {
    const std::string plane = planeNames[k];
    if (check.expandedLength % 2)
        addNote(findings, level,
                plane + ": the expanded length " + std::to_string(check.expandedLength) +
                    " is odd: its last byte is never made");
    // 64 * 64 cells of two bytes each make 2 * 4096 = 8192.
    if (check.planeLengthWord != 2 * planeSize * planeSize)
        addNote(findings, level,
                plane + ": the expanded words start with " + std::to_string(check.planeLengthWord) +
                    ", not 8192 (the plane's byte length, which nothing reads)");
    if (check.wordsAfterPlane)
        addNote(findings, level,
                plane + ": " + std::to_string(check.wordsAfterPlane) +
                    " expanded words follow cell 4095 (the game ignores them)");
}

// Expands the stored block, compresses the result, expands that again and compares the two planes
// cell by cell. The compressed bytes themselves are not compared, because a different packing of
// the same cells is no loss. The block must have passed checkBlock before it is expanded here.
void checkRoundTrip(int level, int k, std::vector<Finding>& findings) {
    // Static keeps two whole planes off the stack. Both are shared by all calls and overwritten
    // each time, so this function must not run on two threads at once.
    static Plane expanded, again;
    expandPlane(levels[level].planes[k], expanded, mapSetRunTag);
    PlaneBlock block = compressPlane(expanded, mapSetRunTag);
    expandPlane(block, again, mapSetRunTag);
    // The block made by compressPlane belongs to this function. It can go as soon as the second
    // expansion is done, since the comparison needs only the two planes.
    releaseBlock(block.data);
    for (int y = 0; y < planeSize; ++y)
        for (int x = 0; x < planeSize; ++x)
            if (expanded.cells[x][y] != again.cells[x][y]) {
                // Rows are scanned from the top and each row from the left, though cells are
                // indexed [x][y]: a difference at (5, 2) is named before one at (0, 3).
                addFinding(findings, level,
                           std::string(planeNames[k]) +
                               " does not come back from compressing and expanding; the first "
                               "cell that differs",
                           {{x, y}}, "the editor would change the level when it stores it");
                // One finding per plane is enough; going on could add thousands for a single bad
                // block.
                return;
            }
}

// A sound plane: its block is in memory and keeps every bound.
bool checkPlane(int level, int k, std::vector<Finding>& findings) {
    const LevelPlacement& place = levelPlacements[level];
    const PlaneBlock& block = levels[level].planes[k];
    const std::string plane = planeNames[k];
    // The tests run from the coarsest to the finest, each returning at once, because checkBlock
    // and the expansion need a block that is in memory and not empty.
    if (!place.blockRead[k]) {
        addFinding(findings, level,
                   plane + ": its block (" + std::to_string(block.length) + " bytes at byte " +
                       std::to_string(place.header.planeStart[k]) +
                       ") runs past the end of the map file (" +
                       std::to_string(mapSetFiles.mapBytes) + " bytes)",
                   {}, planeEffect(k, "the game reads short and expands whatever it got"));
        return false;
    }
    if (block.length == 0) {
        addFinding(findings, level, plane + ": its block has length 0", {},
                   planeEffect(k, "the game reads nothing and expands what its buffer held "
                                  "before"));
        return false;
    }
    const BlockCheck check = checkBlock(block, mapSetRunTag);
    if (check.fault != BlockFault::none) {
        addFinding(findings, level, plane + ": " + describeBlockFault(check), {},
                   planeEffect(k, blockFaultEffect(check.fault)));
        return false;
    }
    // From here on the plane counts as sound. Even a failed round trip leaves the result true,
    // since the stored block can still be expanded and held against the engine's rules.
    noteBlockOddities(level, k, check, findings);
    checkRoundTrip(level, k, findings);
    return true;
}

// Each stage relies on the one before: the offset locates the header, and the header locates the
// blocks. A level that fails early therefore gets one finding instead of a trail of meaningless
// ones.
void checkLevel(int level, std::vector<Finding>& findings) {
    const LevelPlacement& place = levelPlacements[level];
    if (!place.offsetRead) {
        addFinding(findings, level,
                   "the head file (" + std::to_string(mapSetFiles.headBytes) +
                       " bytes) ends before the level's offset",
                   {}, "the game reads the offset from past the end of the file");
        return;
    }
    if (!place.headerRead) {
        addFinding(findings, level,
                   "its header at byte " + std::to_string(place.headerOffset) +
                       " lies past the end of the map file (" +
                       std::to_string(mapSetFiles.mapBytes) + " bytes)",
                   {}, "the game reads the header from past the end of the file");
        return;
    }
    checkHeader(level, findings);
    bool sound[3];
    // All three planes are checked even when the first is broken, so that one run reports the
    // faults of each.
    for (int k = 0; k < 3; ++k) sound[k] = checkPlane(level, k, findings);
    // The third plane has no say here, as the rules look only at the map and object planes: sound
    // values of true, true, false still lead to the rules check. The order of the conditions
    // matters, because expandLevel must not be run on blocks that failed their bounds.
    if (sound[0] && sound[1] && expandLevel(level))
        checkEngineRules(level, mapPlane, objectPlane, findings);
    else
        addNote(findings, level,
                "the engine's rules are not checked: the map or object plane cannot be read "
                "as the game would");
}

// Passes 0 in place of a level number, because the signature belongs to the whole set.
void noteSetOddities(std::vector<Finding>& findings) {
    if (std::memcmp(mapSetFiles.signature, "TED5v1.0", 8) != 0)
        addNote(findings, 0, "the map file does not start with \"TED5v1.0\" (nothing reads it)");
}

} // namespace

int runVerify(int argc, char** argv, int first) {
    Arguments arguments;
    std::string error;
    if (!parseArguments(argc, argv, first, options, static_cast<int>(std::size(options)), arguments,
                        error))
        return badUsage(command, error);
    if (arguments.help) return printHelp(helpLines, static_cast<int>(std::size(helpLines)));
    const bool verbose = arguments.given[verboseOption];

    // Usage errors in the options and --help are dealt with before this, so they need no game
    // folder. Level arguments are judged only after the folder has opened.
    if (!openGameFolder(GameFolderUse::readOnly)) return exitProblem;
    std::vector<int> chosen;
    if (!chosenLevels(arguments.positionals, chosen, error)) return badUsage(command, error);

    std::vector<Finding> findings;
    noteSetOddities(findings);
    for (int level : chosen) checkLevel(level, findings);

    int problems = 0, notes = 0;
    // The conditional picks which counter to raise. Notes are counted even when they are not
    // printed.
    for (const Finding& finding : findings) {
        (finding.note ? notes : problems) += 1;
        if (!finding.note || verbose) writeOut(findingLine(finding));
    }
    // With 21 levels, no problems and 3 notes under --verbose this gives "21 levels checked: no
    // findings, 3 notes"; one level with one problem gives "1 level checked: 1 finding".
    std::string summary = std::to_string(chosen.size()) +
                          (chosen.size() == 1 ? " level" : " levels") +
                          " checked: " + (problems ? std::to_string(problems) : "no") +
                          (problems == 1 ? " finding" : " findings");
    if (verbose) summary += ", " + std::to_string(notes) + (notes == 1 ? " note" : " notes");
    writeOut(summary + "\n");
    // Notes never change the status, so a run gives the same one with or without --verbose.
    return problems ? exitProblem : exitSuccess;
}
