// tilvane-maps floor export and import run as a user runs them: a level's
// two planes to a floor file at an ordinary path, the same bytes the editor's
// W key writes; a floor file into another level, read back by a reader of
// the test's own and by the editor, the level's third plane and name and
// every other level kept, no file left behind; and the refusals, which leave
// the game files as they were.

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/fault_run.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/maps_run.h"

namespace {

uint32_t get(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return value;
}

// One level as a reader of the game's format finds it in the two files.
struct ReadLevel {
    std::array<std::string, 3> blocks;
    uint16_t width, height;
    std::string name;
};

std::vector<ReadLevel> readSet(const std::string& head, const std::string& map) {
    std::vector<ReadLevel> result;
    for (int n = 0; n < 21; ++n) {
        const uint32_t header = get(head, 2 + 4 * n, 4);
        ReadLevel level;
        for (int k = 0; k < 3; ++k)
            level.blocks[k] =
                map.substr(get(map, header + 4 * k, 4), get(map, header + 12 + 2 * k, 2));
        level.width = static_cast<uint16_t>(get(map, header + 18, 2));
        level.height = static_cast<uint16_t>(get(map, header + 20, 2));
        level.name = map.substr(header + 22, 16);
        result.push_back(level);
    }
    return result;
}

// The two planes of a level in floor file form.
std::string floorBytes(const ReadLevel& level) {
    std::string bytes;
    for (int k = 0; k < 2; ++k) {
        PlaneBlock block = blockOf(level.blocks[k]);
        Plane plane;
        expandPlane(block, plane);
        releaseBlock(block.data);
        bytes.append(reinterpret_cast<const char*>(&plane), sizeof plane);
    }
    return bytes;
}

struct FloorFolder {
    TempFolder folder;
    FloorFolder() {
        copySampleMapSet(folder.path);
        copyElementFiles(folder.path);
    }
    std::string head() const { return readFile(folder.file("maphead.sod")); }
    std::string map() const { return readFile(folder.file("gamemaps.sod")); }
    // The floor file the editor's W writes of level n.
    std::string editorFloor(int level) {
        std::string script = "key c\nmouse 620 470\n";
        for (int i = 1; i < level; ++i) script += "key Up\n";
        const RunResult run =
            runTilvane(folder.path, script + "key w\ntext EDITOR.FLR\nkey Enter\nkey x\nidle 3\n");
        EXPECT_EQ(run.exitCode, 97) << run.output;
        const std::string bytes = readFile(folder.file("EDITOR.FLR"));
        std::filesystem::remove(folder.file("EDITOR.FLR"));
        std::filesystem::remove_all(folder.file(".drive-c"));
        return bytes;
    }
};

TEST(Floor, ExportWritesWhatTheEditorsWWrites) {
    FloorFolder game;
    TempFolder out;
    const std::string path =
        out.file("a folder with spaces") + "/" + std::string(120, 'l') + ".floor file";
    std::filesystem::create_directories(out.file("a folder with spaces"));
    const auto before = folderEntries(game.folder.path);
    const ToolRun run = runMaps(game.folder.path, {"floor", "export", "3", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(folderEntries(game.folder.path), before);
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes.size(), 16384u);
    EXPECT_EQ(bytes, game.editorFloor(3));
    // Nothing but the file is left beside it.
    EXPECT_EQ(folderEntries(out.file("a folder with spaces")).size(), 1u);
}

TEST(Floor, ExportReplacesAFileWholeAndNeverAGameFile) {
    FloorFolder game;
    TempFolder out;
    writeFile(out.file("old.flr"), std::string(20000, 'x'));
    ASSERT_EQ(runMaps(game.folder.path, {"floor", "export", "4", out.file("old.flr")}).exitCode, 0);
    EXPECT_EQ(readFile(out.file("old.flr")).size(), 16384u);
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{"old.flr"});

    const std::string head = game.head(), map = game.map();
    const auto gameEntries = folderEntries(game.folder.path);
    std::filesystem::create_symlink(game.folder.file("gamemaps.sod"), out.file("link.flr"));
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {game.folder.file("MAPHEAD.SOD"), " is one of the game's files: not written"},
        {out.file("GameMaps.Sod"), " is one of the game's files: not written"},
        {out.file("link.flr"), " is one of the game's files: not written"},
        {game.folder.file("objdata.sod"), " is one of the game's files: not written"},
        // Names the editor's search takes for a map set, and the save's own.
        {game.folder.file("gamemaps.wl6"), " is one of the game's files: not written"},
        {out.file("MAPTEMP.WL1"), " is one of the game's files: not written"},
        {game.folder.file("COMMIT.$$$"), " is one of the game's files: not written"},
        {game.folder.file("gamemaps.$$$"), " is one of the game's files: not written"},
        // The log of a game that failed.
        {game.folder.file("TILVANE.LOG"), " is one of the game's files: not written"},
        // The editor's recovery files.
        {game.folder.file("TILVANE.REC"), " is one of the game's files: not written"},
        {game.folder.file("tilvane.old"), " is one of the game's files: not written"},
        {game.folder.file("TILVANE.BAD"), " is one of the game's files: not written"},
        {game.folder.file("TILVANE.$$R"), " is one of the game's files: not written"},
        // Not even in a folder it would make.
        {out.file("new folder/gamemaps.sod"), " is one of the game's files: not written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ToolRun run = runMaps(game.folder.path, {"floor", "export", "1", c.path});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "tilvane-maps floor: " + c.path + c.message + "\n");
    }
    EXPECT_FALSE(fileExists(out.file("new folder")));
    EXPECT_EQ(game.head(), head);
    EXPECT_EQ(game.map(), map);
    EXPECT_FALSE(fileExists(out.file("GameMaps.Sod")));
    EXPECT_EQ(folderEntries(game.folder.path), gameEntries);
}

// What is there already: a file keeps its permissions, a read-only one or a
// pipe is refused as it stands, a link's file is replaced and the link kept;
// and a name as long as a folder allows is written.
// A missing folder for the floor file is made, as render makes its output
// folder: the folder itself, not a chain of them.
TEST(Floor, ExportMakesTheFilesMissingFolder) {
    FloorFolder game;
    TempFolder out;
    writeFile(out.file("a file"), "mine");
    struct Case {
        std::string path;
        std::string error; // empty: written
    } cases[] = {
        {out.file("my levels") + "/level three.flr", ""},
        {out.file("my levels") + "/level four.flr", ""}, // the folder is there now
        {out.file("no such folder/deeper") + "/x.flr", "cannot make the folder " +
                                                           out.file("no such folder/deeper") +
                                                           ": No such file or directory"},
        {out.file("a file") + "/x.flr",
         "cannot make the folder " + out.file("a file") + ": not a folder"},
    };
    const std::string levelThree = game.editorFloor(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ToolRun run = runMaps(game.folder.path, {"floor", "export", "3", c.path});
        if (c.error.empty()) {
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out + run.err, "");
            EXPECT_EQ(readFile(c.path), levelThree);
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "tilvane-maps floor: " + c.error + "\n");
        }
    }
    EXPECT_EQ(folderEntries(out.file("my levels")),
              (std::vector<std::string>{"level four.flr", "level three.flr"}));
    EXPECT_EQ(folderEntries(out.path), (std::vector<std::string>{"a file", "my levels"}));
    EXPECT_EQ(readFile(out.file("a file")), "mine");
}

TEST(Floor, ExportTakesTheFileThereAsItIs) {
    FloorFolder game;
    TempFolder out;
    const std::string floor = game.editorFloor(2);
    writeFile(out.file("private.flr"), "old");
    chmod(out.file("private.flr").c_str(), 0600);
    writeFile(out.file("read-only.flr"), "old");
    chmod(out.file("read-only.flr").c_str(), 0444);
    writeFile(out.file("target.flr"), "old");
    std::filesystem::create_symlink(out.file("target.flr"), out.file("link.flr"));
    ASSERT_EQ(mkfifo(out.file("pipe.flr").c_str(), 0600), 0);
    const std::string longest(255, 'n');
    struct Case {
        std::string name;
        std::string error; // empty: written
    } cases[] = {
        {"private.flr", ""}, {"read-only.flr", "read-only"},
        {"link.flr", ""},    {"pipe.flr", "not a regular file"},
        {longest, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        const ToolRun run = runMaps(game.folder.path, {"floor", "export", "2", out.file(c.name)});
        if (c.error.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "tilvane-maps floor: cannot write " + out.file(c.name) + ": " +
                                   c.error + "\n");
        }
    }
    struct stat st;
    ASSERT_EQ(stat(out.file("private.flr").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(out.file("private.flr")), floor);
    EXPECT_EQ(readFile(out.file("read-only.flr")), "old");
    EXPECT_TRUE(std::filesystem::is_symlink(out.file("link.flr")));
    EXPECT_EQ(readFile(out.file("target.flr")), floor);
    EXPECT_EQ(readFile(out.file(longest)), floor);
    EXPECT_EQ(folderEntries(out.path).size(), 6u); // nothing left beside them
}

TEST(Floor, ImportPutsThePlanesIntoTheLevelAndKeepsEverythingElse) {
    FloorFolder game;
    TempFolder out;
    const std::string path = out.file("level three.flr");
    ASSERT_EQ(runMaps(game.folder.path, {"floor", "export", "3", path}).exitCode, 0);
    // Bytes past the floor file's 16384 are not read.
    writeFile(path, readFile(path) + "trailing bytes");
    const std::vector<ReadLevel> before = readSet(game.head(), game.map());
    const auto entries = folderEntries(game.folder.path);

    const ToolRun run = runMaps(game.folder.path, {"floor", "import", path, "5"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // One line says what was done, with the game files' names as found.
    EXPECT_EQ(run.out, "level 5 now holds the two planes of " + path +
                           "; the map set is written to GAMEMAPS.SOD and maphead.sod\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folderEntries(game.folder.path), entries); // nothing left behind
    ASSERT_EQ(game.head().size(), 86u);
    const std::vector<ReadLevel> after = readSet(game.head(), game.map());
    EXPECT_EQ(floorBytes(after[4]), readFile(path).substr(0, 16384));
    EXPECT_EQ(after[4].blocks[2], before[4].blocks[2]);
    EXPECT_EQ(after[4].name, before[4].name);
    EXPECT_EQ(after[4].width, before[4].width);
    EXPECT_EQ(after[4].height, before[4].height);
    for (int n = 0; n < 21; ++n) {
        if (n == 4) continue;
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(after[static_cast<size_t>(n)].blocks, before[static_cast<size_t>(n)].blocks);
        EXPECT_EQ(after[static_cast<size_t>(n)].name, before[static_cast<size_t>(n)].name);
    }
    // The editor loads the new level as the floor file has it.
    EXPECT_EQ(game.editorFloor(5), readFile(path).substr(0, 16384));
    // And the set still passes.
    EXPECT_EQ(runMaps(game.folder.path, {"verify"}).exitCode, 0);
}

TEST(Floor, RefusedImportsLeaveTheGameFilesAsTheyWere) {
    FloorFolder game;
    TempFolder out;
    const std::string good = out.file("good.flr");
    ASSERT_EQ(runMaps(game.folder.path, {"floor", "export", "2", good}).exitCode, 0);
    writeFile(out.file("short.flr"), std::string(16383, '\1'));
    std::filesystem::create_directory(out.file("folder.flr"));
    const std::string head = game.head(), map = game.map();
    const auto entries = folderEntries(game.folder.path);

    struct Case {
        const char* title;
        std::vector<std::string> arguments;
        int status;
        std::string message;
        std::vector<std::string> environment = {};
    } cases[] = {
        {"a file one byte short",
         {"floor", "import", out.file("short.flr"), "1"},
         1,
         "tilvane-maps floor: " + out.file("short.flr") +
             " is shorter than a floor file (16384 bytes)\n"},
        {"a folder",
         {"floor", "import", out.file("folder.flr"), "1"},
         1,
         "tilvane-maps floor: " + out.file("folder.flr") + " is not a file\n"},
        {"no file",
         {"floor", "import", out.file("none.flr"), "1"},
         1,
         "tilvane-maps floor: cannot open " + out.file("none.flr") +
             ": No such file or directory\n"},
        {"a read that fails",
         {"floor", "import", good, "1"},
         1,
         "tilvane-maps floor: cannot read " + good + ": Input/output error\n",
         // The floor file's read is the first read of an import.
         {"LD_PRELOAD=" TILVANE_FAULT_SHIM, "TILVANE_FAULT=eio", "TILVANE_FAULT_ONLY=read",
          "TILVANE_FAULT_AT=1"}},
        {"a level past the last",
         {"floor", "import", good, "22"},
         2,
         "tilvane-maps floor: no level 22: the levels are 1 to 21\n"
         "Try 'tilvane-maps floor --help'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const ToolRun run = runMaps(game.folder.path, c.arguments, c.environment);
        EXPECT_EQ(run.exitCode, c.status);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(game.head(), head);
        EXPECT_EQ(game.map(), map);
        EXPECT_EQ(folderEntries(game.folder.path), entries);
    }

    // Game files that cannot be written are refused as the editor refuses them.
    chmod(game.folder.file("maphead.sod").c_str(), 0444);
    ToolRun run = runMaps(game.folder.path, {"floor", "import", good, "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Error opening maphead.sod\n");
    chmod(game.folder.file("maphead.sod").c_str(), 0644);

    // A level that cannot be read whole cannot be written back.
    std::string cut = map;
    cut.resize(cut.size() - 1);
    writeFile(game.folder.file("gamemaps.sod"), cut);
    run = runMaps(game.folder.path, {"floor", "import", good, "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("; the map set was not written\n"), std::string::npos) << run.err;
    EXPECT_EQ(game.map(), cut);
    EXPECT_EQ(folderEntries(game.folder.path), entries);
}

// The companion and a running editor: while the editor has the folder, an
// import is refused and the read-only commands go on working; a save the
// editor left unfinished (killed between its renames) makes the read-only
// commands refuse, and the import finishes it before it writes.
TEST(Floor, ImportTakesTheFolderFromNoEditorAndFinishesItsSave) {
    FloorFolder game;
    TempFolder out, drive;
    const std::string floor = out.file("level two.flr");
    ASSERT_EQ(runMaps(game.folder.path, {"floor", "export", "2", floor}).exitCode, 0);
    const std::string head = game.head(), map = game.map();
    const std::vector<ReadLevel> before = readSet(head, map);
    const auto entries = folderEntries(game.folder.path);

    // An editor stopped as it makes its swap folder holds the folder's lock.
    FaultRun editor =
        startFaultRun(game.folder.path, drive.path, "key x\nkey q\nkey n\n", {"stop", 1, "mkdir"});
    ASSERT_TRUE(waitStopped(editor));
    ToolRun run = runMaps(game.folder.path, {"floor", "import", floor, "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Another Tilvane is editing the map set in this folder.\n");
    EXPECT_EQ(game.head(), head);
    EXPECT_EQ(game.map(), map);
    EXPECT_EQ(runMaps(game.folder.path, {"info"}).exitCode, 0);
    kill(editor.pid, SIGCONT);
    EXPECT_EQ(finishFaultRun(editor).exitCode, 0);

    // An editor killed as it puts its first new file in place (its second
    // rename, after the commit record's own) leaves the record behind.
    const std::string clearAndSave = "key x\nkey c\nkey q\nkey y\n";
    RunResult killed =
        runWithFault(game.folder.path, drive.path, clearAndSave, {"kill", 2, "rename"});
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(game.folder.file("COMMIT.$$$")));
    for (const char* command : {"info", "verify"}) {
        SCOPED_TRACE(command);
        run = runMaps(game.folder.path, {command});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "A save of the map set is not finished in this folder: start tilvane "
                           "here once to finish it.\n");
    }

    run = runMaps(game.folder.path, {"floor", "import", floor, "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "The interrupted save was finished: the new map set is in place.\n");
    const std::vector<ReadLevel> after = readSet(game.head(), game.map());
    EXPECT_EQ(floorBytes(after[2]), readFile(floor));
    // Level 1 as the killed editor's save has it: cleared.
    EXPECT_NE(after[0].blocks[0], before[0].blocks[0]);
    EXPECT_EQ(after[0].blocks[2], before[0].blocks[2]);
    EXPECT_EQ(folderEntries(game.folder.path), entries);
}

} // namespace
