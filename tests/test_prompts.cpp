// Tests of the prompts and help screens: typed key sequences and what the two
// prompts make of them, the screen they leave, the help summary with and
// without a level in the clipboard, the full help page and the heap reports.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/map_view.h"
#include "editor/memory_use.h"
#include "editor/prompts.h"
#include "editor/statistics.h"
#include "levelstore/clipboard.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/process.h"
#include "platform/script.h"
#include "support/harness.h"
#include "support/screen_text.h"

namespace {

// Text drawn exactly as the font draws it in that colour on black; rows below
// the screen are clipped.
void expectText(int x, int y, const std::string& text, int colour) {
    // An empty string from textMismatch means the text matches, so comparing with "" puts the
    // mismatch itself into the failure message.
    EXPECT_EQ(textMismatch(x, y, text, colour), "");
}

// The explicit length of 16 keeps the zero bytes inside the string; without it the name would end
// at the first one, after OLD. An Esc case can then show that all 16 bytes survive, though just
// OLD is drawn.
const std::string oldName = std::string("OLD\0stale\0\0\0\0\0\0\0", 16);

class Prompts : public ::testing::Test {
  protected:
    void SetUp() override {
        // Colour 8 marks what a prompt has not touched: a pixel that is still 8 was left alone,
        // one that is 0 was cleared.
        std::memset(screenPixels, 8, sizeof screenPixels);
        std::memset(&mapPlane, 0, sizeof mapPlane);
        std::memset(&objectPlane, 0, sizeof objectPlane);
        resetFilters();
        statsVisible = false;
        clipboardFull = false;
        currentLevel = 1;
        levels[1].name = oldName;
    }
    // Only installs the keys; the prompt or screen called afterwards consumes them, so each run
    // must come before the call it feeds.
    static void run(const std::string& script) { useInputScript(script.c_str()); }
};

// The second call must already give 'a': an extended key takes up one wait and leaves nothing
// behind it.
TEST_F(Prompts, WaitForKeyGivesZeroForAnExtendedKey) {
    run("key F1\nkey a\nkey Enter\n");
    EXPECT_EQ(waitForKey(), 0);
    EXPECT_EQ(waitForKey(), 'a');
    EXPECT_EQ(waitForKey(), 13);
}

TEST_F(Prompts, FileNameFollowsTheEightDotThreeRules) {
    const struct {
        const char* keys;
        const char* result;
    } cases[] = {
        {"key Enter", ""},
        {"text LEVEL12.FLR\nkey Enter", "LEVEL12.FLR"},
        {"text abc.d\nkey Enter", "abc.d"},
        {"text 12345678.123\nkey Enter", "12345678.123"},
        {"text .A\nkey Enter", "A"},
        {"text A.B.C\nkey Enter", "A.BC"},
        {"text ABCDEFGHI\nkey Enter", "ABCDEFGH"},
        {"text ABCDEFGHI.TXT\nkey Enter", "ABCDEFGH.TXT"},
        {"text A.BCDE\nkey Enter", "A.BCD"},
        {"text AB.\nkey Backspace\ntext C.D\nkey Enter", "ABC.D"},
        {"text ABCDEFGH.\nkey Backspace\nkey Backspace\ntext XY\nkey Enter", "ABCDEFGX"},
        {"text A.B\nkey Backspace\nkey Backspace\ntext .\nkey Enter", "A."},
        {"text A.\nkey Backspace\nkey Backspace\ntext .B\nkey Enter", "B"},
        {"key Backspace\ntext A\nkey Enter", "A"},
        {"text a\\:-_ b/*\nkey Enter", "ab"},
        {"key Up\nkey F1\nkey Alt+Z\ntext AB\nkey Enter", "AB"},
        {"text ABORT\nkey Enter", "ABORT"},
        {"text AB\nkey Esc", "ABORT"},
        {"key Esc", "ABORT"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.keys);
        // The last command of a case has no line end of its own, so it is added here.
        run(std::string(entry.keys) + "\n");
        EXPECT_EQ(promptFileName(), entry.result);
    }
}

TEST_F(Prompts, FileNamePromptScreen) {
    run("text ABC\nkey Backspace\nkey Enter\n");
    EXPECT_EQ(promptFileName(), "AB");
    EXPECT_EQ(pixelAt(0, 0), 3) << "frames in cyan";
    // This pixel was 8 after SetUp, so 0 here comes from the prompt's clearing.
    EXPECT_EQ(pixelAt(454, 454), 0) << "map area cleared";
    expectText(6, 6, "Enter filename:      (Press ESC to abort)", 15);
    // The typed text stays, the removed character and the cursor are erased.
    expectText(6, 16, "AB", 15);
    // Characters are 8 pixels wide and the text starts at x 6, so AB ends before x 22. The columns
    // from 22 to 37 are the places of the removed C and of the cursor that stood after it.
    for (int y = 16; y < 24; ++y)
        for (int x = 22; x < 38; ++x) ASSERT_EQ(pixelAt(x, y), 0) << x << "," << y;
}

// The seventeenth character is dropped, characters outside the set are skipped, and Backspace on
// an empty name does nothing. Enter at once stores an empty name, while Esc leaves the old one
// untouched.
TEST_F(Prompts, LevelNameTakesSixteenCharactersOfItsSet) {
    const struct {
        const char* keys;
        std::string name;
        const char* shown;
    } cases[] = {
        {"text Hello World\nkey Enter", "Hello World", "Hello World"},
        {"text ABCDEFGHIJKLMNOPQ\nkey Enter", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"key Enter", "", ""},
        {"text a-b._c!@#,\nkey Enter", "a-b._c", "a-b._c"},
        {"text AB\nkey Backspace\nkey Backspace\nkey Backspace\ntext C\nkey Enter", "C", "C"},
        {"key Left\nkey F10\ntext X\nkey Enter", "X", "X"},
        {"text New\nkey Esc", oldName, "OLD"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.keys);
        // Each case needs the old name and the colour 8 screen again, because the case before it
        // has changed both.
        SetUp();
        // The long idle gives the script a step to be in after the last key, while the prompt goes
        // on to redraw the map.
        run(std::string(entry.keys) + "\nidle 100000000\n");
        promptLevelName();
        EXPECT_EQ(levels[1].name, entry.name);
        // The name strip is cleared and the name redrawn; then the map.
        expectText(5, 458, entry.shown, 14);
        // The cleared strip ends between these two pixels: x 179 is black, x 180 keeps the colour
        // from SetUp.
        EXPECT_EQ(pixelAt(179, 467), 0);
        EXPECT_EQ(pixelAt(180, 467), 8);
        EXPECT_EQ(pixelAt(0, 0), 7) << "map redrawn in the normal view";
    }
}

// promptLevelName redraws the map before it returns, so its screen must be caught by a shot in the
// script, after the typing and before Enter.
TEST_F(Prompts, LevelNamePromptScreen) {
    TempFolder folder;
    std::string shot = folder.file("prompt.png");
    run("text Xy\nshot " + shot + "\nkey Enter\nidle 100000000\n");
    promptLevelName();
    std::vector<uint8_t> during = readScreenPng(shot);
    // Putting the shot back into screenPixels lets pixelAt and expectText check it like the live
    // screen.
    std::memcpy(screenPixels, during.data(), sizeof screenPixels);
    EXPECT_EQ(pixelAt(0, 0), 3);
    expectText(6, 6, "Enter level name (16 characters max)", 15);
    expectText(6, 21, "(Press ESC to abort)", 15);
    // The underscore is the cursor, one place after the typed text.
    expectText(6, 36, "Xy_", 15);
}

TEST_F(Prompts, HelpSummaryShowsExchangeAndTransferOnlyWithAFullClipboard) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "clipboard full" : "clipboard empty");
        clipboardFull = full;
        std::memset(screenPixels, 8, sizeof screenPixels);
        drawHelpSummary();
        expectText(468, 386, "A = Show All Objects", 15);
        expectText(468, 413, "S = Toggle Stats/Help", 13);
        expectText(468, 422, "M = Memorize Level", 14);
        // Colour 0 on black is invisible, so with an empty clipboard this expects a blank line in
        // the same place, and the lines below do not move up.
        expectText(468, 431, "E = Exchange Level", full ? 14 : 0);
        expectText(468, 440, "T = Transfer Level", full ? 14 : 0);
        expectText(468, 458, "W = Write floor file", 3);
        expectText(468, 467, "Q = Quit", 4);
        expectText(468, 476, "F1= Full Help", 4);
        EXPECT_EQ(pixelAt(639, 479), 0);
        // The pixel just left of the text keeps its old colour, so the summary does not spill over
        // to the left.
        EXPECT_EQ(pixelAt(467, 386), 8);
    }
}

TEST_F(Prompts, FullHelpWaitsForAKeyAndRedrawsTheMap) {
    TempFolder folder;
    std::string shot = folder.file("help.png");
    run("shot " + shot + "\nkey x\nkey y\nidle 100000000\n");
    showFullHelp();
    // The script holds two keys: x closes the help, and y must still be there to read.
    EXPECT_EQ(readKey(), 'y') << "exactly one key is read";
    // Must be checked before the shot is copied over the screen below, which would replace the
    // redrawn map.
    EXPECT_EQ(pixelAt(0, 0), 7);
    std::vector<uint8_t> during = readScreenPng(shot);
    std::memcpy(screenPixels, during.data(), sizeof screenPixels);
    EXPECT_EQ(pixelAt(0, 0), 3);
    expectText(6, 6, "         *******  TILVANE  VERSION  1.1  *******", 12);
    expectText(6, 24, "1 - Level 1 Guards only", 2);
    expectText(6, 168, "Z - \"ZAP\" - fill room with current left button floorcode", 9);
    expectText(6, 408, "                 to the type assigned to selected button", 15);
    expectText(6, 446, "              (hit any key to continue)", 7);
}

// Twenty reports fill a column, 15 pixels apart, with columns 150 apart: report 59 has 58 before
// it, two full columns and 18 rows, so x is 6 + 2 * 150 = 306 and y is 6 + 18 * 15 = 276. Report
// 99 leaves this pattern and starts again at the top left.
TEST_F(Prompts, HeapReportsFillColumnsAndWaitAtTheEnd) {
    const struct {
        uint16_t n;
        int x, y;
        bool clears, waits;
    } cases[] = {
        {1, 6, 6, true, false},      {2, 6, 21, false, false},   {20, 6, 291, false, false},
        {21, 156, 6, false, true},   {41, 306, 6, false, false}, {59, 306, 276, false, false},
        {60, 306, 291, false, true}, {99, 6, 6, true, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE("report " + std::to_string(entry.n));
        // Most of these reports do not clear the screen, and expectText wants black behind the
        // text, so the screen starts black.
        std::memset(screenPixels, 0, sizeof screenPixels);
        setFillStyle(1, 8);
        // A patch away from the text, which disappears only if the report clears the map area.
        fillBar(440, 440, 454, 454);
        run("key x\nidle 100000000\n");
        showHeapReport(entry.n);
        EXPECT_EQ(pixelAt(0, 0), 12);
        EXPECT_EQ(pixelAt(450, 450), entry.clears ? 0 : 8);
        // One key is scripted. A report that waits has consumed it; otherwise it is still pending.
        EXPECT_EQ(keyPressed(), !entry.waits);
        expectText(entry.x, entry.y, "Heap: ", 15);
        if (entry.waits) expectText(136, 446, "(hit any key to continue)", 15);
    }
}

// The report counts down from the budget by what is held: the fixed planes
// always, then every block in memory, whichever level it belongs to.
TEST_F(Prompts, HeapReportIsTheBudgetLessWhatTheEditorHolds) {
    levelCount = 3;
    const uint32_t planes = 4 * sizeof(Plane);
    auto giveBlocks = [](int level, uint16_t length) {
        // A level has three blocks, so a length of 1000 adds 3000 bytes and a length of 20 adds
        // 60.
        for (PlaneBlock& block : levels[level].planes) {
            block.length = length;
            block.data = allocateBlock(length);
        }
    };
    // Draws report 2, which neither clears nor waits, and returns the text it should show. As an
    // argument of expectText it runs before the comparison, so the screen is fresh when it is
    // read.
    auto report = [] {
        std::memset(screenPixels, 0, sizeof screenPixels);
        run("idle 100000000\n");
        showHeapReport(2);
        return "Heap: " + std::to_string(heapBytesFree()) + " ";
    };
    EXPECT_EQ(editorBytesHeld(), planes);
    EXPECT_EQ(heapBytesFree(), heapBudget - planes);
    expectText(6, 21, report(), 15); // the trailing blank: nothing follows the figure
    giveBlocks(2, 1000);             // the loaded level
    EXPECT_EQ(heapBytesFree(), heapBudget - planes - 3000);
    expectText(6, 21, report(), 15);
    giveBlocks(3, 20); // a level whose swap file could not be made
    levels[3].heldInMemory = true;
    EXPECT_EQ(heapBytesFree(), heapBudget - planes - 3060);
    for (int level : {2, 3}) {
        // SetUp does not release blocks, so they are given back here; the figure must then return
        // to where it began.
        releaseLevelBlocks(level);
        levels[level].heldInMemory = false;
    }
    EXPECT_EQ(heapBytesFree(), heapBudget - planes);
}

} // namespace
