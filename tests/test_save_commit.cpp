// The one-step commit of a save, in this process: the writer fed from a set
// held in memory (as a program without a swap space feeds it), what it does
// to game files that are links or carry their own permission bits, and the
// recovery of the next start for every state a save can be cut off in, and
// for commit records that do not check out.

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "gamedata/checksum.h"
#include "gamedata/map_set.h"
#include "gamedata/save_commit.h"
#include "gamedata/save_names.h"
#include "levelstore/level_store.h"
#include "platform/process.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// These tests put a temporary folder into the state that a save, whole or cut off, would leave,
// run finishInterruptedSave or writeMapSet there, and compare file contents and folder listings
// with what must remain. SaveCommit makes that folder the current one, because the names in the
// records and the game file names are relative to it. A cut-off save is staged in the order
// pending files, record, renames. MemorySet adds two small levels in the global level array, which
// the writer reads through callbacks. Both fixtures change process-wide state, so SetUp sets it
// afresh and TearDown leaves the folder.
PendingFile pendingOf(const std::string& pending, const std::string& target,
                      const std::string& bytes) {
    // Size and checksum come from the bytes passed in, not from the disk, so a test can alter the
    // file later and make the record disagree with it.
    return {pending, target, static_cast<uint32_t>(bytes.size()),
            crc32(bytes.data(), bytes.size())};
}

struct SaveCommit : ::testing::Test {
    // Only game becomes the current folder; elsewhere holds the targets of links that stand in
    // game.
    TempFolder game, elsewhere;
    // Read while the fixture is constructed, before SetUp changes the folder.
    std::string startFolder = fs::current_path();
    const std::string oldMap = "old map set", oldHead = "old head";
    // Both heads are 8 bytes long, so size alone cannot tell an old head from a new one; only the
    // checksum can.
    const std::string newMap = "the new map file", newHead = "new head";

    void SetUp() override {
        ASSERT_EQ(chdir(game.path.c_str()), 0);
        // The capitals differ from the file on disk on purpose: the name has to be matched
        // regardless of case, and the listings below expect the spelling on disk to survive.
        gameMapFileName = "GAMEMAPS.SOD";
        gameHeadFileName = "maphead.sod";
        writeFile(game.file("gamemaps.sod"), oldMap);
        writeFile(game.file("maphead.sod"), oldHead);
    }
    void TearDown() override {
        // Levels count from 1. MemorySet has no TearDown of its own, so the plane blocks it
        // allocates are released here.
        for (int n = 1; n <= levelCount; ++n)
            for (PlaneBlock& block : levels[n].planes) releaseBlock(block.data);
        // Runs before the TempFolder members are destroyed, so the process is no longer inside a
        // folder that goes away with the fixture.
        ASSERT_EQ(chdir(startFolder.c_str()), 0);
    }

    // A save cut off after its pending files were written.
    std::vector<PendingFile> writePending() {
        writeFile(game.file("GAMEMAPS.$$$"), newMap);
        writeFile(game.file("MAPHEAD.$$$"), newHead);
        // Map first, head second: the rename test takes the entries in this order.
        return {pendingOf("GAMEMAPS.$$$", "gamemaps.sod", newMap),
                pendingOf("MAPHEAD.$$$", "maphead.sod", newHead)};
    }
    // Puts a valid record under its final name. An ASSERT that fails in here returns from this
    // helper only; the calling test carries on.
    void putRecord(const std::vector<PendingFile>& files) {
        bool inPlace = false;
        std::string failed;
        ASSERT_EQ(writeCommitRecord(files, inPlace, failed), 0);
        ASSERT_TRUE(inPlace);
    }
    std::string record() const { return readFile(game.file("COMMIT.$$$")); }
    // The exact listing matters as much as the contents: a leftover pending file, record or
    // half-written record fails the test too.
    void expectOld() const {
        EXPECT_EQ(readFile(game.file("gamemaps.sod")), oldMap);
        EXPECT_EQ(readFile(game.file("maphead.sod")), oldHead);
        EXPECT_EQ(folderEntries(game.path),
                  (std::vector<std::string>{"gamemaps.sod", "maphead.sod"}));
    }
    void expectNew() const {
        EXPECT_EQ(readFile(game.file("gamemaps.sod")), newMap);
        EXPECT_EQ(readFile(game.file("maphead.sod")), newHead);
        EXPECT_EQ(folderEntries(game.path),
                  (std::vector<std::string>{"gamemaps.sod", "maphead.sod"}));
    }
};

TEST_F(SaveCommit, NothingToDoInAFolderWithoutASave) {
    // With nothing to clean up, both flags stay false; discarded is set only in the tests where
    // leftovers had to go.
    const CommitRecovery recovery = finishInterruptedSave();
    EXPECT_FALSE(recovery.finished);
    EXPECT_FALSE(recovery.discarded);
    EXPECT_EQ(recovery.dosCode, 0);
    expectOld();
}

TEST_F(SaveCommit, PendingFilesWithoutARecordAreDeleted) {
    writePending();
    // A record still under its temporary name does not commit anything. It is deleted along with
    // the pending files, which the listing in expectOld proves.
    writeFile(game.file("COMMIT.$$T"), "half a record");
    const CommitRecovery recovery = finishInterruptedSave();
    EXPECT_FALSE(recovery.finished);
    EXPECT_TRUE(recovery.discarded);
    expectOld();
}

TEST_F(SaveCommit, ARecordInPlaceIsFinishedFromWhereverTheRenamesStopped) {
    // With 0 both files are still pending, with 1 the map is new and the head pending, and with 2
    // only the record is left to remove.
    for (int renamed = 0; renamed <= 2; ++renamed) {
        SCOPED_TRACE(renamed);
        // The round before left the new set in place, so the old one is put back first.
        writeFile(game.file("gamemaps.sod"), oldMap);
        writeFile(game.file("maphead.sod"), oldHead);
        const std::vector<PendingFile> files = writePending();
        putRecord(files);
        for (int i = 0; i < renamed; ++i)
            fs::rename(game.file(files[static_cast<size_t>(i)].pendingPath),
                       game.file(files[static_cast<size_t>(i)].targetPath));
        // A pending file may be missing here, because its target already holds the bytes the
        // record describes. The same gap with an old target is refused in the next test.
        const CommitRecovery recovery = finishInterruptedSave();
        EXPECT_TRUE(recovery.finished);
        EXPECT_EQ(recovery.dosCode, 0);
        expectNew();
    }
}

TEST_F(SaveCommit, ARecordThatDoesNotCheckOutCountsAsAbsent) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the fixture as an
        // argument.
        void (*spoil)(SaveCommit&, std::string& record);
    };
    // A case spoils either the record's text or the files it describes. The changed byte turns
    // maphead.sod into Maphead.sod, which differs in case alone and so has to be caught as a
    // damaged record, not as an unknown name.
    const Case cases[] = {
        {"cut short", [](SaveCommit&, std::string& r) { r.resize(r.size() - 10); }},
        {"cut at a line end", [](SaveCommit&, std::string& r) { r.resize(r.find('\n') + 1); }},
        {"empty", [](SaveCommit&, std::string& r) { r.clear(); }},
        {"a byte changed", [](SaveCommit&, std::string& r) { r[r.find("maphead")] = 'M'; }},
        {"a pending file changed since",
         [](SaveCommit& t, std::string&) { writeFile(t.game.file("GAMEMAPS.$$$"), "changed"); }},
        {"a pending file gone and its target old",
         [](SaveCommit& t, std::string&) { fs::remove(t.game.file("MAPHEAD.$$$")); }},
        {"garbage", [](SaveCommit&, std::string& r) { r = std::string(5000, '\xff'); }},
        {"too long", [](SaveCommit&, std::string& r) { r += std::string(9000, '\n'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from the old set, which the expectOld of the round before has
        // confirmed.
        putRecord(writePending());
        std::string text = record();
        c.spoil(*this, text);
        // Written back in every case; where only a file on disk was spoiled, this is the same
        // record again.
        writeFile(game.file("COMMIT.$$$"), text);
        const CommitRecovery recovery = finishInterruptedSave();
        EXPECT_FALSE(recovery.finished);
        EXPECT_TRUE(recovery.discarded);
        expectOld();
    }
}

TEST_F(SaveCommit, ARecordNamesNothingButTheSavesOwnPendingFiles) {
    // Checksums and all correct, but it would rename other files.
    writeFile(game.file("readme.txt"), newMap);
    // The first record has a source that is not a pending file of a save; the second has the
    // commit record itself as its target.
    const std::vector<std::vector<PendingFile>> records = {
        {pendingOf("readme.txt", "gamemaps.sod", newMap)},
        {pendingOf("GAMEMAPS.$$$", "COMMIT.$$$", newMap)},
    };
    for (const auto& files : records) {
        // Present in both rounds, though the first record does not name it, to show that a refused
        // record still leads to the cleanup.
        writeFile(game.file("GAMEMAPS.$$$"), newMap);
        putRecord(files);
        const CommitRecovery recovery = finishInterruptedSave();
        EXPECT_FALSE(recovery.finished);
        EXPECT_EQ(readFile(game.file("readme.txt")), newMap);
        EXPECT_EQ(readFile(game.file("gamemaps.sod")), oldMap);
        EXPECT_FALSE(fileExists(game.file("COMMIT.$$$")));
        EXPECT_FALSE(fileExists(game.file("GAMEMAPS.$$$")));
    }
}

// ---- The writer fed from memory --------------------------------------------

int progressCalls = 0;

struct MemorySet : SaveCommit {
    void SetUp() override {
        SaveCommit::SetUp();
        levelCount = 2;
        // The counter lives outside the fixture and would otherwise carry over from an earlier
        // test.
        progressCalls = 0;
        for (int n = 1; n <= 2; ++n) {
            LevelRecord& record = levels[n];
            for (int k = 0; k < 3; ++k) {
                // Level 1 gets planes of 4, 5 and 6 bytes, level 2 of 5, 6 and 7, filled with a, b
                // and c. Unequal lengths make a wrong offset show up.
                const std::string bytes(static_cast<size_t>(3 + k + n), static_cast<char>('a' + k));
                record.planes[k].length = static_cast<uint16_t>(bytes.size());
                record.planes[k].data = allocateBlock(bytes.size());
                std::copy(bytes.begin(), bytes.end(), record.planes[k].data);
            }
            // The plane lengths do not follow from this size; the writer has to go by each plane's
            // own length.
            record.width = record.height = 64;
            record.name = "Level " + std::to_string(n);
        }
    }
    static SaveOutcome save() {
        return writeMapSet({[](int level, int&) -> const LevelRecord* { return &levels[level]; },
                            nullptr, [](int) { ++progressCalls; }});
    }
    // The files as the writer lays them out for the two levels above.
    static std::string expectedHead() {
        // Level 1's header after its blocks of 4, 5 and 6 bytes, which follow
        // the signature; level 2's after 42 bytes of it and 5 + 6 + 7 more.
        return std::string("\xCD\xAB\x17\x00\x00\x00\x53\x00\x00\x00", 10);
    }
};

TEST_F(MemorySet, ASetHeldInMemoryIsSavedWithOneProgressCallPerLevel) {
    const SaveOutcome outcome = save();
    EXPECT_EQ(outcome.failedStep, SaveStep::none);
    EXPECT_TRUE(outcome.committed);
    EXPECT_EQ(progressCalls, 2);
    // The offsets are 8 + 4 + 5 + 6 = 23 (0x17) for level 1 and 23 + 42 + 18 = 83 (0x53) for level
    // 2, low byte first.
    EXPECT_EQ(readFile(game.file("maphead.sod")), expectedHead());
    // Eight bytes of signature, then the four bytes of level 1's first plane just as they were in
    // memory.
    EXPECT_EQ(readFile(game.file("gamemaps.sod")).substr(0, 12), "TED5v1.0aaaa");
    EXPECT_EQ(folderEntries(game.path), (std::vector<std::string>{"gamemaps.sod", "maphead.sod"}));
    // Still in memory: the writer only reads what it is given.
    EXPECT_NE(levels[1].planes[0].data, nullptr);
}

TEST_F(MemorySet, ALevelThatCannotBeHadLeavesTheOldSet) {
    // Level 1 is handed over before level 2 fails, so the save stops with part of its output
    // already produced, and none of it may remain.
    const SaveOutcome outcome = writeMapSet({[](int level, int& code) -> const LevelRecord* {
                                                 if (level == 1) return &levels[1];
                                                 code = 8;
                                                 return nullptr;
                                             },
                                             nullptr, nullptr});
    EXPECT_EQ(outcome.failedStep, SaveStep::takeLevel);
    EXPECT_EQ(outcome.level, 2);
    EXPECT_EQ(outcome.dosCode, 8);
    EXPECT_FALSE(outcome.committed || outcome.commitLeft);
    EXPECT_EQ(saveFailureText(outcome, 0), "Error 008 reading level 2.");
    EXPECT_EQ(saveFailureText(outcome, 1), "Not saved; your edits are kept.");
    expectOld();
}

TEST_F(MemorySet, GameFilesKeepTheirPermissionsAndLinksTheirPlace) {
    // The map file is a link to a file elsewhere. Both have bits the usual
    // mask of a process takes away.
    fs::remove(game.file("gamemaps.sod"));
    writeFile(elsewhere.file("maps.bin"), oldMap);
    // chmod is not subject to the process mask, so the bits are certain to be set.
    chmod(elsewhere.file("maps.bin").c_str(), 0660);
    fs::create_symlink(elsewhere.file("maps.bin"), game.file("gamemaps.sod"));
    chmod(game.file("maphead.sod").c_str(), 0666);
    const SaveOutcome outcome = save();
    EXPECT_EQ(outcome.failedStep, SaveStep::none);
    // A rename onto the link's own name would replace the link with a plain file; the new map has
    // to land on the file it points to.
    EXPECT_TRUE(fs::is_symlink(game.file("gamemaps.sod")));
    EXPECT_EQ(fs::read_symlink(game.file("gamemaps.sod")), elsewhere.file("maps.bin"));
    EXPECT_EQ(readFile(elsewhere.file("maps.bin")).substr(0, 12), "TED5v1.0aaaa");
    const auto perms = [](const std::string& path) {
        return fs::status(path).permissions() & fs::perms::all;
    };
    EXPECT_EQ(perms(elsewhere.file("maps.bin")), static_cast<fs::perms>(0660));
    EXPECT_EQ(perms(game.file("maphead.sod")), static_cast<fs::perms>(0666));
    // No pending file may stay behind in the folder of the link's target either.
    EXPECT_EQ(folderEntries(elsewhere.path), std::vector<std::string>{"maps.bin"});
    EXPECT_EQ(folderEntries(game.path), (std::vector<std::string>{"gamemaps.sod", "maphead.sod"}));
}

TEST_F(MemorySet, PendingFilesBesideALinksTargetGoWhenNoRecordTakesThem) {
    fs::remove(game.file("gamemaps.sod"));
    writeFile(elsewhere.file("gamemaps.sod"), oldMap);
    fs::create_symlink(elsewhere.file("gamemaps.sod"), game.file("gamemaps.sod"));
    // Recovery has to follow the link to find this file, since the game folder itself holds no
    // leftovers.
    writeFile(elsewhere.file("GAMEMAPS.$$$"), "cut off");
    const CommitRecovery recovery = finishInterruptedSave();
    EXPECT_TRUE(recovery.discarded);
    EXPECT_EQ(folderEntries(elsewhere.path), std::vector<std::string>{"gamemaps.sod"});
    EXPECT_EQ(readFile(game.file("gamemaps.sod")), oldMap);
}

} // namespace
