// tilvane-maps as a user meets it first: --help and --version of both
// programs (printed without a window and without touching a file), bad usage
// with exit status 2, the editor's refusals, and info and info --json on
// levels of known counts, checked against the editor's own statistics panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "editor/statistics.h"
#include "gamedata/map_set.h"
#include "platform/display.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/maps_run.h"

namespace {

// Runs the two programs in temporary folders and compares their exit status, output and leftover
// files with what is expected. The info tests build a map set from an editable spec: the level
// contents are set first, then written to disk, and block sizes for the expected output are read
// back from the same spec. The panel test closes the circle by feeding the JSON counts into a
// redrawn panel, held on the test's own drawing screen, and comparing that with the editor's
// screenshot. Table lines are split at white space before comparison, so column padding does not
// matter there.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

TEST(Flags, HelpAndVersionNeitherOpenAWindowNorTouchAFile) {
    struct Case {
        const char* binary;
        const char* flag;
        const char* start;
    } cases[] = {
        {TILVANE_BINARY, "--help", "Usage: tilvane [ARG ARG DEBUG]\n"},
        {TILVANE_BINARY, "-h", "Usage: tilvane [ARG ARG DEBUG]\n"},
        {TILVANE_BINARY, "--version", "Tilvane 1.1\n"},
        {TILVANE_BINARY, "-V", "Tilvane 1.1\n"},
        {TILVANE_MAPS_BINARY, "--help", "Usage: tilvane-maps COMMAND [ARGUMENTS]\n"},
        {TILVANE_MAPS_BINARY, "-h", "Usage: tilvane-maps COMMAND [ARGUMENTS]\n"},
        {TILVANE_MAPS_BINARY, "--version", "tilvane-maps 1.1\n"},
        {TILVANE_MAPS_BINARY, "-V", "tilvane-maps 1.1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.binary) + " " + c.flag);
        // A fresh folder for each case, so the emptiness check at the end of the loop cannot be
        // upset by an earlier run.
        TempFolder empty;
        // Neither the screenshot file nor a swap folder may appear.
        const ToolRun run = runProgram(
            c.binary, empty.path, {c.flag},
            {"TILVANE_SCREENSHOT=" + empty.file("shot.png"), "TILVANE_DRIVE_C=" + empty.path});
        EXPECT_EQ(run.exitCode, 0);
        // Only the opening text is compared, as long as the expected start, so the rest of the
        // help can change without touching this table.
        EXPECT_EQ(run.out.substr(0, std::string(c.start).size()), c.start);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(folderEntries(empty.path).empty());
    }
}

// A modder who installed Tilvane learns from either help where the element
// files to copy into the game folder are.
TEST(Flags, HelpNamesTheFolderOfTheInstalledElementFiles) {
    for (const char* binary : {TILVANE_BINARY, TILVANE_MAPS_BINARY}) {
        SCOPED_TRACE(binary);
        TempFolder empty;
        const ToolRun run = runProgram(binary, empty.path, {"--help"});
        EXPECT_EQ(run.exitCode, 0);
        // The data folder is compiled into the test, so this holds only while the programs and the
        // test are built with the same path.
        EXPECT_NE(run.out.find(TILVANE_DATA_DIR), std::string::npos) << run.out;
    }
}

// Two runs with the same arguments, differing only in TILVANE_INPUT. With no script the display
// check ends the run with status 1; with one the run gets as far as looking for the map files.
// Neither may print the help, although --help stands second on the line.
TEST(Flags, TheEditorTakesTheFlagsOnlyAsItsFirstArgument) {
    TempFolder empty;
    // Any other command line starts the editor, which looks for its display
    // first; headless, it then finds no map set here.
    ToolRun run = runProgram(TILVANE_BINARY, empty.path, {"one", "--help"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE((run.out + run.err).find("needs a graphical display"), std::string::npos);
    // The script lives in a folder of its own, so the folder the editor searches for maps stays
    // empty.
    TempFolder script;
    writeFile(script.file("input.txt"), "");
    run = runProgram(TILVANE_BINARY, empty.path, {"one", "--help"},
                     {"TILVANE_INPUT=" + script.file("input.txt")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Error finding map file."), std::string::npos);
    // The missing map message shows that the editor started; the missing usage text shows that the
    // later --help was not taken as a flag.
    EXPECT_EQ(run.out.find("Usage"), std::string::npos);
}

// Without any display one clear line says so, and no library speaks.
TEST(Flags, WithoutADisplayTheEditorSaysSoInOneLine) {
    TempFolder empty;
    // The variables are set to empty strings, which overrides whatever display the machine running
    // the tests has; without that the outcome would depend on where the test runs.
    const ToolRun run =
        runProgram(TILVANE_BINARY, empty.path, {},
                   {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "SDL_VIDEODRIVER="});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Tilvane needs a graphical display: no display found (DISPLAY is not "
                       "set?); TILVANE_INPUT runs it without one\n");
    EXPECT_TRUE(folderEntries(empty.path).empty());
}

// A display that is named but cannot be opened is named in the one line,
// with nothing from the libraries: also when SDL_VIDEODRIVER is set but
// empty, and when a Wayland display that is not there sends SDL on to its
// drivers without a screen.
TEST(Flags, ADisplayThatCannotBeOpenedIsNamed) {
    // The runtime folder exists but is empty, so the Wayland name used below has no socket to lead
    // to.
    TempFolder empty, runtime;
    const std::vector<std::vector<std::string>> environments = {
        {"WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR="},
        {"WAYLAND_DISPLAY=wayland-not-there", "XDG_RUNTIME_DIR=" + runtime.path},
    };
    // Taken by value because two more variables are appended to it; the table itself is const.
    for (std::vector<std::string> environment : environments) {
        SCOPED_TRACE(environment[0]);
        environment.push_back("DISPLAY=:not-a-display");
        environment.push_back("SDL_VIDEODRIVER=");
        const ToolRun run = runProgram(TILVANE_BINARY, empty.path, {}, environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // message begins with this text. What follows is the reason, which is left open.
        EXPECT_EQ(run.err.rfind("Tilvane needs a graphical display: cannot open :not-a-display", 0),
                  0u)
            << run.err;
        // One newline in the whole of standard error means that no library added a line of its own
        // before or after the message.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(folderEntries(empty.path).empty());
    }
}

TEST(Flags, EverySubcommandHasItsHelp) {
    TempFolder empty;
    for (const char* command : {"info", "render", "verify", "floor"}) {
        SCOPED_TRACE(command);
        // Two plain help requests, then one where an unknown option comes before -h. The last must
        // be refused as bad usage: a help flag does not excuse an error earlier on the line.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{command, "--help"},
              {command, "-h"},
              {command, "1", "--bogus", "-h"}}) {
            const ToolRun run = runMaps(empty.path, arguments);
            // The length of the argument list tells the cases apart: only the line with --bogus
            // has four. A new case with four arguments would be taken for a bad one as well.
            EXPECT_EQ(run.exitCode, arguments.size() == 4 ? 2 : 0);
            if (arguments.size() == 4) continue;
            // 20 is the length of "Usage: tilvane-maps " with its closing space, so for info the
            // first 24 characters are compared.
            EXPECT_EQ(run.out.substr(0, 20 + std::string(command).size()),
                      std::string("Usage: tilvane-maps ") + command);
        }
    }
}

// A game folder whose element files are there from the start but whose map files appear only on
// write(). Changes to spec must come before that call; later ones alter the spec in memory and
// leave the files as they were.
struct GameFolder {
    TempFolder folder;
    MapSetSpec spec = soundMapSetSpec();
    GameFolder() { copyElementFiles(folder.path); }
    void write() { writeMapSetFiles(folder.path, spec, "maphead.sod", "gamemaps.sod"); }
};

TEST(Usage, BadCommandLinesGiveStatus2AndAPointerToHelp) {
    GameFolder game;
    // The folder holds a complete set, so a status of 2 can come only from the command line and
    // not from a missing file.
    game.write();
    // Covers a missing or unknown command, unknown options, values given to switches, options
    // without their value, and numbers out of range. A set has 21 levels, so 0 and 22 lie just
    // outside on either side.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"paint"},
        {"info", "--bogus"},
        {"info", "--json=yes"},
        {"info", "22"},
        {"info", "x"},
        {"verify", "0"},
        {"verify", "--verbose=1"},
        {"render"},
        {"render", "1"},
        {"render", "1", "-o"},
        {"render", "1", "2", "-o", "x.png"},
        {"render", "all", "-o", "x.png"},
        {"render", "all"},
        {"render", "1", "-o", "x.png", "--sheet", "s.png"},
        {"render", "1", "-o", "x.png", "--scale", "9"},
        {"render", "1", "-o", "x.png", "--scale", "0"},
        {"render", "all", "--sheet", "s.png", "--scale", "3"},
        {"render", "1", "-o", "x.png", "--view", "walls"},
        {"render", "22", "-o", "x.png"},
        {"floor"},
        {"floor", "copy", "1", "x"},
        {"floor", "export", "1"},
        {"floor", "export", "22", "x.flr"},
    };
    // Several of the lines name an output file such as x.png. Comparing the folder before and
    // after shows that arguments are refused before anything is created.
    const auto before = folderEntries(game.folder.path);
    for (const auto& arguments : cases) {
        std::string shown;
        for (const std::string& a : arguments) shown += a + " ";
        SCOPED_TRACE(shown);
        const ToolRun run = runMaps(game.folder.path, arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Try 'tilvane-maps"), std::string::npos) << run.err;
    }
    EXPECT_EQ(folderEntries(game.folder.path), before);
}

TEST(Refusals, TheEditorsOwnMessagesOnStandardErrorWithStatus1) {
    TempFolder empty;
    ToolRun run = runMaps(empty.path, {"info"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(linesOf(run.err), (std::vector<std::string>{
                                    "Error finding map file.", "  Read your documentation files.",
                                    "", "Be sure that you installed TILVANE in the directory where",
                                    "Spear of Destiny is installed."}));
    // The four files are empty: the refusal is expected from their names alone, without reading
    // them.
    TempFolder wolfenstein;
    for (const char* name : {"gamemaps.wl6", "maphead.wl6", "mapdata.wl6", "objdata.wl6"})
        writeFile(wolfenstein.file(name), "");
    run = runMaps(wolfenstein.path, {"verify"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(linesOf(run.err), (std::vector<std::string>{"", "", "***  WARNING  ***", "",
                                                          "This program does not support "
                                                          "Wolfenstein 3-D.",
                                                          ""}));
    TempFolder folderAsMap;
    // A folder under the map file's name is found by a search for the name but cannot be read as a
    // file, which leads past the "finding" message to the "opening" one.
    std::filesystem::create_directory(folderAsMap.file("gamemaps.sod"));
    writeFile(folderAsMap.file("maphead.sod"), "");
    copyElementFiles(folderAsMap.path);
    run = runMaps(folderAsMap.path, {"info"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Error opening GAMEMAPS.SOD\n");

    // A Spear of Destiny set without an element file: the editor's line, and
    // as the editor says it on standard error, where the installed copies are.
    struct ElementCase {
        const char* missing;
        // The two messages differ in their arrow, so both are spelt out in full instead of being
        // built from the file name.
        const char* refusal;
    } elementCases[] = {{"mapdata.sod", "Error finding -->> mapdata.sod"},
                        {"objdata.sod", "Error finding --> objdata.sod"}};
    for (const ElementCase& c : elementCases) {
        SCOPED_TRACE(c.missing);
        // The sample set and both element files are copied anew for each case and one is then
        // removed, so exactly one file is missing per run.
        TempFolder game;
        copySampleMapSet(game.path);
        copyElementFiles(game.path);
        std::filesystem::remove(game.file(c.missing));
        run = runMaps(game.path, {"verify"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(linesOf(run.err),
                  (std::vector<std::string>{c.refusal,
                                            game.file(c.missing) +
                                                ": No such file or directory; copy mapdata.sod and "
                                                "objdata.sod from " +
                                                installedDataFolder}));
    }
}

// Objects by code and count, laid out row by row from cell (1, 1).
Plane objectsOf(const std::vector<std::pair<uint16_t, int>>& counts) {
    Plane plane = uniformPlane(0);
    // Runs on across the codes, so that each new kind starts in the cell after the last one. The
    // first index is the column: object 0 lands in [1][1], object 61 in [62][1] and object 62 in
    // [1][2]. The outermost columns stay free.
    int at = 0;
    for (const auto& [code, count] : counts)
        for (int i = 0; i < count; ++i, ++at) plane.cells[1 + at % 62][1 + at / 62] = code;
    return plane;
}

// Places the wanted number of doors on the sound map from row 40 on, 62 to a row: 65 doors fill
// columns 1 to 62 of row 40 and columns 1 to 3 of row 41.
Plane mapWithDoors(int doors) {
    Plane plane = soundMapPlane();
    // The tests expect the door count to equal the argument exactly, so the base plane must add no
    // door of its own once this cell is set.
    plane.cells[32][30] = 2;
    for (int i = 0; i < doors; ++i) plane.cells[1 + i % 62][40 + i / 62] = 90;
    return plane;
}

// Level 1 at the panel's three thresholds, level 2 one below each.
struct CountedFolder : GameFolder {
    // Level 1 gets 395 + 5 = 400 static objects, 100 + 20 + 20 + 10 = 150 guards and 65 doors.
    // Level 2 gets one less of each: 399, 149 and 64. Codes 98 and 19 enter neither the static nor
    // the guard total. Changing a count here means changing the expected lines in the tests below.
    CountedFolder() {
        // Indexed by level less one: how far the level stays below the thresholds. Only the first
        // static code, the first guard code and the doors are reduced, so the other columns are
        // the same for both levels.
        const int below[2] = {0, 1};
        for (int n : {1, 2}) {
            const int d = below[n - 1];
            LevelSpec& level = spec.levels[static_cast<size_t>(n - 1)];
            level.blocks[0] = plainBlock(mapWithDoors(65 - d));
            level.blocks[1] = plainBlock(objectsOf({{23, 395 - d},
                                                    {52, 5},
                                                    {108, 100 - d},
                                                    {144, 20},
                                                    {180, 20},
                                                    {125, 10},
                                                    {98, 3},
                                                    {19, 1}}));
        }
        spec.levels[2].name = "Caf\x82 \x01"; // code page 437: an e with an acute, a smiling face
        // The length of 8 is needed: built from the literal alone, the string would end at the
        // zero byte and the stale part would never reach the file.
        spec.levels[3].name = std::string("Ab\0stale", 8); // the name ends at its zero byte
        // Must stay last, after the blocks and names have been set, because the files are made
        // from the spec as it stands at this moment.
        write();
    }
    // Size of the stored block for level n, counted from 1, and plane k, counted from 0. Taking it
    // from the spec keeps the expected plane lengths right when the map contents change.
    std::string length(int n, int k) const {
        return std::to_string(spec.levels[static_cast<size_t>(n - 1)].blocks[k].size());
    }
};

TEST(Info, OneLinePerLevelWithTheLimitsMarked) {
    CountedFolder game;
    const ToolRun run = runMaps(game.folder.path, {"info"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> out = linesOf(run.out);
    // One heading line and 21 levels. An assertion and not an expectation, because the lines are
    // indexed below.
    ASSERT_EQ(out.size(), 22u);
    EXPECT_EQ(words(out[0]),
              (std::vector<std::string>{"level", "name", "size", "plane0", "plane1", "plane2",
                                        "static", "guards", "doors", "lvl1", "lvl3", "lvl4",
                                        "super", "secret", "$$$"}));
    // Splitting at white space makes two words of the name "Level 1", so a level line has 16 words
    // against the 15 of the heading. The mark sits directly on the number, as in "400!".
    EXPECT_EQ(words(out[1]), (std::vector<std::string>{
                                 "1", "Level", "1", "64x64", game.length(1, 0), game.length(1, 1),
                                 "10", "400!", "150!", "65!", "100", "20", "20", "10", "3", "5"}));
    EXPECT_EQ(words(out[2]), (std::vector<std::string>{
                                 "2", "Level", "2", "64x64", game.length(2, 0), game.length(2, 1),
                                 "10", "399", "149", "64", "99", "20", "20", "10", "3", "5"}));
    // Output is UTF-8: byte 0x82 becomes the two bytes of the accented letter and byte 0x01 the
    // three bytes of the face. The space in the name makes them separate words.
    EXPECT_EQ(words(out[3])[1], "Caf\xC3\xA9");
    EXPECT_EQ(words(out[3])[2], "\xE2\x98\xBA");
    EXPECT_EQ(words(out[4])[1], "Ab");
    // The columns line up, names in code page 437 included.
    for (int n : {1, 2, 4, 21}) EXPECT_EQ(out[n].find("64x64"), out[1].find("64x64")) << n;
}

TEST(Info, JsonGivesEveryValueOfTheLine) {
    CountedFolder game;
    // Levels 1 and 3 are asked for, and just those two lines may come back: the first with its
    // limits reached, the second with an empty list.
    const ToolRun run = runMaps(game.folder.path, {"info", "1", "3", "--json"});
    EXPECT_EQ(run.exitCode, 0);
    // Compared as whole text, so key order and the lack of spaces are part of what is checked.
    EXPECT_EQ(
        linesOf(run.out),
        (std::vector<std::string>{
            "{\"level\":1,\"name\":\"Level 1\",\"width\":64,\"height\":64,\"planeLengths\":[" +
                game.length(1, 0) + "," + game.length(1, 1) +
                ",10],\"staticObjects\":400,\"totalGuards\":150,\"doors\":65,"
                "\"level1Guards\":100,\"level3Guards\":20,\"level4Guards\":20,"
                "\"superGuards\":10,\"secretDoors\":3,\"treasure\":5,\"limitsReached\":["
                "\"staticObjects\",\"totalGuards\",\"doors\"]}",
            "{\"level\":3,\"name\":\"Caf\xC3\xA9 \xE2\x98\xBA\",\"width\":64,\"height\":64,"
            "\"planeLengths\":[" +
                game.length(3, 0) + "," + game.length(3, 1) +
                ",10],\"staticObjects\":2,\"totalGuards\":1,\"doors\":1,\"level1Guards\":1,"
                "\"level3Guards\":0,\"level4Guards\":0,\"superGuards\":0,\"secretDoors\":1,"
                "\"treasure\":1,\"limitsReached\":[]}"}));
}

// Reads the number behind a key by plain text search, which is enough for the flat one-line
// objects info prints. The 3 skips the two quotes and the colon: for "doors", 5 + 3 = 8
// characters. stoi then stops at the following comma. A missing key gives -1, which shows up as a
// wrong number in the panel.
int jsonNumber(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size() + 3));
}

// The editor's statistics panel as it must look for the counts info gave.
void drawExpectedPanel(const std::string& json) {
    // In the order of the panel's lines, because the same index also picks the label, the limit
    // and the height on the screen.
    static const char* const keys[statisticsLineCount] = {
        "staticObjects", "totalGuards", "doors",       "level1Guards", "level3Guards",
        "level4Guards",  "superGuards", "secretDoors", "treasure"};
    // Lines are 9 pixels apart, with 13 after the third and the seventh, which sets off three
    // groups.
    static const int top[statisticsLineCount] = {386, 395, 404, 417, 426, 435, 444, 457, 466};
    // The area is cleared first, since the screen still holds the panel of the level compared
    // before.
    setFillStyle(1, 0);
    fillBar(468, 386, 639, 479);
    for (int i = 0; i < statisticsLineCount; ++i) {
        const int count = jsonNumber(json, keys[i]);
        const int limit = statisticsLimit(i);
        // Three cases: no limit gives 7, a limit not yet reached 15, and a count at or above it
        // 12. Reaching the limit is enough, so 400 static objects on level 1 are drawn in 12 and
        // 399 on level 2 in 15.
        setColour(limit ? (count >= limit ? 12 : 15) : 7);
        char text[32];
        std::snprintf(text, sizeof text, "%4d%s", count, statisticsLabel(i));
        outTextAt(468, top[i], text);
    }
}

TEST(Info, TheCountsAreThoseOfTheEditorsPanel) {
    CountedFolder game;
    // Asked for once, for the whole set; the loop then picks the line of the level the editor is
    // showing.
    const std::vector<std::string> json =
        linesOf(runMaps(game.folder.path, {"info", "--json"}).out);
    ASSERT_EQ(json.size(), 21u);
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string keys = "key c\nmouse 620 470\n";
        // The editor starts on level 1, so level n takes n - 1 presses. They come before the s
        // key, so the panel is opened on the right level.
        for (int i = 1; i < n; ++i) keys += "key Up\n";
        const RunResult editor = runTilvane(game.folder.path, keys + "key s\nidle 3\n");
        ASSERT_EQ(editor.exitCode, 97) << editor.output;
        drawExpectedPanel(json[static_cast<size_t>(n - 1)]);
        // Differences are summed and checked once: the area has 172 by 94 pixels, and a check on
        // each would bury a failure in thousands of messages.
        int differing = 0;
        for (int y = 386; y < 480; ++y)
            for (int x = 468; x < 640; ++x) differing += editor.pixel(x, y) != pixelAt(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(Info, TheGameFilesAreOnlyRead) {
    CountedFolder game;
    const std::string head = readFile(game.folder.file("maphead.sod"));
    // Without write permission, a command that opened these files for writing would normally fail
    // instead of passing unnoticed.
    chmod(game.folder.file("maphead.sod").c_str(), 0444);
    chmod(game.folder.file("gamemaps.sod").c_str(), 0444);
    TempFolder drive;
    const auto before = folderEntries(game.folder.path);
    const std::vector<std::string> environment = {"TILVANE_DRIVE_C=" + drive.path};
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"info"}, {"info", "--json"}, {"verify", "-v"}}) {
        const ToolRun run = runMaps(game.folder.path, arguments, environment);
        // Only bad usage is ruled out, since a refused command line would prove nothing about the
        // files. Whether verify finds problems in this set does not matter here.
        EXPECT_NE(run.exitCode, 2) << arguments[0];
        EXPECT_NE(run.out, "");
    }
    EXPECT_EQ(folderEntries(game.folder.path), before);
    EXPECT_TRUE(folderEntries(drive.path).empty()); // no swap folder
    EXPECT_EQ(readFile(game.folder.file("maphead.sod")), head);
}

// An I/O error at any file operation of a command (the shared reader ends
// such a run at once) is a problem told on standard error, never the editor's
// runtime error report on standard output with its DOS code as exit status.
TEST(Refusals, AFileErrorAtAnyOperationIsAProblemOnStandardError) {
    // A first run without a fault records its file operations, and their number sets how many runs
    // follow. Run n is the same command with the nth operation failing, so the loop walks through
    // them one after another.
    CountedFolder game;
    TempFolder work;
    const std::string trace = work.file("trace.txt");
    ASSERT_EQ(runMaps(game.folder.path, {"info"},
                      {"LD_PRELOAD=" TILVANE_FAULT_SHIM, "TILVANE_FAULT_TRACE=" + trace})
                  .exitCode,
              0);
    const size_t operations = linesOf(readFile(trace)).size();
    // Guards against an empty or nearly empty trace, with which the loop would pass without having
    // tested anything.
    ASSERT_GT(operations, 20u);
    for (size_t n = 1; n <= operations; ++n) {
        SCOPED_TRACE("EIO at operation " + std::to_string(n));
        const ToolRun run = runMaps(game.folder.path, {"info"},
                                    {"LD_PRELOAD=" TILVANE_FAULT_SHIM, "TILVANE_FAULT=eio",
                                     "TILVANE_FAULT_AT=" + std::to_string(n)});
        // Status 0 is allowed because the failing operation may be one the command can do without.
        // Status 1 must come with a message, so a silent failure does not pass.
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode;
        EXPECT_EQ(run.out.find("Runtime error"), std::string::npos);
        if (run.exitCode == 1) { EXPECT_NE(run.err, ""); }
    }
}

} // namespace
