// Startup as a user meets it: the banner, the search for the map set, the
// refusals with their exact lines and exit codes, the line on standard error
// that says why, and the swap drive prompt.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "gamedata/map_set.h"
#include "support/harness.h"

namespace {

// The two empty strings are blank lines. Tests that compare the whole output need them, since it
// is compared from its first line.
const std::vector<std::string> banner = {"Tilvane 1.1", "", ""};

std::vector<std::string> withBanner(std::vector<std::string> rest) {
    std::vector<std::string> all = banner;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

struct RefusalCase {
    const char* title;
    std::vector<std::string> files; // entries made in the game folder; a trailing / makes a folder
    // The lines after the banner. An @ stands for the path of the game folder, which is known only
    // once the test has made it.
    std::vector<std::string> expected;
};

// Sets refused for this reason end with these lines and have no "Tilvane:" line after them,
// because no file was missing.
const std::vector<std::string> wolfensteinWarning = {
    "", "", "***  WARNING  ***", "", "This program does not support Wolfenstein 3-D.", ""};

// Takes the first list by value, so shared lists such as foundSod stay as they are.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const RefusalCase refusalCases[] = {
    {"no map file",
     {"readme.txt"},
     {"Error finding map file.", "  Read your documentation files.", "",
      "Be sure that you installed TILVANE in the directory where", "Spear of Destiny is installed.",
      "Tilvane: @/gamemaps.sod: No such file or directory"}},
    {"no head file",
     {"gamemaps.sod"},
     {"Found --> gamemaps.sod", "Error finding MAPHEAD file -> .\\maphead.sod",
      "Tilvane: @/maphead.sod: No such file or directory"}},
    {"no map element file",
     {"gamemaps.sod", "maphead.sod", "objdata.sod"},
     {"Found --> gamemaps.sod", "Found --> maphead.sod", "Error finding -->> mapdata.sod",
      "Tilvane: @/mapdata.sod: No such file or directory; copy mapdata.sod and objdata.sod from " +
          std::string(installedDataFolder)}},
    {"no object element file",
     {"gamemaps.sod", "maphead.sod", "mapdata.sod"},
     {"Found --> gamemaps.sod", "Found --> maphead.sod", "Found --> mapdata.sod",
      "Error finding --> objdata.sod",
      "Tilvane: @/objdata.sod: No such file or directory; copy mapdata.sod and objdata.sod from " +
          std::string(installedDataFolder)}},
    {"Wolfenstein set",
     {"gamemaps.wl6", "maphead.wl6", "mapdata.wl6", "objdata.wl6"},
     join({"Found --> gamemaps.wl6", "Found --> maphead.wl6", "Found --> mapdata.wl6",
           "Found --> objdata.wl6"},
          wolfensteinWarning)},
    {"Wolfenstein set refused only after its files were found",
     {"gamemaps.wl6", "maphead.wl6"},
     {"Found --> gamemaps.wl6", "Found --> maphead.wl6", "Error finding -->> mapdata.wl6",
      "Tilvane: @/mapdata.wl6: No such file or directory"}},
    {"wl3 set looks for the wl6 element files",
     {"gamemaps.wl3", "maphead.wl3", "mapdata.wl6", "objdata.wl6"},
     join({"Found --> gamemaps.wl3", "Found --> maphead.wl3", "Found --> mapdata.wl6",
           "Found --> objdata.wl6"},
          wolfensteinWarning)},
    {"maptemp.wl1 is found before gamemaps.sod",
     {"maptemp.wl1", "maphead.wl1", "mapdata.wl1", "objdata.wl1", "gamemaps.sod", "maphead.sod",
      "mapdata.sod", "objdata.sod"},
     join({"Found --> maptemp.wl1", "Found --> maphead.wl1", "Found --> mapdata.wl1",
           "Found --> objdata.wl1"},
          wolfensteinWarning)},
    {"a folder counts as a found head file",
     {"gamemaps.wl1", "maphead.wl1/", "mapdata.wl1/"},
     {"Found --> gamemaps.wl1", "Found --> maphead.wl1", "Found --> mapdata.wl1",
      "Error finding --> objdata.wl1", "Tilvane: @/objdata.wl1: No such file or directory"}},
};

// Files are made empty, which is enough because these cases depend on names alone. An entry must
// not be an empty string, since its last character is read.
void makeEntries(const TempFolder& folder, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        if (entry.back() == '/')
            std::filesystem::create_directory(folder.file(entry));
        else
            writeFile(folder.file(entry), "");
    }
}

TEST(Startup, RefusalsWriteTheirLinesAndEndWithCodeZero) {
    for (const RefusalCase& c : refusalCases) {
        SCOPED_TRACE(c.title);
        // A new folder for each case, so that files from one case cannot be found in the next.
        TempFolder game;
        makeEntries(game, c.files);
        // Taken after the case's own entries are made, so that any difference later comes from the
        // run.
        auto before = folderEntries(game.path);
        // The script is empty, so a run that got as far as asking for a key would end with code 97
        // as in NamesMatchWhateverTheirCaseOnDisk, not with 0.
        RunResult run = runTilvane(game.path, "");
        EXPECT_EQ(run.exitCode, 0);
        // The standard error lines name the game folder's files in full.
        std::vector<std::string> expected = withBanner(c.expected);
        // Only the first @ of a line is replaced, so an expected line can name the folder once.
        for (std::string& line : expected)
            if (size_t at = line.find('@'); at != std::string::npos) line.replace(at, 1, game.path);
        // The whole output is compared, so an extra, missing or moved line fails as well.
        EXPECT_EQ(linesOf(run.output), expected);
        // Nothing made on disk but the harness's own drive folder.
        auto after = folderEntries(game.path);
        after.erase(std::remove(after.begin(), after.end(), ".drive-c"), after.end());
        EXPECT_EQ(after, before);
        // The drive folder is left out of the comparison above, so it is checked by itself: a
        // refused run must not have begun a swap folder in it.
        EXPECT_TRUE(folderEntries(game.file(".drive-c")).empty());
    }
}

// A game folder with the element files and an empty map set: enough for the
// steps up to the drive prompt.
void makeSodFolder(const TempFolder& game, bool capitals = false) {
    // With capitals set, all four files get upper-case names and the same contents as otherwise,
    // so the two kinds of folder differ only in case.
    for (const char* name : {"gamemaps.sod", "maphead.sod"})
        writeFile(game.file(capitals ? std::string(name) == "gamemaps.sod" ? "GAMEMAPS.SOD"
                                                                           : "MAPHEAD.SOD"
                                     : name),
                  "");
    writeFile(game.file(capitals ? "MAPDATA.SOD" : "mapdata.sod"), "0001 f010 Wall\r\n");
    writeFile(game.file(capitals ? "OBJDATA.SOD" : "objdata.sod"), "0000 0000 Nothing\r\n");
}

// The lines give the names in lower case even when the files on disk are in capitals, so both
// kinds of folder share this list.
const std::vector<std::string> foundSod = {"Found --> gamemaps.sod", "Found --> maphead.sod",
                                           "Found --> mapdata.sod", "Found --> objdata.sod"};
// Ends in a space and no line break: the letter typed, or the message that the script has ended,
// follows on the same line.
const std::string drivePrompt = "Enter letter of drive to use for temporary storage of map files: ";

TEST(Startup, NamesMatchWhateverTheirCaseOnDisk) {
    TempFolder game;
    makeSodFolder(game, true);
    // With no key in the script the run ends at the prompt. Getting that far proves that all four
    // files were found.
    RunResult run = runTilvane(game.path, "");
    EXPECT_EQ(run.exitCode, 97);
    EXPECT_EQ(linesOf(run.output),
              withBanner(join(foundSod, {"", drivePrompt + "input script ended"})));
}

TEST(Startup, DrivePromptIgnoresNonLettersAndAsksAgainForAMissingDrive) {
    TempFolder game;
    makeSodFolder(game);
    // The first four keys are not letters. F1 arrives as two codes, 0 and 59, and neither may
    // count as a drive. Only q is taken, and as no folder stands for it the prompt comes back,
    // where the script runs out and gives code 97.
    RunResult run = runTilvane(game.path, "key 1\nkey F1\nkey #\nkey Enter\nkey q\n");
    EXPECT_EQ(run.exitCode, 97);
    // Only q is seen after the prompt, so the ignored keys must not be echoed or cause a new
    // prompt.
    EXPECT_EQ(linesOf(run.output),
              withBanner(join(foundSod, {"", drivePrompt + "q", "", "***  INVALID PATH  ***",
                                         "Tilvane: no folder stands for drive q (TILVANE_DRIVE_Q "
                                         "names one)",
                                         "", drivePrompt + "input script ended"})));
}

TEST(Startup, ExistingSwapFolderIsRefusedWithTheExplanation) {
    TempFolder game, drive;
    makeSodFolder(game);
    // Made before the run, so that the program's own attempt to create the folder fails with "File
    // exists".
    std::filesystem::create_directories(drive.file("virodor.dir"));
    // The last argument sets the folder that stands for drive C, in place of the harness's own.
    // Unlike a missing drive, this refusal does not ask again: the run ends with code 0, not with
    // the 97 of a script that ran out at a second prompt.
    RunResult run = runTilvane(game.path, "key c\n", {}, {"TILVANE_DRIVE_C=" + drive.path});
    EXPECT_EQ(run.exitCode, 0);
    // The explanation names the swap folder twice, as the drive path the user chose and as the
    // real folder behind it, so that the user can find it on disk.
    EXPECT_EQ(
        linesOf(run.output),
        withBanner(join(foundSod,
                        {"", drivePrompt + "c", "", "***  Error creating directory  ***",
                         "Tilvane: " + drive.file("virodor.dir") + ": File exists", "",
                         "Make sure the directory c:\\virodor.dir (" + drive.file("virodor.dir") +
                             ") does not exist on the specified drive,",
                         "and make sure there is sufficient free space on the "
                         "drive, then try again."})));
}

TEST(Startup, DriveLettersMapOntoFolders) {
    // Two separate folders, so that what is left on the drive can be checked without the game's
    // files.
    TempFolder game, drive;
    makeSodFolder(game);
    // D names a folder of its own; the swap folder is made there (for the
    // owner only: SwapSpace.TheSwapFolderIsItsOwnersWithItsRecordBeside).
    RunResult run = runTilvane(game.path, "key d\n", {}, {"TILVANE_DRIVE_D=" + drive.path});
    // The empty head file then ends the run with a short read, which takes
    // the swap folder and its owner record away with it.
    EXPECT_EQ(run.exitCode, 100);
    // Looks only for the part from the prompt to the error number, so the rest of the error line
    // is free to change. The blank line shows that the letter was accepted and no complaint about
    // the drive came between.
    EXPECT_NE(run.output.find(drivePrompt + "d\n\nRuntime error 100"), std::string::npos);
    // Covers both the swap folder and the owner record beside it: neither may outlive the failed
    // run.
    EXPECT_TRUE(folderEntries(drive.path).empty());
}

} // namespace
