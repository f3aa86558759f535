// Files from outside through the real program: W never reaches the game's
// files or a name the map set search takes, whatever link leads there; a
// named pipe or a device in place of a floor file, an element file or a game
// file gives the failure of a file that cannot be opened instead of a hang;
// a floor file without write permission stays as it is, even for root; and
// every file that cannot be used is named in full, with the reason, on
// standard error after the console's line.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/screen_text.h"

namespace {

const char* const gameFiles[] = {"GAMEMAPS.SOD", "maphead.sod", "mapdata.sod", "objdata.sod"};

// A game folder whose four files are known byte for byte.
struct GameFolder {
    TempFolder folder;
    std::vector<std::string> contents;

    GameFolder() {
        writeMapSetFiles(folder.path, sampleMapSetSpec(5));
        copyElementFiles(folder.path);
        for (const char* name : gameFiles) contents.push_back(readFile(folder.file(name)));
    }
    void expectGameFilesUnchanged() const {
        for (size_t i = 0; i < std::size(gameFiles); ++i) {
            const std::string path = folder.file(gameFiles[i]);
            struct stat st;
            ASSERT_EQ(lstat(path.c_str(), &st), 0) << gameFiles[i];
            EXPECT_TRUE(S_ISREG(st.st_mode)) << gameFiles[i];
            EXPECT_EQ(readFile(path), contents[i]) << gameFiles[i];
        }
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names = folderEntries(folder.path);
        std::erase(names, ".drive-c");
        return names;
    }
};

const std::string startKeys = "key c\nmouse 620 470\n";

// An R or W command (key 'r' or 'w') with the name typed at the prompt; the
// screen of its key wait goes to `shot`.
std::string floorCommand(char key, const std::string& name, const std::string& shot) {
    return std::string("key ") + key + "\ntext " + name + "\nkey Enter\nshot " + shot + "\nkey x\n";
}

// Runs the commands, each with its name, then quits without saving; checks
// that every key wait showed `message`.
void runFloorCommands(const GameFolder& game, char key, const std::vector<std::string>& names,
                      const std::string& message) {
    TempFolder shots;
    std::string script = startKeys;
    for (size_t i = 0; i < names.size(); ++i)
        script += floorCommand(key, names[i], shots.file(std::to_string(i) + ".png"));
    RunResult run = runTilvane(game.folder.path, script + "key q\nkey n\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string shot = shots.file(std::to_string(i) + ".png");
        ASSERT_TRUE(fileExists(shot));
        std::vector<uint8_t> screen = readScreenPng(shot);
        EXPECT_EQ(textMismatch(screen.data(), 6, 56, message, 15), "");
    }
}

TEST(FloorWrite, LinksToTheGameAndElementFilesAreRefused) {
    struct Case {
        const char* kind;
        void (*make)(const GameFolder&, const std::string& target, const std::string& link);
    } cases[] = {
        {"symbolic link",
         [](const GameFolder&, const std::string& target, const std::string& path) {
             ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
         }},
        {"symbolic link by full path",
         [](const GameFolder& game, const std::string& target, const std::string& path) {
             ASSERT_EQ(symlink(game.folder.file(target).c_str(), path.c_str()), 0);
         }},
        {"link to a link",
         [](const GameFolder&, const std::string& target, const std::string& path) {
             ASSERT_EQ(symlink(target.c_str(), (path + ".via").c_str()), 0);
             ASSERT_EQ(symlink((path + ".via").c_str(), path.c_str()), 0);
         }},
        {"hard link",
         [](const GameFolder& game, const std::string& target, const std::string& path) {
             ASSERT_EQ(::link(game.folder.file(target).c_str(), path.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GameFolder game;
        std::vector<std::string> names;
        for (size_t i = 0; i < std::size(gameFiles); ++i) {
            names.push_back("LINK" + std::to_string(i) + ".FLR");
            c.make(game, gameFiles[i], game.folder.file(names.back()));
        }
        const std::vector<std::string> before = game.entries();
        runFloorCommands(game, 'w', names, "Error writing floor file.");
        game.expectGameFilesUnchanged();
        EXPECT_EQ(game.entries(), before);
    }
}

// A floor file under any of these names would stop the folder from opening
// (or, for a head file, stand ready to): nothing is created.
TEST(FloorWrite, NamesTheMapSetSearchTakesAreRefused) {
    GameFolder game;
    ASSERT_EQ(symlink("gamemaps.wl6", game.folder.file("ahead.flr").c_str()), 0);
    ASSERT_EQ(symlink("maptemp.wl1", game.folder.file("temp.flr").c_str()), 0);
    const std::vector<std::string> before = game.entries();
    runFloorCommands(game, 'w',
                     {"maptemp.wl1", "MAPTEMP.WL1", "gamemaps.wl1", "gamemaps.wl3", "GameMaps.Wl6",
                      "gamemaps.sod", "maphead.wl1", "MAPHEAD.WL3", "maphead.wl6", "Maphead.Sod",
                      "ahead.flr", "temp.flr"},
                     "Error writing floor file.");
    game.expectGameFilesUnchanged();
    EXPECT_EQ(game.entries(), before);
}

// A head file of another variant that exists already is not written either,
// through its name or a link.
TEST(FloorWrite, ExistingHeadFileOfAnotherVariantStays) {
    GameFolder game;
    writeFile(game.folder.file("maphead.wl6"), "other game");
    ASSERT_EQ(symlink("maphead.wl6", game.folder.file("head.flr").c_str()), 0);
    runFloorCommands(game, 'w', {"maphead.wl6", "head.flr"}, "Error writing floor file.");
    EXPECT_EQ(readFile(game.folder.file("maphead.wl6")), "other game");
}

TEST(FloorWrite, FileWithoutWritePermissionStaysEvenForRoot) {
    GameFolder game;
    writeFile(game.folder.file("kept.flr"), "kept");
    ASSERT_EQ(chmod(game.folder.file("kept.flr").c_str(), 0444), 0);
    runFloorCommands(game, 'w', {"KEPT.FLR"}, "Error writing floor file.");
    EXPECT_EQ(readFile(game.folder.file("kept.flr")), "kept");
}

// Pipes and devices as floor files: each command gives its error at once.
TEST(FloorFiles, PipesAndDevicesAreNoFloorFiles) {
    GameFolder game;
    ASSERT_EQ(mkfifo(game.folder.file("pipe.flr").c_str(), 0644), 0);
    ASSERT_EQ(symlink("pipe.flr", game.folder.file("topipe.flr").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", game.folder.file("zero.flr").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", game.folder.file("null.flr").c_str()), 0);
    const std::vector<std::string> names = {"pipe.flr", "topipe.flr", "zero.flr", "null.flr"};
    runFloorCommands(game, 'r', names, "Error reading floor file.");
    runFloorCommands(game, 'w', names, "Error writing floor file.");
    struct stat st;
    ASSERT_EQ(lstat(game.folder.file("pipe.flr").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A link to a real floor file reads and writes as the file itself.
TEST(FloorFiles, LinksToRegularFilesWorkAsBefore) {
    GameFolder game;
    ASSERT_EQ(mkdir(game.folder.file("kept").c_str(), 0755), 0);
    ASSERT_EQ(symlink("kept/level.flr", game.folder.file("link.flr").c_str()), 0);
    writeFile(game.folder.file("kept/level.flr"), "old");
    runFloorCommands(game, 'w', {"link.flr"}, "Floor file written.");
    EXPECT_EQ(readFile(game.folder.file("kept/level.flr")).size(), 16384u);
    runFloorCommands(game, 'r', {"LINK.FLR"},
                     "Floor file read.  Use \"E\" or \"T\" command to insert.");
}

TEST(GameFiles, NamedPipeInPlaceOfAFileFromOutside) {
    struct Case {
        const char* file;
        int exitCode;
        const char* message;
    } cases[] = {
        {"mapdata.sod", 5, "Runtime error 005"},
        {"objdata.sod", 5, "Runtime error 005"},
        {"GAMEMAPS.SOD", 1, "Error opening GAMEMAPS.SOD"},
        {"maphead.sod", 1, "Error opening maphead.sod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameFolder game;
        ASSERT_EQ(unlink(game.folder.file(c.file).c_str()), 0);
        ASSERT_EQ(mkfifo(game.folder.file(c.file).c_str(), 0644), 0);
        RunResult run = runTilvane(game.folder.path, startKeys + "key q\nkey n\n");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        // The console's line, then why on standard error: the file in full.
        EXPECT_NE(run.output.find(std::string(c.message) + "\nTilvane: " +
                                  game.folder.file(c.file) + ": not a regular file\n"),
                  std::string::npos)
            << run.output;
    }
}

// What the host says: a folder in place of a file, a game file without
// write permission, a head file that ends before its levels do.
TEST(GameFiles, AFileThatCannotBeUsedIsNamedWithTheReason) {
    struct Case {
        const char* file;
        void (*spoil)(const std::string& path);
        int exitCode;
        const char* message;
        const char* why;
    } cases[] = {
        {"objdata.sod",
         [](const std::string& path) {
             ASSERT_EQ(unlink(path.c_str()), 0);
             ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
         },
         5, "Runtime error 005", "Is a directory"},
        {"GAMEMAPS.SOD", [](const std::string& path) { ASSERT_EQ(chmod(path.c_str(), 0444), 0); },
         1, "Error opening GAMEMAPS.SOD", "no write permission"},
        {"maphead.sod", [](const std::string& path) { writeFile(path, std::string(3, '\0')); }, 100,
         "Runtime error 100", "the file ends too soon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameFolder game;
        c.spoil(game.folder.file(c.file));
        RunResult run = runTilvane(game.folder.path, startKeys + "key q\nkey n\n");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(std::string(c.message) +
                                  "\nTilvane: " + game.folder.file(c.file) + ": " + c.why + "\n"),
                  std::string::npos)
            << run.output;
    }
}

// Game and element files that are links to files elsewhere open as before.
TEST(GameFiles, LinksToRegularFilesOpen) {
    GameFolder game;
    TempFolder elsewhere;
    for (const char* name : gameFiles) {
        ASSERT_EQ(rename(game.folder.file(name).c_str(), elsewhere.file(name).c_str()), 0);
        ASSERT_EQ(symlink(elsewhere.file(name).c_str(), game.folder.file(name).c_str()), 0);
    }
    RunResult run = runTilvane(game.folder.path, startKeys + "key Up\nkey q\nkey n\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Found --> objdata.sod"), std::string::npos);
}

} // namespace
