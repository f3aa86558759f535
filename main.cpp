// Tilvane's entry point: the command line (--help and --version answered at
// once, before anything is opened or made) and the signals that end the run,
// the headless input script if one is named (else the display, checked before
// anything is made on disk), then the editor's main sequence.

#include <string_view>

#include "editor/editor.h"
#include "gamedata/map_set.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/script.h"
#include "platform/window.h"

namespace {

const char* const usageLines[] = {
    "Usage: tilvane [ARG ARG DEBUG]",
    "       tilvane --help | --version",
    "",
    "Tilvane edits the map set of Spear of Destiny. Start it in the game's folder,",
    "which must hold gamemaps.sod and maphead.sod (the game's map set, any case of",
    "name) and mapdata.sod and objdata.sod (the element definition files shipped",
    "with Tilvane: copy them from " TILVANE_DATA_DIR "). It asks for the drive",
    "letter of its swap space at startup.",
    "",
    "  DEBUG                    as the third argument (any case): the memory report",
    "                           while reading, and F10",
    "  -h, --help               this text",
    "  -V, --version            the version line",
    "",
    "Environment:",
    "  TILVANE_INPUT=FILE       run headless: keys and mouse from the input script FILE",
    "  TILVANE_SCREENSHOT=FILE  the screen as PNG into FILE when the program ends",
    "  TILVANE_DRIVE_<L>=DIR    the folder drive letter L stands for (C: TMPDIR or /tmp)",
    "  TILVANE_PLAY=COMMAND     the game F9 starts, with its tokens (README.md)",
    "",
    "Keys and mouse: F1 in the editor, F2 for Tilvane's own; the input script and the",
    "exit codes: docs/INTERNALS.md.",
};

// Answers -h, --help, -V and --version as the first argument; gives false for
// every other command line, which the editor handles as it always has.
bool answeredFlag(int argc, char** argv) {
    if (argc < 2) return false;
    const std::string_view flag = argv[1];
    if (flag == "-h" || flag == "--help") {
        for (const char* line : usageLines) writeLine(line);
        return true;
    }
    if (flag == "-V" || flag == "--version") {
        writeLine(std::string("Tilvane ") + programVersion);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    keepStandardStreamsOpen();
    if (answeredFlag(argc, argv)) return 0;
    setCommandLine(argc, argv);
    installSignalHandlers();
    loadInputScript();
    if (!scriptActive()) windowStart();
    runEditor();
}
