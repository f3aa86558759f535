// tilvane-maps, the command-line companion of the Tilvane editor: pictures,
// statistics and checks of the map set in the current folder, and floor
// files by ordinary paths, through the editor's own reader, codecs, element
// tables, glyph drawing and statistics. It runs headless and never makes the
// editor's swap folder.

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "arguments.h"
#include "commands.h"
#include "gamedata/map_set.h"
#include "platform/process.h"
#include "platform/streams.h"

namespace {

struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv, int first);
};
const Subcommand subcommands[] = {
    {"info", runInfo},
    {"render", runRender},
    {"verify", runVerify},
    {"floor", runFloor},
};

const char* const helpLines[] = {
    "Usage: tilvane-maps COMMAND [ARGUMENTS]",
    "       tilvane-maps --help | --version",
    "",
    "Works on the Spear of Destiny map set in the current folder (gamemaps.sod,",
    "maphead.sod, mapdata.sod and objdata.sod, found as the editor finds them).",
    "The element files mapdata.sod and objdata.sod are installed in",
    "  " TILVANE_DATA_DIR,
    "",
    "Commands:",
    "  info [LEVEL...] [--json]         name, size, block lengths and statistics",
    "                                   of every level",
    "  render LEVEL -o FILE.png         the level as the editor draws it; also",
    "  render all --output-dir DIR      every level, or every level on one sheet",
    "             [--sheet FILE.png]    (--scale N, --view VIEW)",
    "  verify [LEVEL...] [--verbose]    what would break the game, level by level",
    "  floor export LEVEL FILE          a level's two planes to a floor file",
    "  floor import FILE LEVEL          a floor file into a level",
    "",
    "Levels are numbered 1 to 21. \"tilvane-maps COMMAND --help\" tells more.",
    "Exit status: 0 success, 1 a problem found, 2 bad usage.",
};

// A file the shared reading code cannot read (or memory it cannot have) ends
// the run as a problem, told on standard error.
int reportRuntimeError(int code) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", code);
    writeError(std::string(toolName) + ": Runtime error " + number + ": " +
               (code == 203 ? "out of memory" : "a file could not be read or written") + "\n");
    return exitProblem;
}

} // namespace

int main(int argc, char** argv) {
    keepStandardStreamsOpen();
    setRuntimeErrorReport(reportRuntimeError);
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "-h" || first == "--help")
        return printHelp(helpLines, static_cast<int>(std::size(helpLines)));
    if (first == "-V" || first == "--version") {
        writeOut(std::string(toolName) + " " + programVersion + "\n");
        return exitSuccess;
    }
    for (const Subcommand& subcommand : subcommands)
        if (first == subcommand.name) return subcommand.run(argc, argv, 2);
    writeError(
        std::string(toolName) + ": " +
        (first.empty() ? std::string("no command given") : "no command " + std::string(first)) +
        "\nTry '" + toolName + " --help'.\n");
    return exitUsage;
}
