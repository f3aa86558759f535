// The recovery file end to end: the real program edits, is killed or its
// input ends, and the next start offers the edits back. Answered Y, the
// levels come up as they were; N keeps the file as TILVANE.OLD; a damaged
// file goes to TILVANE.BAD; a save and Q N take it away. Kills at every file
// operation of an editing session on several levels show the recovered set
// is the state after some edit, never less than what was written before the
// kill. Every test waits on what the files and the processes show.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "gamedata/recovery_file.h"
#include "platform/clock.h"
#include "support/fault_run.h"
#include "support/harness.h"
#include "support/maps_run.h"
#include "support/saved_map_set.h"
#include "support/screen_text.h"
#include "support/terminal_run.h"

namespace {

namespace fs = std::filesystem;

const std::string startKeys = "key x\nkey x\n";

// A rectangle of the left map value from cell (x1, y1) to (x2, y2), then an
// idle pass, which writes the recovery file.
std::string rectangle(int x1, int y1, int x2, int y2) {
    auto at = [](int cx, int cy, int buttons) {
        return "mouse " + std::to_string(7 * cx + 9) + " " + std::to_string(7 * cy + 9) + " " +
               std::to_string(buttons) + "\n";
    };
    return at(x1, y1, 1) + at(x2, y2, 1) + at(x2, y2, 0) + "idle 5\n";
}

// One step of a session: an edit (each changes cells), or a level change
// (which writes the file too once a level is edited).
struct Step {
    bool edit;
    std::string keys;
};

const std::vector<Step> sessionSteps = {
    {true, rectangle(3, 3, 20, 9)},
    {true, "key c\nidle 5\n"},
    {false, "key Up\n"},
    {true, rectangle(30, 30, 40, 50)},
    {true, "key n\ntext Two\nkey Enter\nidle 5\n"},
    {false, "key Up\n"},
    {true, "key c\nidle 5\n"},
    {false, "key Down\n"},
    {true, rectangle(10, 40, 12, 60)},
};
const int sessionEdits = 6;

// The steps up to the kth edit, then Q Y.
std::string sessionUpTo(int edits) {
    std::string keys = startKeys;
    int made = 0;
    for (const Step& step : sessionSteps) {
        if (step.edit && made == edits) break;
        made += step.edit;
        keys += step.keys;
    }
    return keys + "key q\nkey y\n";
}

const std::string wholeSession = sessionUpTo(sessionEdits);

const FaultSession& theSession() {
    static const FaultSession made(wholeSession);
    return made;
}

using Planes = std::vector<Plane>; // map and object plane of every level

Planes savedPlanes(const std::string& folder) {
    Planes planes;
    for (int level = 1; level <= 21; ++level)
        for (int k = 0; k < 2; ++k) planes.push_back(savedPlane(folder, level, k));
    return planes;
}

bool samePlanes(const Planes& a, const Planes& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Plane)) != 0) return false;
    return true;
}

// The set saved after each number of edits of the session, 0 to all.
const std::vector<Planes>& modelStates() {
    static const std::vector<Planes> states = [] {
        std::vector<Planes> made;
        for (int k = 0; k <= sessionEdits; ++k) {
            TempFolder game, drive;
            theSession().fillGameFolder(game.path);
            RunResult run = runWithFault(game.path, drive.path, sessionUpTo(k), {});
            if (run.exitCode != 0) throw std::runtime_error(run.output);
            made.push_back(savedPlanes(game.path));
        }
        return made;
    }();
    return states;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

RecoveryContents recoveryIn(const std::string& folder, const char* name = "TILVANE.REC") {
    const std::string bytes = readFile(folder + "/" + name);
    RecoveryContents contents;
    EXPECT_TRUE(
        decodeRecovery(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 60, contents))
        << name << " does not read back";
    return contents;
}

std::vector<std::string> withFiles(std::vector<std::string> extra) {
    std::vector<std::string> names = gameFolderFiles;
    names.insert(names.end(), extra.begin(), extra.end());
    std::sort(names.begin(), names.end());
    return names;
}

// The console lines of the offer, for a file written at `writtenAt`.
std::string offerText(const std::string& levels, int64_t writtenAt) {
    return "Unsaved edits of " + levels + " (from " + localMinuteText(writtenAt) +
           ") were found.\n";
}

// The session's edits, left behind by an input that ends before the save.
struct LeftEdits {
    TempFolder game, drive;
    explicit LeftEdits(int edits = sessionEdits) {
        theSession().fillGameFolder(game.path);
        std::string keys = sessionUpTo(edits);
        keys.resize(keys.size() - std::string("key q\nkey y\n").size());
        RunResult run = runWithFault(game.path, drive.path, keys, {});
        EXPECT_EQ(run.exitCode, 97) << run.output;
    }
};

// ---- The file while editing ------------------------------------------------

TEST(RecoveryFile, HoldsTheEditedLevelsTheCurrentOneAndAGrowingSequence) {
    LeftEdits left;
    EXPECT_EQ(folderEntries(left.game.path), withFiles({"TILVANE.REC"}));
    const RecoveryContents contents = recoveryIn(left.game.path);
    ASSERT_EQ(contents.levels.size(), 3u);
    EXPECT_EQ(contents.levels[0].level, 1);
    EXPECT_EQ(contents.levels[1].level, 2);
    EXPECT_EQ(contents.levels[2].level, 3);
    EXPECT_EQ(contents.levels[1].name.substr(0, 3), "Two");
    EXPECT_EQ(contents.currentLevel, 2);
    EXPECT_EQ(contents.levelCount, 21);
    // One write after each of the six edits and at each of the three level
    // changes: every step writes.
    EXPECT_EQ(contents.sequence, static_cast<uint32_t>(sessionSteps.size()));
    EXPECT_TRUE(contents.sumsKnown);
    const int64_t now = wallClockSeconds();
    EXPECT_LE(contents.writtenAt, now);
    EXPECT_GT(contents.writtenAt, now - 600);
}

TEST(RecoveryFile, GoesWithASaveWithQNAndNeverComesWithoutAnEdit) {
    const FaultSession& s = theSession();
    struct Case {
        const char* title;
        std::string keys;
        int exitCode;
        std::vector<std::string> left;
    } cases[] = {
        {"Q Y", wholeSession, 0, {}},
        {"Q N", sessionUpTo(2) + "key q\nkey n\n", 0, {}},
        {"no edit, input ends", startKeys + "key Up\nidle 5\nkey Down\nidle 5\n", 97, {}},
        {"Ctrl+S, then the input ends", startKeys + "key c\nidle 5\nkey Ctrl+S\nidle 5\n", 97, {}},
        {"Ctrl+S, then an edit and the input ends",
         startKeys + rectangle(1, 1, 5, 5) + "key Ctrl+S\nkey c\nidle 5\n",
         97,
         {"TILVANE.REC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder game, drive;
        s.fillGameFolder(game.path);
        RunResult run = runWithFault(game.path, drive.path, c.keys, {});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(folderEntries(game.path), withFiles(c.left));
    }
}

// ---- The offer at start ----------------------------------------------------

TEST(RecoveryOffer, YesBringsTheLevelsBackWithTheirNamesAndNothingIsWrittenUntilASave) {
    LeftEdits left;
    const GameSet before = setIn(left.game.path);
    const RecoveryContents contents = recoveryIn(left.game.path);
    TempFolder shots;
    // The editor opens on level 2, renamed "Two"; Q N leaves the set alone.
    RunResult look = runWithFault(
        left.game.path, left.drive.path,
        startKeys + "key y\nmouse 620 470\nshot " + shots.file("a.png") + "\nkey q\nkey n\n", {});
    EXPECT_EQ(look.exitCode, 0) << look.output;
    EXPECT_TRUE(contains(look.output, "storage of map files: x\n\n" +
                                          offerText("levels 1, 2 and 3", contents.writtenAt) +
                                          "Recover them (Y/N)? y\n\nPurging swap space "))
        << look.output;
    EXPECT_TRUE(setIn(left.game.path) == before);
    // Level 2 is shown, under its recovered name.
    const std::vector<uint8_t> screen = readScreenPng(shots.file("a.png"));
    EXPECT_EQ(textMismatch(screen.data(), 5, 458, "Two", 14), "");
    // Q N dropped the recovered edits and the file with them.
    EXPECT_EQ(folderEntries(left.game.path), gameFolderFiles);
    EXPECT_TRUE(folderEntries(left.drive.path).empty());
}

TEST(RecoveryOffer, YesThenASaveGivesTheSetOfTheWholeSession) {
    LeftEdits left;
    // Keys that are no answer, extended ones included, are ignored.
    RunResult run =
        runWithFault(left.game.path, left.drive.path,
                     startKeys + "key F1\nkey Up\nkey 7\nkey Esc\nkey Y\nkey q\nkey y\n", {});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "Recover them (Y/N)? Y\n\nWriting map file")) << run.output;
    EXPECT_TRUE(samePlanes(savedPlanes(left.game.path), modelStates()[sessionEdits]));
    EXPECT_EQ(readFile(left.game.file("maphead.sod")).size(), 86u);
    EXPECT_EQ(folderEntries(left.game.path), gameFolderFiles);
    // The name came back too: the session's own save has the same map file.
    EXPECT_EQ(setIn(left.game.path).map.substr(0, 8), "TED5v1.0");
    const std::string map = setIn(left.game.path).map;
    EXPECT_NE(map.find("Two"), std::string::npos);
}

TEST(RecoveryOffer, NoKeepsTheFileAsOldAndRenamingItBackOffersItAgain) {
    LeftEdits left;
    const std::string bytes = readFile(left.game.file("TILVANE.REC"));
    writeFile(left.game.file("TILVANE.OLD"), "an older one");
    const GameSet before = setIn(left.game.path);
    RunResult no =
        runWithFault(left.game.path, left.drive.path, startKeys + "key n\nkey q\nkey n\n", {});
    EXPECT_EQ(no.exitCode, 0) << no.output;
    EXPECT_TRUE(contains(no.output, "Recover them (Y/N)? n\n\nPurging swap space ")) << no.output;
    EXPECT_EQ(folderEntries(left.game.path), withFiles({"TILVANE.OLD"}));
    EXPECT_EQ(readFile(left.game.file("TILVANE.OLD")), bytes);
    EXPECT_TRUE(setIn(left.game.path) == before);

    fs::rename(left.game.file("TILVANE.OLD"), left.game.file("TILVANE.REC"));
    RunResult again =
        runWithFault(left.game.path, left.drive.path, startKeys + "key y\nkey q\nkey y\n", {});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(samePlanes(savedPlanes(left.game.path), modelStates()[sessionEdits]));
}

TEST(RecoveryOffer, ANoWhoseFileCannotBeKeptAsOldAsksAgain) {
    LeftEdits left;
    const std::string bytes = readFile(left.game.file("TILVANE.REC"));
    // The first rename of the run is the file's to TILVANE.OLD; it fails. Left
    // in place, the file would go with this run's save.
    RunResult run = runWithFault(left.game.path, left.drive.path,
                                 startKeys + "key n\nkey n\nkey q\nkey y\n", {"eio", 1, "rename"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "Recover them (Y/N)? n\n\nError 029 renaming TILVANE.REC to "
                                     "TILVANE.OLD.\nRecover them (Y/N)? n\n\n"))
        << run.output;
    EXPECT_EQ(folderEntries(left.game.path), withFiles({"TILVANE.OLD"}));
    EXPECT_EQ(readFile(left.game.file("TILVANE.OLD")), bytes);
}

TEST(RecoveryOffer, AnInputThatEndsAtTheQuestionLeavesTheFileAsItIs) {
    LeftEdits left;
    const std::string bytes = readFile(left.game.file("TILVANE.REC"));
    RunResult run = runWithFault(left.game.path, left.drive.path, "key x\nkey F2\n", {});
    EXPECT_EQ(run.exitCode, 97) << run.output;
    EXPECT_TRUE(contains(run.output, "Recover them (Y/N)? ")) << run.output;
    EXPECT_EQ(readFile(left.game.file("TILVANE.REC")), bytes);
    EXPECT_EQ(folderEntries(left.game.path), withFiles({"TILVANE.REC"}));
    EXPECT_TRUE(folderEntries(left.drive.path).empty());
}

TEST(RecoveryOffer, NamesAtMostSixLevels) {
    const FaultSession& s = theSession();
    struct Case {
        int levels;
        const char* text;
    } cases[] = {
        {1, "level 1"},
        {2, "levels 1 and 2"},
        {6, "levels 1, 2, 3, 4, 5 and 6"},
        {9, "levels 1, 2, 3, 4, 5, 6 and 3 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempFolder game, drive;
        s.fillGameFolder(game.path);
        std::string keys = startKeys;
        for (int level = 1; level <= c.levels; ++level) keys += "key c\nidle 5\nkey Up\n";
        runWithFault(game.path, drive.path, keys, {});
        const RecoveryContents contents = recoveryIn(game.path);
        RunResult next =
            runWithFault(game.path, drive.path, startKeys + "key n\nkey q\nkey n\n", {});
        EXPECT_TRUE(contains(next.output,
                             offerText(c.text, contents.writtenAt) + "Recover them (Y/N)? n\n\n"))
            << next.output;
    }
}

TEST(RecoveryOffer, AChangedSetIsSaidBeforeTheQuestion) {
    LeftEdits left;
    // Another program saves the set meanwhile (here: the session's own save).
    const RecoveryContents contents = recoveryIn(left.game.path);
    fs::copy_file(left.game.file("TILVANE.REC"), left.game.file("keep"));
    RunResult save = runWithFault(left.game.path, left.drive.path,
                                  startKeys + "key n\n" + "key c\nkey q\nkey y\n", {});
    ASSERT_EQ(save.exitCode, 0) << save.output;
    fs::rename(left.game.file("keep"), left.game.file("TILVANE.REC"));
    fs::remove(left.game.file("TILVANE.OLD"));
    RunResult run =
        runWithFault(left.game.path, left.drive.path, startKeys + "key y\nkey q\nkey y\n", {});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "\n\n" + offerText("levels 1, 2 and 3", contents.writtenAt) +
                                         "The map set has changed since: recovering replaces "
                                         "those levels.\nRecover them (Y/N)? y\n\n"))
        << run.output;
    EXPECT_TRUE(samePlanes(savedPlanes(left.game.path), modelStates()[sessionEdits]));
}

TEST(RecoveryOffer, ADamagedOrForeignFileIsKeptAsBadAndTheStartGoesOn) {
    const FaultSession& s = theSession();
    LeftEdits left;
    const std::string good = readFile(left.game.file("TILVANE.REC"));
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    // Whole files, their checksums right, whose first level's map block
    // makes no plane.
    auto withMapBlock = [&good](std::vector<uint8_t> block) {
        RecoveryContents contents;
        decodeRecovery(reinterpret_cast<const uint8_t*>(good.data()), good.size(), 60, contents);
        contents.levels.at(0).planes[0] = std::move(block);
        const std::vector<uint8_t> bytes = encodeRecovery(contents);
        return std::string(bytes.begin(), bytes.end());
    };
    const std::vector<uint8_t> mapBlock = recoveryIn(left.game.path).levels.at(0).planes[0];
    std::vector<uint8_t> tooLong = mapBlock;
    tooLong[0] = 0xFE, tooLong[1] = 0xFF; // an expanded length the codes do not make
    const struct {
        const char* title;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"foreign", "Tilvane commit record\n"},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a byte changed", flipped},
        {"a byte more", good + "x"},
        {"an empty block", withMapBlock({})},
        {"a block cut short", withMapBlock({mapBlock.begin(), mapBlock.begin() + 3})},
        {"a block that makes more than it holds", withMapBlock(tooLong)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder game, drive;
        s.fillGameFolder(game.path);
        writeFile(game.file("TILVANE.REC"), c.bytes);
        RunResult run = runWithFault(game.path, drive.path, startKeys + "key q\nkey n\n", {});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(contains(run.output, "storage of map files: x\n\nTILVANE.REC could not be "
                                         "read; it is kept as TILVANE.BAD.\nPurging swap space "))
            << run.output;
        EXPECT_EQ(readFile(game.file("TILVANE.BAD")), c.bytes);
        EXPECT_EQ(folderEntries(game.path), withFiles({"TILVANE.BAD"}));
        EXPECT_TRUE(setIn(game.path) == s.oldSet);
    }
}

// ---- At a terminal and from a pipe -------------------------------------------

// A game folder whose recovery file holds the session's edits, made by a run
// of its own with drive C beside the files, as the terminal runs have it.
struct TerminalGame {
    TempFolder game;
    TerminalGame() {
        theSession().fillGameFolder(game.path);
        std::string keys = sessionUpTo(sessionEdits);
        keys.resize(keys.size() - std::string("key q\nkey y\n").size());
        RunResult run = runTilvane(game.path, "key c\n" + keys.substr(startKeys.size()));
        EXPECT_EQ(run.exitCode, 97) << run.output;
        EXPECT_TRUE(fileExists(game.file("TILVANE.REC")));
    }
};

const std::vector<std::string> offscreen = {"SDL_VIDEODRIVER=offscreen"};

// Whether the file comes to hold `text` before the run ends.
bool waitForFileText(const std::string& path, const std::string& text, pid_t pid) {
    for (int i = 0; i < 100000; ++i) {
        if (fileExists(path) && readFile(path).find(text) != std::string::npos) return true;
        if (kill(pid, 0) != 0) return false;
        usleep(1000);
    }
    return false;
}

TEST(RecoveryTerminal, TheQuestionTakesOneKeyAndASignalSaysWhereTheEditsAre) {
    TerminalGame folder;
    TempFolder logs;
    std::vector<std::string> environment = offscreen;
    environment.push_back("TILVANE_TITLE_LOG=" + logs.file("titles"));
    TerminalRun run(folder.game.path, environment);
    ASSERT_TRUE(run.waitFor("storage of map files: ")) << run.output;
    ASSERT_TRUE(run.waitForKeyMode());
    EXPECT_TRUE(run.type("c"));
    ASSERT_TRUE(run.waitFor("Recover them (Y/N)? ")) << run.output;
    // An arrow key and other keys are no answer, and are not echoed.
    EXPECT_TRUE(run.type("\x1b[Ax7y"));
    // The editor is up (the offscreen window) with the recovered edits: a
    // SIGTERM ends it, and the handler names the file that keeps them.
    ASSERT_TRUE(run.waitFor("Recover them (Y/N)? y\r\n\r\n")) << run.output;
    // The recovered set is marked unsaved in the window's title.
    ASSERT_TRUE(waitForFileText(logs.file("titles"), "*Tilvane", run.pid));
    const std::string bytes = readFile(folder.game.file("TILVANE.REC"));
    kill(run.pid, SIGTERM);
    EXPECT_EQ(run.waitExit(), 128 + SIGTERM) << run.output;
    EXPECT_NE(run.output.find("Tilvane ended by signal 15: your unsaved edits are in "
                              "TILVANE.REC; start Tilvane again to recover them."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(readFile(folder.game.file("TILVANE.REC")), bytes);
    EXPECT_FALSE(fs::exists(folder.game.file(".drive-c/virodor.dir")));
}

TEST(RecoveryTerminal, ASignalAtTheQuestionSaysWhereTheEditsAreAndLeavesThem) {
    TerminalGame folder;
    const std::string bytes = readFile(folder.game.file("TILVANE.REC"));
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TerminalRun run(folder.game.path, offscreen);
        ASSERT_TRUE(run.waitFor("storage of map files: ")) << run.output;
        ASSERT_TRUE(run.waitForKeyMode());
        EXPECT_TRUE(run.type("c"));
        ASSERT_TRUE(run.waitFor("Recover them (Y/N)? ")) << run.output;
        kill(run.pid, signal);
        EXPECT_EQ(run.waitExit(), 128 + signal) << run.output;
        EXPECT_NE(run.output.find("Tilvane ended by signal " + std::to_string(signal) +
                                  ": your unsaved edits are in TILVANE.REC; start Tilvane "
                                  "again to recover them."),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(readFile(folder.game.file("TILVANE.REC")), bytes);
        EXPECT_FALSE(fs::exists(folder.game.file(".drive-c/virodor.dir")));
    }
}

TEST(RecoveryTerminal, APipeThatEndsAtTheQuestionEndsTheRunAndLeavesTheFile) {
    TerminalGame folder;
    const std::string bytes = readFile(folder.game.file("TILVANE.REC"));
    std::vector<std::string> environment = offscreen;
    environment.push_back("TILVANE_DRIVE_C=" + folder.game.file(".drive-c"));
    const ToolRun run =
        runProgram("/bin/sh", folder.game.path,
                   {"-c", "printf 'c5' | exec '" + std::string(TILVANE_BINARY) + "'"}, environment);
    EXPECT_EQ(run.exitCode, 97) << run.out << run.err;
    EXPECT_NE(run.out.find("Recover them (Y/N)? input ended"), std::string::npos) << run.out;
    EXPECT_EQ(readFile(folder.game.file("TILVANE.REC")), bytes);
}

// ---- Kills -----------------------------------------------------------------

// What the next start gives after a run killed at operation n: it is offered
// the file (when there is one) and saves; the saved set must be the state
// after some edit k of the session, where k is at least the number of edits
// written before the kill.
void checkKillAt(long n) {
    const FaultSession& s = theSession();
    const FileOperation& op = s.operations[static_cast<size_t>(n - 1)];
    SCOPED_TRACE("kill at operation " + std::to_string(n) + ": " + op.name + " " + op.path);
    // The writes finished before the kill, each after one step that writes.
    int writes = 0;
    for (long i = 1; i < n; ++i) writes += s.matches(i, "rename", "TILVANE.$$R");
    int atLeast = 0;
    for (const Step& step : sessionSteps) {
        if (writes == 0) break;
        atLeast += step.edit;
        --writes;
    }
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    RunResult killed = runWithFault(game.path, drive.path, wholeSession, {"kill", n});
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;
    // A save killed after its commit record is finished at the start, and
    // the file goes with it.
    const bool offered =
        fileExists(game.file("TILVANE.REC")) && !fileExists(game.file("COMMIT.$$$"));
    RunResult next = runWithFault(game.path, drive.path,
                                  startKeys + (offered ? "key y\n" : "") + "key q\nkey y\n", {});
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(contains(next.output, "Recover them (Y/N)? y\n"), offered) << next.output;
    const Planes saved = savedPlanes(game.path);
    int matched = -1;
    for (int k = 0; k <= sessionEdits; ++k)
        if (samePlanes(saved, modelStates()[static_cast<size_t>(k)])) matched = k;
    EXPECT_GE(matched, atLeast) << "-1: the state after no edit of the session";
    EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
    EXPECT_TRUE(folderEntries(drive.path).empty());
}

struct KillPart {
    int part, parts;
};

void PrintTo(const KillPart& walk, std::ostream* out) {
    *out << "every " << walk.parts << "th operation from " << walk.part;
}

class KillWalk : public testing::TestWithParam<KillPart> {};

TEST_P(KillWalk, TheNextStartRecoversTheStateAfterAnEditWrittenBeforeTheKill) {
    const FaultSession& s = theSession();
    modelStates();
    // From the first operation after the set is read (the first edit's).
    const long first = s.find("open", "SWAPFILE.L1");
    ASSERT_GT(first, 0);
    for (long n = first; n <= static_cast<long>(s.operations.size()); ++n) {
        if (n % GetParam().parts != GetParam().part) continue;
        checkKillAt(n);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Kills, KillWalk,
                         testing::Values(KillPart{0, 4}, KillPart{1, 4}, KillPart{2, 4},
                                         KillPart{3, 4}),
                         [](const testing::TestParamInfo<KillPart>& info) {
                             return "part" + std::to_string(info.param.part + 1) + "of4";
                         });

TEST(RecoveryKill, ACutIsWrittenWhileItsAreaFloatsForThePaste) {
    const FaultSession& s = theSession();
    // A cut, and at once a paste whose area floats over the map for longer
    // than the run may last.
    const std::string cut = startKeys + "key b\n" + rectangle(3, 3, 20, 9) + "key Ctrl+X\n";
    std::string floating = cut + "mouse 300 300 0\nkey Ctrl+V\n";
    for (int i = 0; i < 200; ++i) floating += "idle 30000000\n";
    TempFolder game, drive, model, modelDrive;
    s.fillGameFolder(game.path);
    FaultRun run = startFaultRun(game.path, drive.path, floating, {}, "", 20);
    // The file comes while the area floats; killed then, the run leaves it.
    auto running = [&run] {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    };
    while (!fileExists(game.file("TILVANE.REC")) && running()) usleep(1000);
    kill(run.pid, SIGKILL);
    ASSERT_EQ(finishFaultRun(run).exitCode, 128 + SIGKILL) << "the run ended with no file";
    RunResult next = runWithFault(game.path, drive.path, startKeys + "key y\nkey q\nkey y\n", {});
    ASSERT_EQ(next.exitCode, 0) << next.output;
    s.fillGameFolder(model.path);
    ASSERT_EQ(runWithFault(model.path, modelDrive.path, cut + "key q\nkey y\n", {}).exitCode, 0);
    EXPECT_TRUE(samePlanes(savedPlanes(game.path), savedPlanes(model.path)));
}

TEST(RecoveryKill, ASaveKilledAfterItsCommitRecordLeavesNoStaleFile) {
    const FaultSession& s = theSession();
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    RunResult killed = runWithFault(game.path, drive.path, wholeSession,
                                    {"kill", s.find("rename", "GAMEMAPS.$$$")});
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL);
    EXPECT_TRUE(fileExists(game.file("TILVANE.REC")));
    RunResult next = runWithFault(game.path, drive.path, startKeys + "key q\nkey n\n", {});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(contains(next.output, "The interrupted save was finished")) << next.output;
    EXPECT_FALSE(contains(next.output, "Recover them")) << next.output;
    EXPECT_TRUE(setIn(game.path) == s.newSet);
    EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
}

// ---- Faults while it is written ---------------------------------------------

TEST(RecoveryFault, AFailedWriteIsSaidOnTheStatusLineAndTheEditorGoesOn) {
    const FaultSession& s = theSession();
    struct Case {
        FaultPlan plan;
        const char* first;
    } cases[] = {
        {{"enospc", s.find("write", "TILVANE.$$R")}, "Error 101 writing TILVANE.$$R."},
        {{"eio", s.find("fsync", "TILVANE.$$R")}, "Error 029 writing TILVANE.$$R."},
        {{"eio", s.find("rename", "TILVANE.$$R")}, "Error 029 writing TILVANE.$$R."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        TempFolder game, drive, shots;
        s.fillGameFolder(game.path);
        // A screenshot right after the first write, which fails.
        const std::string first = startKeys + sessionSteps[0].keys;
        const std::string keys =
            first + "shot " + shots.file("a.png") + "\n" + wholeSession.substr(first.size());
        RunResult run = runWithFault(game.path, drive.path, keys, c.plan);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::vector<uint8_t> screen = readScreenPng(shots.file("a.png"));
        EXPECT_EQ(textMismatch(screen.data(), 200, 458, c.first, 12), "");
        EXPECT_EQ(textMismatch(screen.data(), 200, 468, "Recovery file not written.", 12), "");
        // The temporary file went; the save has every edit.
        EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
        EXPECT_TRUE(samePlanes(savedPlanes(game.path), modelStates()[sessionEdits]));
    }
}

// ---- The swap space --------------------------------------------------------

TEST(RecoverySwapSpace, AFolderRemovedMidSessionLosesNoEdit) {
    const FaultSession& s = theSession();
    // Stopped at the last level change (3 to 2), when levels 1, 2 and 3 are
    // parked with their edits; the swap folder goes then. Level 2 comes back
    // from memory (a key for its message), is edited, and level 1 comes back
    // from memory too.
    std::string keys = startKeys;
    for (size_t i = 0; i + 1 < sessionSteps.size(); ++i) keys += sessionSteps[i].keys;
    keys += "key Enter\n" + sessionSteps.back().keys + "key Down\nkey Enter\n";
    const long stop = s.find("open", "SWAPFILE.L2", s.find("open", "SWAPFILE.L3"));
    for (const std::string& ending :
         {std::string("key q\nkey y\n"), std::string("key q\nkey n\n")}) {
        SCOPED_TRACE(ending);
        TempFolder game, drive, shots;
        s.fillGameFolder(game.path);
        FaultRun run =
            startFaultRun(game.path, drive.path,
                          keys + "shot " + shots.file("l1.png") + "\n" + ending, {"stop", stop});
        ASSERT_TRUE(waitStopped(run));
        fs::remove_all(drive.file("virodor.dir"));
        kill(run.pid, SIGCONT);
        RunResult end = finishFaultRun(run);
        EXPECT_EQ(end.exitCode, 0) << end.output;
        EXPECT_FALSE(contains(end.output, "Runtime error")) << end.output;
        EXPECT_TRUE(folderEntries(drive.path).empty());
        EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
        if (ending == "key q\nkey y\n") {
            EXPECT_TRUE(samePlanes(savedPlanes(game.path), modelStates()[sessionEdits]));
            // Level 3's edits come from memory, the unedited levels from the map file.
            EXPECT_TRUE(contains(end.output, "Swap file of level 3 was missing or changed: its "
                                             "edits were restored from memory.\n"))
                << end.output;
            EXPECT_TRUE(contains(end.output, "Swap file of level 4 is missing or changed: level 4 "
                                             "is read again from GAMEMAPS.SOD.\n"))
                << end.output;
        } else {
            EXPECT_TRUE(setIn(game.path) == s.oldSet);
            EXPECT_TRUE(contains(end.output, "Purging swap space .....................\n"))
                << end.output;
        }
    }
}

TEST(RecoverySwapSpace, APurgeThatFindsTheFolderGoneEndsAsItWould) {
    const FaultSession& s = theSession();
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    const std::string keys = startKeys + "key c\nkey Up\nkey q\nkey n\n";
    // Stopped at the purge's first deletion.
    TempFolder trace;
    runWithFault(game.path, drive.path, keys, {}, trace.file("ops"));
    const std::vector<FileOperation> ops = readTrace(trace.file("ops"));
    long purge = 0;
    for (size_t i = ops.size(); i-- > 0 && purge == 0;)
        if (ops[i].name == "rmdir") purge = static_cast<long>(i) + 1;
    ASSERT_GT(purge, 0);
    TempFolder game2, drive2;
    s.fillGameFolder(game2.path);
    FaultRun run = startFaultRun(game2.path, drive2.path, keys, {"stop", purge});
    ASSERT_TRUE(waitStopped(run));
    fs::remove_all(drive2.file("virodor.dir"));
    kill(run.pid, SIGCONT);
    RunResult end = finishFaultRun(run);
    EXPECT_EQ(end.exitCode, 0) << end.output;
    EXPECT_TRUE(contains(end.output, "Purging swap space .....................\nTilvane 1.1 - "))
        << end.output;
    EXPECT_TRUE(folderEntries(drive2.path).empty());
}

TEST(RecoverySwapSpace, AFolderHoldingOthersFilesKeepsThemAndIsRefusedNextTime) {
    const FaultSession& s = theSession();
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    FaultRun run = startFaultRun(game.path, drive.path, startKeys + "key c\nkey Up\nkey q\nkey n\n",
                                 {"stop", s.find("open", "SWAPFILE.L2")});
    ASSERT_TRUE(waitStopped(run));
    writeFile(drive.file("virodor.dir/notes.txt"), "mine");
    kill(run.pid, SIGCONT);
    RunResult end = finishFaultRun(run);
    EXPECT_EQ(end.exitCode, 0) << end.output;
    const std::string folder = drive.path + "/virodor.dir";
    EXPECT_TRUE(contains(end.output, "Purging swap space .....................\nLeft "
                                     "x:\\virodor.dir (" +
                                         folder + "): it holds files Tilvane did not make.\n"))
        << end.output;
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"notes.txt"});

    RunResult next = runWithFault(game.path, drive.path, startKeys, {});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(contains(next.output, "***  Error creating directory  ***")) << next.output;
    EXPECT_EQ(readFile(drive.file("virodor.dir/notes.txt")), "mine");
}

TEST(RecoverySwapSpace, ASecondEditorOnTheDriveIsToldWhoUsesItAndAskedAgain) {
    const FaultSession& s = theSession();
    TempFolder game1, game2, drive;
    s.fillGameFolder(game1.path);
    s.fillGameFolder(game2.path);
    FaultRun first = startFaultRun(game1.path, drive.path, wholeSession,
                                   {"stop", s.find("open", "SWAPFILE.L2")});
    ASSERT_TRUE(waitStopped(first));
    const std::vector<std::string> driveBefore = folderEntries(drive.path + "/virodor.dir");
    // The second editor types x, is told, and takes c.
    RunResult second = runTilvane(game2.path, "key x\nkey c\nkey q\nkey n\n", {},
                                  {"TILVANE_DRIVE_X=" + drive.path});
    EXPECT_EQ(second.exitCode, 0) << second.output;
    const std::string id = std::to_string(first.pid);
    EXPECT_TRUE(contains(second.output,
                         "storage of map files: x\n\n***  Error creating directory  ***\n"
                         "Tilvane: " +
                             drive.path + "/virodor.own: in use by a running Tilvane (process " +
                             std::to_string(first.pid) +
                             ")\n\n"
                             "Make sure the directory x:\\virodor.dir (" +
                             drive.path +
                             "/virodor.dir) does not exist on the specified drive,\n"
                             "and make sure there is sufficient free space on the "
                             "drive, then try again.\nAnother Tilvane (process " +
                             id +
                             ") is using x:\\virodor.dir: choose another drive letter.\n\n"
                             "Enter letter of drive to use for temporary storage of map "
                             "files: c\n"))
        << second.output;
    EXPECT_EQ(folderEntries(drive.path + "/virodor.dir"), driveBefore);
    kill(first.pid, SIGCONT);
    RunResult firstEnd = finishFaultRun(first);
    EXPECT_EQ(firstEnd.exitCode, 0) << firstEnd.output;
    EXPECT_TRUE(samePlanes(savedPlanes(game1.path), modelStates()[sessionEdits]));
    EXPECT_TRUE(folderEntries(drive.path).empty());
}

} // namespace
