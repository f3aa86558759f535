// The swap space: the drive prompt's swap folder, levels parked in and taken
// back from their swap files, a swap file that cannot be made, and the purge.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "editor/editor.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/process.h"
#include "platform/script.h"
#include "support/harness.h"

namespace {

// Runs the swap space against a temporary folder that stands in for drive C. SetUp answers the
// real drive prompt, so each test starts with an empty swap folder and with swapDir set. A typical
// test fills a level's three plane blocks with giveBlocks, notes them with blocksOf, parks them
// with writeSwapFile and compares what comes back. The levels are global and outlive the fixture,
// so a test that ends with blocks in memory has to release them.
struct SwapSpace : ::testing::Test {
    TempFolder drive;
    void SetUp() override {
        // Must be set before the prompt runs, because the prompt makes the swap folder on whatever
        // C: maps to.
        setenv("TILVANE_DRIVE_C", drive.path.c_str(), 1);
        useInputScript("key 7\nkey C\n");
        testing::internal::CaptureStdout();
        promptSwapDrive();
        testing::internal::GetCapturedStdout();
        levelCount = 3;
    }
    std::string swapFolder() const { return drive.file("virodor.dir"); }

    void giveBlocks(int level, const std::string& seed) {
        for (int k = 0; k < 3; ++k) {
            // Every block gets its own length and text, so swapped or wrongly split planes show
            // up: seed "x" gives "x0", "x1bbbbb" and "x2cccccccccc", which is 2, 7 and 12 bytes.
            std::string bytes = seed + char('0' + k) + std::string(k * 5, char('a' + k));
            PlaneBlock& block = levels[level].planes[k];
            block.length = static_cast<uint16_t>(bytes.size());
            block.data = allocateBlock(bytes.size());
            std::copy(bytes.begin(), bytes.end(), block.data);
        }
    }
    // Call this only while the blocks are in memory; a parked level's data pointers are null.
    std::string blocksOf(int level) {
        std::string all;
        for (const PlaneBlock& block : levels[level].planes)
            all.append(reinterpret_cast<const char*>(block.data), block.length);
        return all;
    }
};

TEST_F(SwapSpace, PromptKeepsTheLetterAsTyped) {
    EXPECT_EQ(swapDir, "C:\\virodor.dir");
    EXPECT_TRUE(std::filesystem::is_directory(swapFolder()));
}

TEST_F(SwapSpace, TheSwapFolderIsItsOwnersWithItsRecordBeside) {
    namespace fs = std::filesystem;
    // The mask drops the set-id and sticky bits, leaving 0700 to compare. The next check uses
    // symlink_status, so a link in the record's place would fail.
    EXPECT_EQ(fs::status(swapFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
    // The record lies beside the folder, not in it.
    EXPECT_EQ(fs::symlink_status(drive.file("virodor.own")).type(), fs::file_type::regular);
    EXPECT_TRUE(folderEntries(swapFolder()).empty());
    testing::internal::CaptureStdout();
    purgeSwapSpace(true);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(folderEntries(drive.path).empty());
}

TEST_F(SwapSpace, ParkedLevelsComeBackWhole) {
    giveBlocks(2, "level two ");
    const std::string expected = blocksOf(2);
    writeSwapFile(2);
    // The file is the three blocks back to back with no header, here 11 + 16 + 21 = 48 bytes, so
    // the lengths needed to split it again must stay in the level record.
    EXPECT_EQ(readFile(swapFolder() + "/SWAPFILE.L2"), expected);
    for (const PlaneBlock& block : levels[2].planes) EXPECT_EQ(block.data, nullptr);
    ASSERT_TRUE(readSwapFile(2));
    EXPECT_EQ(blocksOf(2), expected);
    // A successful read uses the swap file up.
    EXPECT_FALSE(fileExists(swapFolder() + "/SWAPFILE.L2"));
    releaseLevelBlocks(2);
}

TEST_F(SwapSpace, ALevelWhoseSwapFileCannotBeMadeStaysInMemory) {
    giveBlocks(1, "only copy ");
    const std::string expected = blocksOf(1);
    // A file where the swap folder was: nothing can be made in it.
    std::filesystem::remove(swapFolder());
    writeFile(swapFolder(), "in the way");
    writeSwapFile(1);
    EXPECT_TRUE(levels[1].heldInMemory);
    // Succeeds with no file at all, since the blocks never left memory, and clears the flag.
    ASSERT_TRUE(readSwapFile(1));
    EXPECT_EQ(blocksOf(1), expected);
    EXPECT_FALSE(levels[1].heldInMemory);
    releaseLevelBlocks(1);
}

TEST_F(SwapSpace, AGoneSwapFolderIsMadeAgainAtTheNextStore) {
    giveBlocks(1, "parked ");
    const std::string expected = blocksOf(1);
    // Plain remove is enough here, as nothing has been parked and the folder is empty.
    std::filesystem::remove(swapFolder());
    writeSwapFile(1);
    EXPECT_FALSE(levels[1].heldInMemory);
    EXPECT_EQ(readFile(swapFolder() + "/SWAPFILE.L1"), expected);
    ASSERT_TRUE(readSwapFile(1));
    releaseLevelBlocks(1);
}

// An edited level keeps its blocks in memory from its next store until the
// set is saved: its swap file gone or changed, the blocks come from there.
TEST_F(SwapSpace, AnEditedLevelsLostSwapFileComesBackFromMemory) {
    const uint32_t before = levelStoreBytesHeld();
    giveBlocks(2, "edited ");
    const std::string expected = blocksOf(2);
    markLevelEdited(2);
    keepEditCopy(2);
    writeSwapFile(2);
    EXPECT_TRUE(levelHasEditCopy(2));
    // Parking frees the working blocks, so only the edit copy still counts: 8 + 13 + 18 = 39
    // bytes.
    EXPECT_EQ(levelStoreBytesHeld(), before + expected.size());
    // The "changed" file keeps the right size, so a check of length alone would not notice it.
    for (const char* damage : {"gone", "changed"}) {
        SCOPED_TRACE(damage);
        if (std::string(damage) == "gone")
            std::filesystem::remove(swapFolder() + "/SWAPFILE.L2");
        else
            writeFile(swapFolder() + "/SWAPFILE.L2", std::string(expected.size(), 'x'));
        EXPECT_FALSE(readSwapFile(2));
        ASSERT_TRUE(restoreLostLevel(2));
        EXPECT_EQ(blocksOf(2), expected);
        // Parks the level again, so the next round, and the removal after the loop, have a swap
        // file to damage.
        writeSwapFile(2);
    }
    int code = 0;
    std::filesystem::remove(swapFolder() + "/SWAPFILE.L2");
    // Here the copy must step in within takeParkedLevel itself, without a call to
    // restoreLostLevel.
    const LevelRecord* taken = takeParkedLevel(2, code, nullptr);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(blocksOf(2), expected);
    returnParkedLevel(2);
    // A save: the copy goes, and the level counts as edited no more.
    forgetSavedEdits(0);
    EXPECT_FALSE(levelHasEditCopy(2));
    EXPECT_FALSE(levels[2].editedSinceSave);
    releaseLevelBlocks(2);
    levels[2].heldInMemory = false;
    EXPECT_EQ(levelStoreBytesHeld(), before);
}

TEST_F(SwapSpace, ASaveKeepsTheCopyOfALevelWhoseEditsItLacked) {
    giveBlocks(3, "kept ");
    markLevelEdited(3);
    keepEditCopy(3);
    // The argument names the level whose edits the save lacked; 0 names none, as levels count from
    // 1.
    forgetSavedEdits(3);
    EXPECT_TRUE(levelHasEditCopy(3));
    EXPECT_TRUE(levels[3].editedSinceSave);
    forgetSavedEdits(0);
    releaseLevelBlocks(3);
}

TEST_F(SwapSpace, APurgeThatFindsTheFolderGoneIsNoError) {
    giveBlocks(1, "x");
    writeSwapFile(1);
    std::filesystem::remove_all(swapFolder());
    testing::internal::CaptureStdout();
    purgeSwapSpace(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Purging swap space ...");
    EXPECT_TRUE(folderEntries(drive.path).empty());
}

TEST_F(SwapSpace, APurgeLeavesFilesItDidNotMakeAndSaysSo) {
    giveBlocks(1, "x");
    writeSwapFile(1);
    writeFile(swapFolder() + "/notes.txt", "mine");
    testing::internal::CaptureStdout();
    purgeSwapSpace(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Purging swap space ...\nLeft C:\\virodor.dir (" + swapFolder() +
                  "): it holds files Tilvane did not make.\n");
    // The purge still deletes its own SWAPFILE.L1; only the foreign file keeps the folder in
    // place.
    EXPECT_EQ(folderEntries(swapFolder()), std::vector<std::string>{"notes.txt"});
}

TEST_F(SwapSpace, AMissingSwapFileReadsNothing) {
    // Clears the screen first, so that pixels of colour 15 counted below can only come from the
    // message.
    setFillStyle(1, 0);
    fillBar(0, 0, 639, 479);
    setColour(15);
    levels[3].planes[0].length = 10;
    EXPECT_FALSE(readSwapFile(3));
    EXPECT_EQ(levels[3].planes[0].data, nullptr);
    // "Error writing floor file." is drawn at (6, 56).
    int lit = 0;
    // The message has 25 characters of 8 by 8 pixels, so the scan covers x 6 to 205 and y 56 to
    // 63.
    for (int y = 56; y < 64; ++y)
        for (int x = 6; x < 6 + 8 * 25; ++x) lit += pixelAt(x, y) == 15;
    EXPECT_GT(lit, 0);
}

TEST_F(SwapSpace, PurgeWithoutSaveDeletesWhatIsLeftAndTheFolder) {
    for (int level = 1; level <= 3; ++level) {
        giveBlocks(level, "x");
        writeSwapFile(level);
    }
    testing::internal::CaptureStdout();
    purgeSwapSpace(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Purging swap space ...");
    EXPECT_FALSE(fileExists(swapFolder()));
}

TEST_F(SwapSpace, PurgeAfterSaveOnlyRemovesTheFolder) {
    testing::internal::CaptureStdout();
    // With true the purge prints nothing, unlike the call with false above.
    purgeSwapSpace(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(fileExists(swapFolder()));
}

} // namespace
