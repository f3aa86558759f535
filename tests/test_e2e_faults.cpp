// Faults at every file operation of a session as a user has it: the real
// program edits level 1, changes to level 2 (which writes the recovery file),
// edits it and saves (Q Y), and the fault shim makes one of its operations
// fail with ENOSPC or EIO, write short, or kill the process there. A fault in
// the recovery file's writes ends nothing; a kill leaves it for the next
// start, which takes it. After each run the next start (which
// finishes or discards an interrupted save) must find the old set or the new
// one byte for byte and nothing else of the save, and no swap folder may
// stand in its way; a save that failed must have brought the editor back, and
// the second Q Y of the session must have saved the new set with its edits.
//
// The walk over the operations is cut into cases that each take every Kth
// operation, so that ctest spreads them over the machine's cores.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

#include "platform/display.h"
#include "support/fault_run.h"
#include "support/harness.h"
#include "support/map_set_builder.h"

namespace {

namespace fs = std::filesystem;

// The drive letter is typed twice: when making the swap folder fails, the
// prompt asks again and takes the second one; otherwise the editor ignores it.
const std::string startKeys = "key x\nkey x\n";
// Level 1 cleared, level 2 painted with a wall rectangle, then Q Y; the
// second Q Y is only reached when the first save failed.
const std::string editKeys = "key c\nkey Up\nmouse 100 100 1\nmouse 150 150 1\nmouse 150 150 0\n";
const std::string saveKeys = "key q\nkey y\n";
const std::string session = startKeys + editKeys + saveKeys + saveKeys;
// The next start: in and out again without saving.
const std::string nextStart = startKeys + "key q\nkey n\n";

const FaultSession& theSession() {
    static const FaultSession made(session);
    return made;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What every run must leave: after the next start, the old set or the new
// one, the game folder holding nothing but its four files, and the drive
// nothing at all.
void checkNextStart(const std::string& game, const std::string& drive) {
    theSession().checkNextStart(game, drive, nextStart);
}

void checkFaultAt(const std::string& kind, long n) {
    const FaultSession& s = theSession();
    const FileOperation& op = s.operations[static_cast<size_t>(n - 1)];
    SCOPED_TRACE(kind + " at operation " + std::to_string(n) + ": " + op.name + " " + op.path);
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    RunResult first = runWithFault(game.path, drive.path, session, {kind, n});
    ASSERT_NE(first.exitCode, hangExitCode) << first.output;
    // A fatal error names the file that failed, in full, and why on the
    // next line.
    if (const size_t at = first.output.find("Runtime error "); at != std::string::npos) {
        const std::string next = first.output.substr(first.output.find('\n', at) + 1);
        // The trace's swap folder was on the drive of the run that traced.
        const size_t swap = op.path.find("/virodor.dir");
        const std::string path = swap != std::string::npos ? drive.path + op.path.substr(swap)
                                                           : game.path + "/" + op.path;
        const std::string why = kind == "eio" ? "Input/output error" : "No space left on device";
        EXPECT_EQ(next.rfind("Tilvane: " + path + ": " + why + "\n", 0), 0u) << first.output;
    }
    const bool cameBack = contains(first.output, "edits kept.");
    if (cameBack || first.exitCode == 0) {
        // The first save failed and the second one saved; or the fault
        // missed the save altogether.
        EXPECT_EQ(first.exitCode, 0) << first.output;
        EXPECT_TRUE(setIn(game.path) == s.newSet) << first.output;
    }
    // A failed write of the recovery file (or its deletion by the commit) ends
    // nothing: the session goes on to its save.
    const bool recoveryFile = contains(op.path, "TILVANE.$$R") || contains(op.path, "TILVANE.REC");
    if (recoveryFile && kind != "kill" && kind != "term") {
        EXPECT_EQ(first.exitCode, 0) << first.output;
        EXPECT_TRUE(setIn(game.path) == s.newSet) << first.output;
    }
    // Every way out but a kill takes the swap folder with it.
    if (first.exitCode != 128 + SIGKILL) { EXPECT_TRUE(folderEntries(drive.path).empty()); }
    checkNextStart(game.path, drive.path);
}

bool eligible(const std::string& kind, const std::string& operation) {
    if (kind == "short") return operation == "write";
    if (kind == "enospc")
        return operation == "create" || operation == "write" || operation == "mkdir" ||
               operation == "rename" || operation == "fsync" || operation == "close";
    return true; // eio, kill, term
}

struct WalkPart {
    const char* kind;
    int part, parts;
};

void PrintTo(const WalkPart& walk, std::ostream* out) {
    *out << walk.kind << " at every " << walk.parts << "th operation from " << walk.part;
}

std::string walkName(const testing::TestParamInfo<WalkPart>& info) {
    return std::string(info.param.kind) + "_" + std::to_string(info.param.part + 1) + "of" +
           std::to_string(info.param.parts);
}

class FaultWalk : public testing::TestWithParam<WalkPart> {};

TEST_P(FaultWalk, EveryOperationLeavesTheOldSetOrTheNew) {
    const WalkPart& walk = GetParam();
    const FaultSession& s = theSession();
    ASSERT_NE(s.oldSet.map, s.newSet.map);
    int walked = 0;
    for (long n = 1; n <= static_cast<long>(s.operations.size()); ++n) {
        if (n % walk.parts != walk.part) continue;
        if (!eligible(walk.kind, s.operations[static_cast<size_t>(n - 1)].name)) continue;
        checkFaultAt(walk.kind, n);
        ++walked;
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(walked, 0);
}

std::vector<WalkPart> walkParts() {
    std::vector<WalkPart> parts;
    for (auto [kind, count] :
         {std::pair{"eio", 6}, {"kill", 6}, {"term", 6}, {"enospc", 2}, {"short", 2}})
        for (int part = 0; part < count; ++part) parts.push_back({kind, part, count});
    return parts;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultWalk, testing::ValuesIn(walkParts()), walkName);

// ---- A save that fails -----------------------------------------------------

// Whether the screen shows the two lines on the status line in light red,
// drawn here with the program's own font.
bool showsOnStatusLine(const std::vector<uint8_t>& screen, const std::string& first,
                       const std::string& second) {
    setFillStyle(1, 0);
    fillBar(200, 458, 460, 480);
    setColour(12);
    outTextAt(200, 458, first);
    outTextAt(200, 468, second);
    for (int y = 458; y < 476; ++y)
        for (int x = 200; x < 460; ++x)
            if (screen.at(static_cast<size_t>(y) * 640 + x) != pixelAt(x, y)) return false;
    return true;
}

TEST(FailedSave, TheEditorComesBackAndTheNextSaveHasEveryEdit) {
    const FaultSession& s = theSession();
    struct Case {
        FaultPlan plan;
        int dots; // the levels begun when it failed
        const char* line;
        const char* why; // the standard error line's file, in the game folder, and reason
    };
    const long firstMapWrite = s.find("write", "GAMEMAPS.$$$");
    const char* const swapFile = "\x01"; // the why is of level 7's swap file, on the drive
    const Case cases[] = {
        // Each level takes six operations: the swap file's open, three reads
        // and close, and the write.
        {{"enospc", firstMapWrite + 6 * 3},
         3,
         "Error 101 writing GAMEMAPS.$$$. Not saved; your edits are kept.",
         "GAMEMAPS.$$$: No space left on device"},
        {{"eio", s.find("create", "MAPHEAD.$$$")},
         0,
         "Error 029 creating MAPHEAD.$$$. Not saved; your edits are kept.",
         "MAPHEAD.$$$: Input/output error"},
        {{"eio", s.find("fsync", "MAPHEAD.$$$")},
         21,
         "Error 029 flushing MAPHEAD.$$$. Not saved; your edits are kept.",
         "MAPHEAD.$$$: Input/output error"},
        {{"eio", s.find("create", "COMMIT.$$T")},
         21,
         "Error 029 writing COMMIT.$$T. Not saved; your edits are kept.",
         "COMMIT.$$T: Input/output error"},
        {{"eio", s.find("read", "SWAPFILE.L7", firstMapWrite)},
         7,
         "Error 029 reading level 7. Not saved; your edits are kept.",
         swapFile},
        {{"eio", s.find("rename", "MAPHEAD.$$$")},
         21,
         "Error 029 renaming MAPHEAD.$$$. Saved all the same; edits kept.",
         "MAPHEAD.$$$: Input/output error"},
        // The recovery file, whose edits the new set holds, goes before the
        // record: when it cannot, the record stays for the next save.
        {{"eio", s.find("unlink", "TILVANE.REC")},
         21,
         "Error 029 deleting TILVANE.REC. Saved all the same; edits kept.",
         "TILVANE.REC: Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_GT(c.plan.at, 0);
        TempFolder game, drive, shot;
        s.fillGameFolder(game.path);
        // A screenshot at the first poll of the editor after the failure.
        const std::string keys =
            startKeys + editKeys + saveKeys + "shot " + shot.file("back.png") + "\n" + saveKeys;
        RunResult run = runWithFault(game.path, drive.path, keys, c.plan);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The dots line is ended, the failure gets a line of its own with
        // why on standard error after it, and the second save writes its
        // dots on a line of its own again.
        const std::string why = c.why == swapFile
                                    ? drive.path + "/virodor.dir/SWAPFILE.L7: Input/output error"
                                    : game.path + "/" + c.why;
        EXPECT_TRUE(contains(run.output, "\nWriting map file " + std::string(c.dots, '.') + "\n" +
                                             c.line + "\nTilvane: " + why +
                                             "\nWriting map file .....................\n"))
            << run.output;
        EXPECT_TRUE(setIn(game.path) == s.newSet);
        EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
        EXPECT_TRUE(folderEntries(drive.path).empty());
        const std::string line = c.line;
        const size_t split = line.find(". ") + 1;
        ASSERT_TRUE(fileExists(shot.file("back.png")));
        const std::vector<uint8_t> screen = readScreenPng(shot.file("back.png"));
        EXPECT_TRUE(showsOnStatusLine(screen, line.substr(0, split), line.substr(split + 1)));
        EXPECT_EQ(screen.at(0), 7); // the frames of the normal view: the screen is rebuilt
    }
}

TEST(FailedSave, ACommitThatCannotBeFinishedGoesInAtTheNextStart) {
    const FaultSession& s = theSession();
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    // The renames fail twice: the writer's and its own retry's. The user
    // then quits without saving. (The renames before them are the recovery
    // file's and the commit record's.)
    const long mapRename = s.find("rename", "GAMEMAPS.$$$");
    long renamesBefore = 0;
    for (long n = 1; n < mapRename; ++n) renamesBefore += s.matches(n, "rename", "");
    FaultPlan plan{"eio", renamesBefore + 1, "rename", 2};
    RunResult run = runWithFault(game.path, drive.path,
                                 startKeys + editKeys + saveKeys + "key q\nkey n\n", plan);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(
        contains(run.output, "Error 029 renaming GAMEMAPS.$$$. Saved at next start; edits kept.\n"))
        << run.output;
    EXPECT_TRUE(setIn(game.path) == s.oldSet);
    EXPECT_TRUE(fileExists(game.file("COMMIT.$$$")));
    RunResult next = runWithFault(game.path, drive.path, nextStart, {});
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_TRUE(contains(next.output, "Tilvane 1.1\n\n\nThe interrupted save was finished: the new "
                                      "map set is in place.\nFound --> gamemaps.sod\n"))
        << next.output;
    EXPECT_TRUE(setIn(game.path) == s.newSet);
    EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
}

// ---- Kills and the next start ----------------------------------------------

TEST(KilledSave, TheNextStartFinishesIt) {
    const FaultSession& s = theSession();
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    RunResult run =
        runWithFault(game.path, drive.path, session, {"kill", s.find("rename", "GAMEMAPS.$$$")});
    EXPECT_EQ(run.exitCode, 128 + SIGKILL);
    RunResult next = runWithFault(game.path, drive.path, nextStart, {});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(contains(next.output, "Tilvane 1.1\n\n\nThe interrupted save was finished: the new "
                                      "map set is in place.\nFound --> gamemaps.sod\n"))
        << next.output;
    // The stale swap folder is removed, with its line after the drive letter.
    EXPECT_TRUE(contains(next.output, "storage of map files: x\nRemoved x:\\virodor.dir, left "
                                      "behind by an editor that is no longer running.\n\n"))
        << next.output;
    EXPECT_TRUE(setIn(game.path) == s.newSet);
    EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
    EXPECT_TRUE(folderEntries(drive.path).empty());
}

// A kill that interrupts the save leaves a commit record; a fault or a kill
// in the start that finishes it leaves it for the start after.
TEST(KilledSave, FaultsWhileTheNextStartFinishesItLeaveItForTheOneAfter) {
    const FaultSession& s = theSession();
    const long rename = s.find("rename", "GAMEMAPS.$$$");
    TempFolder trace;
    {
        TempFolder game, drive;
        s.fillGameFolder(game.path);
        runWithFault(game.path, drive.path, session, {"kill", rename});
        runWithFault(game.path, drive.path, "", {}, trace.file("ops"));
    }
    const std::vector<FileOperation> recovery = readTrace(trace.file("ops"));
    ASSERT_FALSE(recovery.empty());
    for (const char* kind : {"eio", "kill"}) {
        for (long n = 1; n <= static_cast<long>(recovery.size()); ++n) {
            SCOPED_TRACE(std::string(kind) + " at operation " + std::to_string(n) +
                         " of the start");
            TempFolder game, drive;
            s.fillGameFolder(game.path);
            runWithFault(game.path, drive.path, session, {"kill", rename});
            RunResult start = runWithFault(game.path, drive.path, "", {kind, n});
            ASSERT_NE(start.exitCode, hangExitCode);
            // A fatal error says which file failed and why, on the next line.
            if (const size_t at = start.output.find("Runtime error "); at != std::string::npos) {
                const std::string next = start.output.substr(start.output.find('\n', at) + 1);
                const std::string& failed = recovery[static_cast<size_t>(n - 1)].path;
                const std::string path = failed == "." ? game.path : game.path + "/" + failed;
                EXPECT_EQ(next.rfind("Tilvane: " + path + ": Input/output error\n", 0), 0u)
                    << start.output;
            }
            checkNextStart(game.path, drive.path);
            EXPECT_TRUE(setIn(game.path) == s.newSet);
            if (HasFatalFailure()) return;
        }
    }
}

// ---- Two editors and the signals ------------------------------------------

TEST(TwoEditors, TheSecondIsRefusedAndTheFirstSavesUndisturbed) {
    const FaultSession& s = theSession();
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    // The first stops half-way through writing its new map file.
    const long halfWay = s.find("write", "GAMEMAPS.$$$") + 20;
    FaultRun first = startFaultRun(game.path, drive.path, session, {"stop", halfWay});
    ASSERT_TRUE(waitStopped(first));
    const std::vector<std::string> gameBefore = folderEntries(game.path);
    const std::string pendingBefore = readFile(game.file("GAMEMAPS.$$$"));
    const std::vector<std::string> driveBefore = folderEntries(drive.path);

    RunResult second = runWithFault(game.path, drive.path, session, {});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.output,
              "Tilvane 1.1\n\n\nAnother Tilvane is editing the map set in this folder.\n");
    EXPECT_EQ(folderEntries(game.path), gameBefore);
    EXPECT_EQ(readFile(game.file("GAMEMAPS.$$$")), pendingBefore);
    EXPECT_EQ(folderEntries(drive.path), driveBefore);

    kill(first.pid, SIGCONT);
    RunResult firstEnd = finishFaultRun(first);
    EXPECT_EQ(firstEnd.exitCode, 0) << firstEnd.output;
    EXPECT_TRUE(setIn(game.path) == s.newSet);
    EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
    EXPECT_TRUE(folderEntries(drive.path).empty());
}

TEST(Signals, EndTheRunAndTakeTheSwapFolderWithThem) {
    const FaultSession& s = theSession();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempFolder game, drive;
        s.fillGameFolder(game.path);
        // Stopped while editing, when level 2 is about to be loaded.
        FaultRun run =
            startFaultRun(game.path, drive.path, session, {"stop", s.find("open", "SWAPFILE.L2")});
        ASSERT_TRUE(waitStopped(run));
        EXPECT_FALSE(folderEntries(drive.path).empty());
        kill(run.pid, signal);
        kill(run.pid, SIGCONT);
        RunResult end = finishFaultRun(run);
        EXPECT_EQ(end.exitCode, 128 + signal);
        EXPECT_TRUE(folderEntries(drive.path).empty());
        EXPECT_TRUE(setIn(game.path) == s.oldSet);
        // Level 1's clear went into the recovery file at the level change,
        // and the handler says where it is.
        std::vector<std::string> withRecovery = gameFolderFiles;
        withRecovery.insert(withRecovery.begin() + 1, "TILVANE.REC");
        EXPECT_EQ(folderEntries(game.path), withRecovery);
        EXPECT_TRUE(contains(end.output, "\nTilvane ended by signal " + std::to_string(signal) +
                                             ": your unsaved edits are in TILVANE.REC; start "
                                             "Tilvane again to recover them.\n"))
            << end.output;
    }
}

// ---- A swap file lost behind the editor's back -----------------------------

TEST(LostSwapFile, IsNamedAndTheLevelComesFromTheMapFile) {
    const FaultSession& s = theSession();
    TempFolder game, drive, shot;
    s.fillGameFolder(game.path);
    // Level 2's swap file goes just before the editor loads it; level 5's
    // just before the save reads it. The screenshot catches the message of
    // the first while it waits for a key.
    const std::string keys = startKeys + "key c\nkey Up\nshot " + shot.file("lost.png") +
                             "\nkey Enter\nmouse 100 100 1\nmouse 150 150 1\nmouse 150 150 0\n" +
                             saveKeys;
    FaultRun run =
        startFaultRun(game.path, drive.path, keys, {"stop", s.find("open", "SWAPFILE.L2")});
    ASSERT_TRUE(waitStopped(run));
    fs::remove(drive.file("virodor.dir/SWAPFILE.L2"));
    kill(run.pid, SIGCONT);
    RunResult end = finishFaultRun(run);
    EXPECT_EQ(end.exitCode, 0) << end.output;
    // Level 2 had not been edited yet: its last saved state is all it had.
    EXPECT_TRUE(setIn(game.path) == s.newSet);
    const std::vector<uint8_t> screen = readScreenPng(shot.file("lost.png"));
    setFillStyle(1, 0);
    fillBar(6, 6, 454, 454);
    setColour(15);
    outTextAt(6, 56, "Swap file of level 2 is missing or changed:");
    outTextAt(6, 66, "level 2 is read again from GAMEMAPS.SOD.");
    outTextAt(6, 76, "Press any key to continue . . .");
    int differing = 0;
    for (int y = 6; y <= 453; ++y)
        for (int x = 6; x <= 453; ++x)
            differing += screen.at(static_cast<size_t>(y) * 640 + x) != pixelAt(x, y);
    EXPECT_EQ(differing, 0);

    TempFolder game2, drive2;
    s.fillGameFolder(game2.path);
    FaultRun save =
        startFaultRun(game2.path, drive2.path, session,
                      {"stop", s.find("open", "SWAPFILE.L5", s.find("create", "GAMEMAPS.$$$"))});
    ASSERT_TRUE(waitStopped(save));
    fs::remove(drive2.file("virodor.dir/SWAPFILE.L5"));
    kill(save.pid, SIGCONT);
    RunResult saved = finishFaultRun(save);
    EXPECT_EQ(saved.exitCode, 0);
    EXPECT_TRUE(contains(saved.output, "Writing map file .....\nSwap file of level 5 is missing or "
                                       "changed: level 5 is read again from GAMEMAPS.SOD.\n"
                                       "................\n"))
        << saved.output;
    EXPECT_TRUE(setIn(game2.path) == s.newSet);
}

// A lost swap file whose level the map file cannot give back either ends
// the run, naming the map file and why.
TEST(LostSwapFile, WithTheMapFileGoneTooTheRunEndsSayingWhy) {
    const FaultSession& s = theSession();
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    FaultRun run =
        startFaultRun(game.path, drive.path, session, {"stop", s.find("open", "SWAPFILE.L2")});
    ASSERT_TRUE(waitStopped(run));
    fs::remove(drive.file("virodor.dir/SWAPFILE.L2"));
    fs::remove(game.file("GAMEMAPS.SOD"));
    fs::create_directory(game.file("GAMEMAPS.SOD"));
    kill(run.pid, SIGCONT);
    RunResult end = finishFaultRun(run);
    EXPECT_EQ(end.exitCode, 5) << end.output;
    EXPECT_TRUE(contains(end.output, "Swap file of level 2 is missing: the level cannot be "
                                     "loaded\nRuntime error 005\nTilvane: " +
                                         game.file("GAMEMAPS.SOD") + ": Is a directory\n"))
        << end.output;
}

// ---- The runtime error's line ----------------------------------------------

TEST(RuntimeError, StartsALineOfItsOwn) {
    const FaultSession& s = theSession();
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    // Deleting the fifth swap file fails while the swap space is purged.
    // (The first unlink is level 1's swap file when the level is loaded.)
    RunResult run =
        runWithFault(game.path, drive.path, startKeys + "key q\nkey n\n", {"eio", 6, "unlink"});
    EXPECT_EQ(run.exitCode, 29);
    EXPECT_TRUE(contains(run.output, "\nPurging swap space .....\nRuntime error 029\n"))
        << run.output;
    // The clean-up of the way out takes the rest.
    EXPECT_TRUE(folderEntries(drive.path).empty());
    // Nothing half-written: no empty line in between.
    RunResult reading = runWithFault(game.path, drive.path, session, {"eio", 1, "lseek"});
    EXPECT_EQ(reading.exitCode, 29);
    EXPECT_TRUE(contains(reading.output, "storage of map files: x\n\nRuntime error 029\n"))
        << reading.output;
}

// ---- A swap drive that fills up --------------------------------------------

TEST(FullSwapDrive, LevelsStayInMemoryAndTheSaveHasThemAll) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const FaultSession& s = theSession();
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    if (mount("tilvane-test", drive.path.c_str(), "tmpfs", 0, "size=24k,mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        const std::string& path;
        ~Unmount() { umount(path.c_str()); }
    } unmount{drive.path};
    RunResult run = runWithFault(game.path, drive.path, session, {});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(folderEntries(drive.path).empty());
    EXPECT_TRUE(setIn(game.path) == s.newSet);
    EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
}

} // namespace
