// Ctrl+S through the real program, headless: the set saved twice in a
// session and then left with Q N holds exactly what the second save wrote,
// byte for byte what Q Y writes for the same edits; the console stays silent
// until the end; the status line tells what was saved and keeps its words
// until the pointer moves on; the title's mark goes and comes back; the view
// and the undo history go on; and under faults (a full disk, I/O errors,
// renames that fail, kills, swap files that go astray) the edits stay for a
// later Q Y, and the next start finds the old set or the new one.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "support/fault_run.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/screen_text.h"

namespace {

namespace fs = std::filesystem;

const std::string notice = "Tilvane 1.1 - the map set editor for Spear of Destiny\n";
const std::string purgeLine = "Purging swap space .....................\n";
const std::string writeLine = "Writing map file .....................\n";
const std::string savedFirst = "Saved the map set to",
                  savedSecond = "GAMEMAPS.SOD and maphead.sod.";

// What the console shows after the drive prompt's line.
std::string afterDrivePrompt(const std::string& output) {
    const size_t prompt = output.find("storage of map files: ");
    if (prompt == std::string::npos) return "(no drive prompt) " + output;
    return output.substr(output.find('\n', prompt) + 1);
}

std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> found;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) found.push_back(line);
    return found;
}

// A game folder with a 21-level set (and the harness's swap drive C in it),
// and a folder for screenshots and the title log.
struct Game {
    TempFolder folder, files;
    Game() {
        MapSetSpec spec = sampleMapSetSpec(11);
        for (size_t i = 0; i < spec.levels.size(); ++i)
            spec.levels[i].name = "Level " + std::to_string(i + 1);
        writeMapSetFiles(folder.path, spec);
        copyElementFiles(folder.path);
    }
    RunResult run(const std::string& script) {
        return runTilvane(folder.path, "key c\nmouse 620 470\n" + script, {},
                          {"TILVANE_TITLE_LOG=" + titleLog()});
    }
    // What the game folder holds besides drive C, and what drive C holds.
    std::vector<std::string> entries() const {
        std::vector<std::string> names = folderEntries(folder.path);
        std::erase(names, ".drive-c");
        return names;
    }
    std::vector<std::string> driveEntries() const { return folderEntries(folder.file(".drive-c")); }
    std::string head() const { return readFile(folder.file("maphead.sod")); }
    std::string map() const { return readFile(folder.file("GAMEMAPS.SOD")); }
    std::string shot(const std::string& name) const { return files.file(name + ".png"); }
    std::vector<uint8_t> screen(const std::string& name) const {
        return fileExists(shot(name)) ? readScreenPng(shot(name)) : std::vector<uint8_t>{};
    }
    std::string titleLog() const { return files.file("title.log"); }
    std::string marked() const { return "*Tilvane - " + fs::canonical(folder.path).string(); }
    std::string plain() const { return "Tilvane - " + fs::canonical(folder.path).string(); }
};

// Map code rectangles with the left button, and a clear; each ends with the
// pointer at rest on the map.
const std::string rectangle = "mouse 100 100 1\nmouse 150 150 1\nmouse 150 150 0\nidle 2\n";
const std::string otherRectangle = "mouse 200 300 1\nmouse 260 320 1\nmouse 260 320 0\nidle 2\n";
const std::string clearLevel = "key c\nidle 2\n";

std::string saveKey(Game& game, const std::string& shot) {
    return "key Ctrl+S\nshot " + game.shot(shot) + "\n";
}

TEST(SaveKey, TwiceThenQuitWithoutSavingLeavesWhatTheSecondWrote) {
    Game session, reference;
    const std::string oldMap = session.map();
    RunResult run = session.run(rectangle + saveKey(session, "first") + "key Up\n" + clearLevel +
                                saveKey(session, "second") + otherRectangle + "key Ctrl+Z\n" +
                                rectangle + "key q\nkey n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    RunResult saved = reference.run(rectangle + "key Up\n" + clearLevel + "key q\nkey y\n");
    ASSERT_EQ(saved.exitCode, 0) << saved.output;

    EXPECT_NE(session.map(), oldMap);
    EXPECT_TRUE(session.map() == reference.map()) << "the map file is not the second save's";
    EXPECT_TRUE(session.head() == reference.head()) << "the head file is not the second save's";
    EXPECT_EQ(session.entries(), gameFolderFiles);
    EXPECT_TRUE(session.driveEntries().empty());
    EXPECT_EQ(afterDrivePrompt(run.output), "\n" + purgeLine + notice);
    for (const char* shot : {"first", "second"}) {
        SCOPED_TRACE(shot);
        EXPECT_EQ(statusLineMismatch(session.screen(shot), savedFirst, savedSecond, 15), "");
    }
    // Marked by each edit, cleared by each save.
    const std::vector<std::string> titles = {session.marked(), session.plain(), session.marked(),
                                             session.plain(), session.marked()};
    EXPECT_EQ(lines(session.titleLog()), titles);
}

TEST(SaveKey, ALaterQuitWithSaveWritesItsDotsAndEveryEdit) {
    Game session, reference;
    RunResult run = session.run(rectangle + "key Ctrl+S\n" + otherRectangle + "key q\nkey y\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(afterDrivePrompt(run.output), "\n" + writeLine + notice);
    reference.run(rectangle + otherRectangle + "key q\nkey y\n");
    EXPECT_TRUE(session.map() == reference.map());
    EXPECT_TRUE(session.head() == reference.head());
    EXPECT_EQ(session.entries(), gameFolderFiles);
    EXPECT_EQ(lines(session.titleLog()),
              (std::vector<std::string>{session.marked(), session.plain(), session.marked(),
                                        session.plain()}));
}

TEST(SaveKey, TheUndoHistoryGoesOnAfterASave) {
    struct Case {
        const char* title;
        std::string afterSave; // keys after the Ctrl+S, before the shot
        std::string sameEdits; // what a plain Q Y session must do to save the same set
        const char* status;
    } cases[] = {
        {"undo", "key Ctrl+Z\n", "", "Undo: rectangle"},
        {"undo and redo", "key Ctrl+Z\nkey Ctrl+Y\n", rectangle, "Redo: rectangle"},
        {"an edit, then two undos", otherRectangle + "key Ctrl+Z\nkey Ctrl+Z\n", "",
         "Undo: rectangle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Game session, reference;
        RunResult run = session.run(rectangle + "key Ctrl+S\n" + c.afterSave + "shot " +
                                    session.shot("undo") + "\nkey q\nkey y\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        reference.run(c.sameEdits + "key q\nkey y\n");
        EXPECT_EQ(statusLineMismatch(session.screen("undo"), c.status, "", 15), "");
        EXPECT_TRUE(session.map() == reference.map());
        EXPECT_TRUE(session.head() == reference.head());
        // The step after the save marks the set unsaved again.
        const std::vector<std::string> titles = lines(session.titleLog());
        ASSERT_GE(titles.size(), 3u);
        EXPECT_EQ(titles[1], session.plain());
        EXPECT_EQ(titles[2], session.marked());
    }
}

// Everything on the screen but the status line's place.
std::string outsideStatusDiffers(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != 640u * 480u || b.size() != a.size()) return "no screenshot";
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!(x >= 200 && x <= 460 && y >= 458) && a[y * 640 + x] != b[y * 640 + x])
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

TEST(SaveKey, TheViewTheFiltersAndTheLevelStayAsTheyWere) {
    struct Case {
        const char* title;
        std::string view;
        int frameColour;
    } cases[] = {
        {"the normal view", "", 7},
        {"level 1 guards, with the statistics", "key 1\n", 4},
        {"floor hidden", "key f\n", 7},
        {"objects hidden", "key o\n", 7},
        {"only the border's code", "mods ctrl\nmouse 9 9 1\nmouse 9 9 0\nidle 2\nmods none\n", 4},
        {"on level 3, object legend", "key Up\nkey Up\nkey Space\n", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Game game;
        RunResult run =
            game.run(rectangle + c.view + "mouse 620 470\nidle 2\nshot " + game.shot("before") +
                     "\n" + saveKey(game, "after") + "key q\nkey n\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<uint8_t> before = game.screen("before"), after = game.screen("after");
        EXPECT_EQ(outsideStatusDiffers(before, after), "");
        EXPECT_EQ(statusLineMismatch(after, savedFirst, savedSecond, 15), "");
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.at(0), c.frameColour);
    }
}

TEST(SaveKey, ItsWordsStayUntilThePointerMovesToAnotherCellOrLeavesTheMap) {
    Game game;
    // Cell (13, 13) covers the pixels 97..103.
    RunResult run =
        game.run("mouse 100 100\nidle 2\n" + saveKey(game, "at-once") + "idle 3\nshot " +
                 game.shot("resting") + "\nmouse 102 101\nshot " + game.shot("same-cell") +
                 "\nmouse 120 120\nshot " + game.shot("other-cell") + "\n" +
                 "key Ctrl+S\nmouse 620 470\nshot " + game.shot("outside") + "\nkey q\nkey n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* shot : {"at-once", "resting", "same-cell"}) {
        SCOPED_TRACE(shot);
        EXPECT_EQ(statusLineMismatch(game.screen(shot), savedFirst, savedSecond, 15), "");
    }
    EXPECT_NE(statusLineMismatch(game.screen("other-cell"), savedFirst, savedSecond, 15), "");
    EXPECT_EQ(statusLineMismatch(game.screen("outside"), "", "", 15), "");
}

// ---- Faults during Ctrl+S ---------------------------------------------------

// The drive letter twice: the second is ignored unless the swap folder
// cannot be made at the first.
const std::string startKeys = "key x\nkey x\n";
// Level 1 cleared, level 2 given a wall rectangle; Ctrl+S on level 2.
const std::string editKeys = "key c\nkey Up\n" + rectangle;
const std::string saveAndQuit = "key q\nkey y\n";
const std::string walkSession = startKeys + editKeys + "key Ctrl+S\n" + saveAndQuit;
const std::string nextStart = startKeys + "key q\nkey n\n";

// The set as first written, the set a session without faults saves (the
// Ctrl+S and the Q Y save the same), that session's file operations, and
// where its Ctrl+S lies among them.
struct Session : FaultSession {
    long saveFirst = 0, saveLast = 0; // the operations of the Ctrl+S, from 1
    long commitDeleted = 0;           // the save's last operation on the game folder

    Session() : FaultSession(walkSession) {
        // The Ctrl+S stores level 2 (its swap file made again just before the
        // save's first file) and loads it again (its swap file deleted after
        // the commit record).
        const long firstPending = find("create", "MAPHEAD.$$$");
        for (long n = firstPending - 1; n > 0 && saveFirst == 0; --n)
            if (matches(n, "create", "SWAPFILE.L2")) saveFirst = n;
        commitDeleted = find("unlink", "COMMIT.$$$");
        saveLast = find("unlink", "SWAPFILE.L2", commitDeleted);
    }
};

const Session& theSession() {
    static const Session made;
    return made;
}

// The title log for runs of the fault shim, which take the environment of
// the test.
struct TitleLog {
    std::string path;
    explicit TitleLog(const std::string& file) : path(file) {
        setenv("TILVANE_TITLE_LOG", path.c_str(), 1);
    }
    ~TitleLog() { unsetenv("TILVANE_TITLE_LOG"); }
};

TEST(FailedSaveKey, SaysWhatFailedAndKeepsEverythingForALaterQuitWithSave) {
    const Session& s = theSession();
    ASSERT_GT(s.saveFirst, 0);
    const long firstMapWrite = s.find("write", "GAMEMAPS.$$$", s.saveFirst);
    const long mapRename = s.find("rename", "GAMEMAPS.$$$", s.saveFirst);
    struct Case {
        FaultPlan plan;
        const char* first;
        const char* second;
        bool saved; // the new set went in all the same: the mark goes
    } cases[] = {
        // Each level takes six operations: the swap file's open, three reads
        // and close, and the write.
        {{"enospc", firstMapWrite + 6 * 3},
         "Error 101 writing GAMEMAPS.$$$.",
         "Not saved; your edits are kept.",
         false},
        {{"eio", s.find("read", "SWAPFILE.L7", s.saveFirst)},
         "Error 029 reading level 7.",
         "Not saved; your edits are kept.",
         false},
        {{"eio", s.find("rename", "COMMIT.$$T", s.saveFirst)},
         "Error 029 writing COMMIT.$$T.",
         "Not saved; your edits are kept.",
         false},
        {{"eio", mapRename},
         "Error 029 renaming GAMEMAPS.$$$.",
         "Saved all the same; edits kept.",
         true},
        // The writer's rename and its own retry fail: the record stays for
        // the Q Y, which finishes it first.
        {{"eio", mapRename, "", 2},
         "Error 029 renaming GAMEMAPS.$$$.",
         "Saved at next start; edits kept.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        ASSERT_GT(c.plan.at, 0);
        TempFolder game, drive, files;
        s.fillGameFolder(game.path);
        TitleLog log(files.file("title.log"));
        const std::string keys = startKeys + editKeys + "key Ctrl+S\nshot " +
                                 files.file("back.png") + "\nkey Ctrl+Z\nshot " +
                                 files.file("undo.png") + "\nkey Ctrl+Y\n" + saveAndQuit;
        RunResult run = runWithFault(game.path, drive.path, keys, c.plan);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // Nothing of the Ctrl+S on the console but the line on standard error
        // that says why, then the Q Y's dots.
        const std::string after = afterDrivePrompt(run.output);
        EXPECT_EQ(after.substr(0, 10), "\nTilvane: ") << after;
        EXPECT_EQ(after.substr(after.find('\n', 1) + 1), writeLine + notice);
        EXPECT_EQ(after.find(": \n"), std::string::npos) << "a reason is missing: " << after;
        EXPECT_TRUE(setIn(game.path) == s.newSet) << "the Q Y did not save every edit";
        EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
        EXPECT_TRUE(folderEntries(drive.path).empty());
        EXPECT_EQ(statusLineMismatch(fileExists(files.file("back.png"))
                                         ? readScreenPng(files.file("back.png"))
                                         : std::vector<uint8_t>{},
                                     c.first, c.second, 12),
                  "");
        // The history is still there.
        EXPECT_EQ(statusLineMismatch(fileExists(files.file("undo.png"))
                                         ? readScreenPng(files.file("undo.png"))
                                         : std::vector<uint8_t>{},
                                     "Undo: rectangle", "", 15),
                  "");
        const std::string folder = fs::canonical(game.path).string();
        const std::string marked = "*Tilvane - " + folder, plain = "Tilvane - " + folder;
        const std::vector<std::string> titles =
            c.saved ? std::vector<std::string>{marked, plain, marked, plain}
                    : std::vector<std::string>{marked, plain};
        EXPECT_EQ(lines(files.file("title.log")), titles);
    }
}

// ---- Swap files that go astray during Ctrl+S --------------------------------

TEST(SaveKeyLostSwapFile, IsNamedInTheMapAreaAndTheEditsStay) {
    const Session& s = theSession();
    const long firstPending = s.find("create", "GAMEMAPS.$$$", s.saveFirst);
    // Level 5 is parked and has no edit: it comes from the map file. Level 2
    // is the one being edited: its edits come back from memory, and the save
    // has them.
    for (int level : {5, 2}) {
        const std::string n = std::to_string(level);
        for (const std::string& ending : {saveAndQuit, std::string("key q\nkey n\n")}) {
            SCOPED_TRACE("level " + n + ", then " + ending);
            TempFolder game, drive, files;
            s.fillGameFolder(game.path);
            TitleLog log(files.file("title.log"));
            // The swap file goes just before the save takes the level; the
            // screenshot catches the message while it waits for its key.
            const std::string keys = startKeys + editKeys + "key Ctrl+S\nshot " +
                                     files.file("lost.png") + "\nkey Enter\nshot " +
                                     files.file("after.png") + "\n" + ending;
            FaultRun run = startFaultRun(game.path, drive.path, keys,
                                         {"stop", s.find("open", "SWAPFILE.L" + n, firstPending)});
            ASSERT_TRUE(waitStopped(run));
            fs::remove(drive.file("virodor.dir/SWAPFILE.L" + n));
            kill(run.pid, SIGCONT);
            RunResult end = finishFaultRun(run);
            EXPECT_EQ(end.exitCode, 0) << end.output;
            EXPECT_EQ(afterDrivePrompt(end.output),
                      "\n" + (ending == saveAndQuit ? writeLine : purgeLine) + notice);

            ASSERT_TRUE(fileExists(files.file("lost.png")));
            const std::vector<uint8_t> lost = readScreenPng(files.file("lost.png"));
            const std::string texts[] = {
                level == 2 ? "Swap file of level 2 was missing or changed:"
                           : "Swap file of level " + n + " is missing or changed:",
                level == 2 ? "its edits were restored from memory."
                           : "level " + n + " is read again from GAMEMAPS.SOD.",
                "Press any key to continue . . ."};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(textMismatch(lost.data(), 6, 56 + 10 * i, texts[i], 15), "");
            EXPECT_EQ(statusLineMismatch(fileExists(files.file("after.png"))
                                             ? readScreenPng(files.file("after.png"))
                                             : std::vector<uint8_t>{},
                                         savedFirst, savedSecond, 15),
                      "");

            const std::string folder = fs::canonical(game.path).string();
            const std::string marked = "*Tilvane - " + folder, plain = "Tilvane - " + folder;
            // Level 5 was never edited; level 2's edits came back from memory:
            // either way the Ctrl+S saved the new set.
            EXPECT_TRUE(setIn(game.path) == s.newSet);
            EXPECT_EQ(lines(files.file("title.log")), (std::vector<std::string>{marked, plain}));
        }
    }
}

// ---- Every operation of a Ctrl+S --------------------------------------------

struct WalkPart {
    const char* kind;
    int part, parts;
};

void PrintTo(const WalkPart& walk, std::ostream* out) {
    *out << walk.kind << " at every " << walk.parts << "th operation of the save from "
         << walk.part;
}

std::string walkName(const testing::TestParamInfo<WalkPart>& info) {
    return std::string(info.param.kind) + "_" + std::to_string(info.param.part + 1) + "of" +
           std::to_string(info.param.parts);
}

bool eligible(const std::string& kind, const std::string& operation) {
    if (kind == "enospc")
        return operation == "create" || operation == "write" || operation == "rename" ||
               operation == "fsync" || operation == "close";
    return true; // eio, kill
}

// After a kill: the next start finds the old set or the new one, and
// nothing else of the save or the swap space.
void checkNextStart(const std::string& game, const std::string& drive) {
    theSession().checkNextStart(game, drive, nextStart);
}

// The text without the lines that tell on standard error why something failed.
std::string withoutReasonLines(const std::string& text) {
    std::string kept;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        if (text.compare(at, 9, "Tilvane: ") != 0) kept += text.substr(at, end - at);
        at = end;
    }
    return kept;
}

void checkFaultAt(const std::string& kind, long n) {
    const Session& s = theSession();
    const FileOperation& op = s.operations[static_cast<size_t>(n - 1)];
    SCOPED_TRACE(kind + " at operation " + std::to_string(n) + ": " + op.name + " " + op.path);
    TempFolder game, drive;
    s.fillGameFolder(game.path);
    RunResult run = runWithFault(game.path, drive.path, walkSession, {kind, n});
    ASSERT_NE(run.exitCode, hangExitCode) << run.output;
    if (kind == "kill") {
        EXPECT_EQ(run.exitCode, 128 + SIGKILL);
        checkNextStart(game.path, drive.path);
        return;
    }
    // Reading level 2 back after a save that went in is an I/O error of
    // loading a level, which ends the run; the set is saved by then.
    const bool reload = n > s.commitDeleted && (op.name == "open" || op.name == "read");
    EXPECT_EQ(run.exitCode, reload ? 29 : 0) << run.output;
    // A Ctrl+S that failed says why on standard error, and nothing else.
    if (!reload) {
        EXPECT_EQ(withoutReasonLines(afterDrivePrompt(run.output)), "\n" + writeLine + notice);
    }
    EXPECT_TRUE(setIn(game.path) == s.newSet) << run.output;
    EXPECT_EQ(folderEntries(game.path), gameFolderFiles);
    EXPECT_TRUE(folderEntries(drive.path).empty());
}

class SaveKeyFaultWalk : public testing::TestWithParam<WalkPart> {};

TEST_P(SaveKeyFaultWalk, KeepsTheEditsOrLeavesTheOldSetOrTheNew) {
    const WalkPart& walk = GetParam();
    const Session& s = theSession();
    ASSERT_GT(s.saveFirst, 0);
    ASSERT_GT(s.saveLast, s.commitDeleted);
    ASSERT_NE(s.oldSet.map, s.newSet.map);
    int walked = 0;
    for (long n = s.saveFirst; n <= s.saveLast; ++n) {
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
    for (auto [kind, count] : {std::pair{"eio", 3}, {"kill", 3}, {"enospc", 2}})
        for (int part = 0; part < count; ++part) parts.push_back({kind, part, count});
    return parts;
}

INSTANTIATE_TEST_SUITE_P(SaveKey, SaveKeyFaultWalk, testing::ValuesIn(walkParts()), walkName);

} // namespace
