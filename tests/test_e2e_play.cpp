// Playing the level (F9, Shift+F9, F8) through the real program, headless,
// with a stand-in game (support/stand_in_game.sh) that records what it is
// given: the copy it plays is the editor's unsaved set (in the run tag the
// set's head file names), the user's files and the editing are left alone,
// the tokens and skills reach its command line,
// Shift+F9 moves the player's start, its folder goes when it ends or when the
// editor ends first (SIGTERM, SIGKILL for a game that ignores it, one SIGTERM
// from an editor ended by a signal, whose folder the next start removes), a
// failing game leaves its log, and a missing program or command is told.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/saved_map_set.h"
#include "support/screen_text.h"

namespace {

namespace fs = std::filesystem;

const std::string standIn = std::string(TILVANE_SOURCE_DIR) + "/tests/support/stand_in_game.sh";
// Every token, a quoted word, a token inside a word, and what is no token.
const std::string fullCommand = "'" + standIn +
                                "' --tedlevel {level0} --{skill} {map} {level} {skillnum} "
                                "{folder} {mapfile} 'two words' x{level}y {unknown} $HOME";

// The command loop looks at the game at every mouse poll; this many polls
// outlast any run of the stand-in that ends by itself, and cost little once
// it has ended.
const std::string untilTheGameEnds = "idle 20000000\n";
// Polls enough for the stand-in that keeps running to have set itself up;
// the tests hold whatever it did by then.
const std::string aWhile = "idle 200000\n";

const std::string offTheMap = "mouse 620 470\n";
const std::string rectangle = "mouse 100 100 1\nmouse 150 150 1\nmouse 150 150 0\nidle 2\n";

// The pixel at the middle of cell (x, y).
std::string pointAt(int x, int y) {
    return "mouse " + std::to_string(6 + 7 * x + 3) + " " + std::to_string(6 + 7 * y + 3) + "\n";
}

std::string padded(const std::string& line) {
    return line + std::string(32 - std::min<size_t>(32, line.size()), ' ');
}

// The status line's two lines hold exactly these texts in `colour`.
std::string statusMismatch(const std::string& shot, const std::string& first,
                           const std::string& second, int colour) {
    if (!fileExists(shot)) return "no screenshot " + shot;
    const std::vector<uint8_t> screen = readScreenPng(shot);
    std::string mismatch = textMismatch(screen.data(), 200, 458, padded(first), colour);
    return mismatch.empty() ? textMismatch(screen.data(), 200, 468, padded(second), colour)
                            : mismatch;
}

bool samePlane(const Plane& a, const Plane& b) {
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

bool processGone(pid_t pid) {
    // An exited process not yet reaped by the one it was left to holds nothing.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// A game folder with a sound set and some other files of the game, and
// outside it the temporary folder the play folders go to, the stand-in's
// record, the configuration home and the screenshots.
struct Game {
    TempFolder folder, outside;
    std::string tmp = outside.file("tmp"), record = outside.file("record"),
                config = outside.file("config");
    std::vector<std::pair<std::string, std::string>> before;

    explicit Game(const MapSetSpec& spec = soundMapSetSpec()) {
        writeMapSetFiles(folder.path, spec);
        copyElementFiles(folder.path);
        writeFile(folder.file("vswap.sod"), "the game's pictures");
        writeFile(folder.file("config.sod"), "the game's settings");
        fs::create_directory(folder.file("savegames"));
        fs::create_directory(tmp);
        fs::create_directory(config);
        before = files();
    }
    // Every entry of the game folder but drive C, with its bytes.
    std::vector<std::pair<std::string, std::string>> files() const {
        std::vector<std::pair<std::string, std::string>> found;
        for (const std::string& name : folderEntries(folder.path))
            if (name != ".drive-c")
                found.emplace_back(name, fs::is_regular_file(folder.file(name))
                                             ? readFile(folder.file(name))
                                             : std::string("(folder)"));
        return found;
    }
    RunResult run(const std::string& script, const std::string& command = fullCommand,
                  const std::string& mode = "exit") {
        return runTilvane(folder.path, "key c\n" + offTheMap + script, {},
                          {"TMPDIR=" + tmp, "TILVANE_PLAY=" + command, "STAND_IN_RECORD=" + record,
                           "STAND_IN_MODE=" + mode, "XDG_CONFIG_HOME=" + config,
                           "TILVANE_TITLE_LOG=" + outside.file("title.log")});
    }
    std::string shot(const std::string& name) const { return outside.file(name + ".png"); }
    std::string shotLine(const std::string& name) const { return "shot " + shot(name) + "\n"; }
    bool recorded(const std::string& name) const { return fileExists(record + "/" + name); }
    std::string recording(const std::string& name) const { return readFile(record + "/" + name); }
    std::string playFolder() const {
        std::string folder = recording("folder");
        return folder.substr(0, folder.find('\n'));
    }
    // What the temporary folder holds of play folders and their records.
    std::vector<std::string> playEntries() const { return folderEntries(tmp); }
};

TEST(Play, TheGameGetsTheSetAsTheEditorHoldsItWithTheTokens) {
    Game game(sampleMapSetSpec(3));
    const std::string oldMap = readFile(game.folder.file("GAMEMAPS.SOD"));
    // Level 1 edited and parked, level 2 edited in the working planes; the
    // skill stepped from hard to baby to easy; then the same state saved.
    RunResult run =
        game.run(rectangle + "key Up\n" + rectangle + offTheMap + "key F8\n" +
                 game.shotLine("baby") + "key F8\nkey F9\n" + game.shotLine("playing") +
                 untilTheGameEnds + game.shotLine("ended") + "key Ctrl+S\nkey q\nkey n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(game.recorded("done")) << run.output;

    const std::string folder = game.playFolder();
    EXPECT_EQ(folder.rfind(game.tmp + "/tilvane-play-", 0), 0u) << folder;
    const std::vector<std::string> arguments = {
        "--tedlevel", "1",   "--easy",    "MAP02", "2", "2", folder, folder + "/gamemaps.sod",
        "two words",  "x2y", "{unknown}", "$HOME"};
    EXPECT_EQ(linesOf(game.recording("arguments")), arguments);

    // The copy is what Ctrl+S wrote of the same state a moment later.
    EXPECT_NE(game.recording("gamemaps.sod"), oldMap);
    EXPECT_TRUE(game.recording("gamemaps.sod") == readFile(game.folder.file("GAMEMAPS.SOD")));
    EXPECT_TRUE(game.recording("maphead.sod") == readFile(game.folder.file("maphead.sod")));

    // Its own two map files and log; a link to every other entry, none to a
    // map file of the game folder.
    std::vector<std::string> entries = linesOf(game.recording("entries"));
    std::sort(entries.begin(), entries.end());
    const std::string here = fs::canonical(game.folder.path).string() + "/";
    std::vector<std::string> expected = {"TILVANE.LOG", "gamemaps.sod", "maphead.sod"};
    for (const char* name :
         {".drive-c", "config.sod", "mapdata.sod", "objdata.sod", "savegames", "vswap.sod"})
        expected.push_back(std::string(name) + " -> " + here + name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);

    EXPECT_EQ(statusMismatch(game.shot("baby"), "Skill for playing: baby", "", 15), "");
    EXPECT_EQ(statusMismatch(game.shot("playing"), "Playing level 2 (easy)", "", 15), "");
    EXPECT_EQ(statusMismatch(game.shot("ended"), "The game ended", "", 15), "");
    // The folder and its record are gone; a game that ended well leaves no log.
    EXPECT_FALSE(fileExists(folder));
    EXPECT_TRUE(game.playEntries().empty());
    EXPECT_FALSE(fileExists(game.folder.file("TILVANE.LOG")));
}

// A set whose head file names another run tag: the game expands every block
// of the copy with that tag, the level being edited as much as the others.
TEST(Play, TheGameGetsASetWithAnotherRunTagInThatTag) {
    constexpr uint16_t otherTag = 0x1234;
    MapSetSpec spec = sampleMapSetSpec(3, otherTag);
    Game game(spec);
    RunResult run = game.run("key Up\n" + rectangle + offTheMap + "key F9\n" + untilTheGameEnds +
                             "key Ctrl+S\nkey q\nkey n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(game.recorded("done")) << run.output;
    EXPECT_EQ(game.recording("maphead.sod").substr(0, 2), "\x34\x12");
    // Read with the copy's tag, level 2 is what Ctrl+S saved of it.
    for (int k = 0; k < 2; ++k)
        EXPECT_TRUE(samePlane(savedPlane(game.record, 2, k), savedPlane(game.folder.path, 2, k)))
            << "plane " << k;
    EXPECT_TRUE(game.recording("gamemaps.sod") == readFile(game.folder.file("GAMEMAPS.SOD")));
}

TEST(Play, TheUsersFilesTheSwapSpaceTheHistoryAndTheMarkStay) {
    Game game;
    RunResult run =
        game.run(rectangle + offTheMap + "key F9\n" + untilTheGameEnds + "key Ctrl+Z\n" +
                 game.shotLine("undo") + "key F9\n" + untilTheGameEnds + "key q\nkey n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(game.recorded("done")) << run.output;
    EXPECT_TRUE(game.files() == game.before) << "the game folder changed";
    EXPECT_TRUE(folderEntries(game.folder.file(".drive-c")).empty());
    EXPECT_EQ(statusMismatch(game.shot("undo"), "Undo: rectangle", "", 15), "");
    // The edit marked the set unsaved; neither play took the mark away.
    EXPECT_EQ(linesOf(readFile(game.outside.file("title.log"))).size(), 1u);
    // The second play came after the undo: its copy holds the level as read.
    EXPECT_TRUE(samePlane(savedPlane(game.record, 1, 0), soundMapPlane()));
    EXPECT_TRUE(game.playEntries().empty());
}

TEST(Play, ShiftF9PutsTheOnlyStartOnTheCellUnderThePointer) {
    MapSetSpec spec = soundMapSetSpec();
    Plane objects = soundObjectPlane();
    objects.cells[50][50] = 22; // a second start, facing west
    spec.levels[0].blocks[1] = plainBlock(objects);
    Game game(spec);
    RunResult run = game.run(pointAt(20, 21) + "key Shift+F9\n" + game.shotLine("playing") +
                             untilTheGameEnds + "key q\nkey n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(game.recorded("done")) << run.output;
    EXPECT_EQ(statusMismatch(game.shot("playing"), "Playing level 1 (hard)", "", 15), "");

    Plane expected = objects;
    expected.cells[5][5] = 0;
    expected.cells[50][50] = 0;
    expected.cells[20][21] = 19; // facing north
    EXPECT_TRUE(samePlane(savedPlane(game.record, 1, 1), expected));
    EXPECT_TRUE(samePlane(savedPlane(game.record, 1, 0), soundMapPlane()));
    EXPECT_TRUE(samePlane(savedPlane(game.record, 2, 1), soundObjectPlane()));
    EXPECT_EQ(linesOf(game.recording("arguments"))[2], "--hard");
    EXPECT_TRUE(game.files() == game.before) << "the game folder changed";
}

TEST(Play, ShiftF9NeedsAFloorCellUnderThePointer) {
    Game game;
    const struct {
        const char* where;
        std::string pointer;
    } cases[] = {
        {"wall", pointAt(0, 0)},
        {"door", pointAt(32, 30)},
        {"off", offTheMap},
    };
    std::string script;
    for (const auto& c : cases) script += c.pointer + "key Shift+F9\n" + game.shotLine(c.where);
    RunResult run = game.run(script + "key q\nkey n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const auto& c : cases)
        EXPECT_EQ(statusMismatch(game.shot(c.where), "Point at a floor cell", "", 15), "")
            << c.where;
    EXPECT_FALSE(fileExists(game.record));
    EXPECT_TRUE(game.playEntries().empty());
}

// Also for an editor started with SIGCHLD ignored, as a launcher may leave it:
// the game is still waited for, so its failure is told.
TEST(Play, AFailingGameLeavesItsLogInTheGameFolder) {
    for (const bool childSignalIgnored : {false, true}) {
        SCOPED_TRACE(childSignalIgnored ? "SIGCHLD ignored" : "as started");
        Game game;
        writeFile(game.folder.file("tilvane.log"), "the log of an earlier game");
        // The editor inherits what is ignored; its exit code is then lost to the wait here.
        if (childSignalIgnored) std::signal(SIGCHLD, SIG_IGN);
        RunResult run =
            game.run("key F9\n" + untilTheGameEnds + game.shotLine("failed") + "key q\nkey n\n",
                     fullCommand, "fail");
        std::signal(SIGCHLD, SIG_DFL);
        if (!childSignalIgnored) { ASSERT_EQ(run.exitCode, 0) << run.output; }
        ASSERT_TRUE(game.recorded("done")) << run.output;
        // The last line with more than blanks, cut to the status line.
        EXPECT_EQ(statusMismatch(game.shot("failed"), "The game failed: exit 3",
                                 "Error: level 5 has no player sta", 12),
                  "");
        // The earlier log (by its name in another case) is replaced, never linked.
        EXPECT_EQ(readFile(game.folder.file("tilvane.log")),
                  "the stand-in game writes to its log\nLoading the level\n"
                  "Error: level 5 has no player start\r\n\n  \n");
        EXPECT_FALSE(
            fileExists(game.folder.file("TILVANE.LOG")) &&
            !fs::equivalent(game.folder.file("TILVANE.LOG"), game.folder.file("tilvane.log")));
        EXPECT_EQ(linesOf(game.recording("entries"))[0], "TILVANE.LOG");
        EXPECT_FALSE(fileExists(game.playFolder()));
        EXPECT_TRUE(game.playEntries().empty());
    }
}

TEST(Play, AProgramThatCannotStartIsNamedWithTheReason) {
    const struct {
        std::string command;
        std::string first, second;
    } cases[] = {
        {"nosuchgame --tedlevel {level0}", "Cannot start nosuchgame", "No such file or directory"},
        // Started in the play folder: the link to the game's file, which
        // cannot be run.
        {"./vswap.sod", "Cannot start ./vswap.sod", "Permission denied"},
        {"/no/such/folder/at/all/game {level}", "Cannot start game", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Game game;
        RunResult run =
            game.run("key F9\n" + game.shotLine("refused") + "key q\nkey n\n", c.command);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(statusMismatch(game.shot("refused"), c.first, c.second, 12), "");
        EXPECT_TRUE(game.playEntries().empty());
        EXPECT_TRUE(game.files() == game.before) << "the game folder changed";
    }
}

TEST(Play, TheCommandComesFromTheVariableElseTheFirstLineOfThePlayFile) {
    const struct {
        const char* what;
        std::string variable;
        std::string file; // the play file's text; none when empty
        std::string first, second;
        int colour;
    } cases[] = {
        {"neither", "", "", "Set TILVANE_PLAY to play", "(see README)", 15},
        {"blank file", "", "  \n'" + standIn + "' second line\n", "Set TILVANE_PLAY to play",
         "(see README)", 15},
        {"file", "", "'" + standIn + "' from the file {level}\r\nnot this line\n",
         "Playing level 1 (hard)", "", 15},
        {"variable first", "'" + standIn + "' from the variable", "not a command 'at all",
         "Playing level 1 (hard)", "", 15},
        {"open quote", "'" + standIn + " --{skill}", "", "Unclosed quote in the command",
         "(see README)", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        if (!c.file.empty()) {
            fs::create_directory(game.config + "/tilvane");
            writeFile(game.config + "/tilvane/play", c.file);
        }
        RunResult run = game.run(
            "key F9\n" + game.shotLine("told") + untilTheGameEnds + "key q\nkey n\n", c.variable);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(statusMismatch(game.shot("told"), c.first, c.second, c.colour), "");
        EXPECT_TRUE(game.playEntries().empty());
        if (c.first.rfind("Playing", 0) == 0) {
            const std::vector<std::string> words =
                c.variable.empty() ? std::vector<std::string>{"from", "the", "file", "1"}
                                   : std::vector<std::string>{"from", "the", "variable"};
            EXPECT_EQ(linesOf(game.recording("arguments")), words);
        } else {
            EXPECT_FALSE(fileExists(game.record));
        }
    }
}

TEST(Play, F9WhileTheGameRunsAndTheEditorEndingFirstEndsIt) {
    Game game;
    RunResult run =
        game.run("key F9\n" + aWhile + "key F9\n" + game.shotLine("running") + "key q\nkey n\n",
                 fullCommand, "run");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(statusMismatch(game.shot("running"), "The game is still running", "", 15), "");
    // The game's group got SIGTERM: the stand-in noted it once it was set up.
    if (game.recorded("done")) { EXPECT_TRUE(game.recorded("terminated")); }
    if (game.recorded("pid")) { EXPECT_TRUE(processGone(std::stoi(game.recording("pid")))); }
    EXPECT_TRUE(game.playEntries().empty());
    EXPECT_TRUE(game.files() == game.before) << "the game folder changed";
}

TEST(Play, AGameThatIgnoresSigtermIsKilled) {
    Game game;
    RunResult run = game.run("key F9\n" + aWhile + "key q\nkey n\n", fullCommand, "stubborn");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(game.recorded("pid")) << run.output;
    EXPECT_TRUE(processGone(std::stoi(game.recording("pid"))));
    EXPECT_FALSE(game.recorded("terminated"));
    EXPECT_TRUE(game.playEntries().empty());
}

TEST(Play, AnEditorEndedByASignalEndsTheGameAndTheNextStartRemovesItsFolder) {
    Game game;
    RunResult run =
        game.run("key F9\n" + untilTheGameEnds + "key q\nkey n\n", fullCommand, "kill-editor");
    ASSERT_EQ(run.exitCode, 128 + SIGTERM) << run.output;
    // The stand-in outlives the editor a moment: its SIGTERM, then its end.
    while (!game.recorded("terminated")) sched_yield();
    const pid_t pid = std::stoi(game.recording("pid"));
    while (!processGone(pid)) sched_yield();
    const std::string folder = game.playFolder();
    EXPECT_TRUE(fileExists(folder));
    EXPECT_TRUE(fileExists(folder + ".own"));
    EXPECT_TRUE(fs::is_symlink(folder + "/vswap.sod"));

    RunResult next = game.run("key q\nkey n\n");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(game.playEntries().empty());
    // Its links were removed, never followed.
    EXPECT_TRUE(game.files() == game.before) << "the game folder changed";
}

// A left play folder goes only once no process holds its record, with what
// the game made in it, its links unlinked and never followed; other entries
// of the temporary folder stay.
TEST(Play, ALeftFolderGoesOnlyWhenNoProcessHoldsItsRecord) {
    Game game;
    const std::string folder = game.tmp + "/tilvane-play-Ab3dEf";
    fs::create_directories(folder + "/saves/deeper");
    writeFile(folder + "/saves/deeper/game.sav", "made by the game");
    fs::create_symlink(game.folder.file("vswap.sod"), folder + "/vswap.sod");
    fs::create_directory_symlink(game.folder.file("savegames"), folder + "/savegames");
    writeFile(game.folder.file("savegames/slot1"), "a saved game");
    game.before = game.files();
    writeFile(game.tmp + "/tilvane-play-other", "not a record's folder");
    writeFile(game.tmp + "/tilvane-play-Zz9.own", "not a record's name");
    const int record = open((folder + ".own").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(record, 0);
    ASSERT_EQ(flock(record, LOCK_EX), 0);

    RunResult held = game.run("key q\nkey n\n");
    ASSERT_EQ(held.exitCode, 0) << held.output;
    EXPECT_TRUE(fileExists(folder + "/saves/deeper/game.sav"));

    close(record);
    RunResult freed = game.run("key q\nkey n\n");
    ASSERT_EQ(freed.exitCode, 0) << freed.output;
    EXPECT_EQ(game.playEntries(),
              (std::vector<std::string>{"tilvane-play-Zz9.own", "tilvane-play-other"}));
    EXPECT_TRUE(game.files() == game.before) << "the game folder changed";
    EXPECT_EQ(readFile(game.folder.file("savegames/slot1")), "a saved game");
}

// A program named by a relative path is found from the play folder, through
// the link to the game folder's file.
TEST(Play, ARelativeProgramIsFoundAmongTheGameFolderFiles) {
    Game game;
    fs::copy_file(standIn, game.folder.file("port.sh"));
    game.before = game.files();
    RunResult run =
        game.run("key F9\n" + untilTheGameEnds + game.shotLine("ended") + "key q\nkey n\n",
                 "./port.sh --tedlevel {level0}");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(linesOf(game.recording("arguments")), (std::vector<std::string>{"--tedlevel", "0"}));
    EXPECT_EQ(statusMismatch(game.shot("ended"), "The game ended", "", 15), "");
    EXPECT_TRUE(game.files() == game.before) << "the game folder changed";
}

TEST(Play, APlayFolderThatCannotBeMadeIsToldAndNothingRuns) {
    Game game;
    fs::remove(game.tmp);
    RunResult run = game.run("key F9\n" + game.shotLine("refused") + "key q\nkey n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(statusMismatch(game.shot("refused"),
                             "Cannot make the game's folder:", "No such file or directory", 12),
              "");
    EXPECT_FALSE(fileExists(game.record));
    EXPECT_TRUE(game.files() == game.before) << "the game folder changed";
}

} // namespace
