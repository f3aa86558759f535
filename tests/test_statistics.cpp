// Tests of the statistics panel: the counts of every line, the light red
// limits, the yellow category lines and the panel left alone while hidden.

#include <gtest/gtest.h>

#include "support/screen_text.h"

#include <cstring>
#include <string>

#include "editor/map_view.h"
#include "editor/statistics.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/script.h"

namespace {

constexpr int lineY[9] = {386, 395, 404, 417, 426, 435, 444, 457, 466};

// The line's text, exactly as the font draws it in that colour on black.
void expectLine(int line, const std::string& text, int colour) {
    SCOPED_TRACE("line " + std::to_string(line + 1));
    // A wrong length leaves only this helper, so the test goes on to its next line. The 20
    // characters are a count of 4 and a label of 16.
    ASSERT_EQ(text.size(), 20u);
    EXPECT_EQ(textMismatch(468, lineY[line], text, colour), "");
}

class Statistics : public ::testing::Test {
  protected:
    void SetUp() override {
        useInputScript("idle 100000000\n");
        // Colour 8 is not used by the expected texts or the cleared panel, so it marks pixels that
        // were left alone.
        std::memset(screenPixels, 8, sizeof screenPixels);
        std::memset(&mapPlane, 0, sizeof mapPlane);
        std::memset(&objectPlane, 0, sizeof objectPlane);
        resetFilters();
        statsVisible = true;
        nextObject = nextMap = 0;
    }
    // Puts `count` codes on cells of their plane not used yet.
    void addObjects(uint16_t code, int count) {
        // Cell 70 is cells[1][6]. Nothing stops at the end of the plane, so the counts put on one
        // plane may add up to 4096 at most.
        for (; count > 0; --count, ++nextObject)
            objectPlane.cells[nextObject / 64][nextObject % 64] = code;
    }
    void addMapCodes(uint16_t code, int count) {
        for (; count > 0; --count, ++nextMap) mapPlane.cells[nextMap / 64][nextMap % 64] = code;
    }
    // Map codes and objects advance separately, which lets 4096 of each fit in one case.
    int nextObject = 0, nextMap = 0;
};

TEST_F(Statistics, LimitsTurnLightRedFromTheirThreshold) {
    // Each limit is tried just below and exactly on it: 399 and 400, 149 and 150, 64 and 65. The
    // last case fills both planes, so the counts use all four digits.
    const struct {
        int statics, guards, doors;
        const char *staticLine, *guardLine, *doorLine;
        int colours[3];
    } cases[] = {
        {399,
         149,
         64,
         " 399  Static Objects",
         " 149  Total Guards  ",
         "  64  Doors         ",
         {15, 15, 15}},
        {400,
         150,
         65,
         " 400  Static Objects",
         " 150  Total Guards  ",
         "  65  Doors         ",
         {12, 12, 12}},
        {0,
         0,
         5,
         "   0  Static Objects",
         "   0  Total Guards  ",
         "   5  Doors         ",
         {15, 15, 15}},
        {4096,
         0,
         4096,
         "4096  Static Objects",
         "   0  Total Guards  ",
         "4096  Doors         ",
         {12, 15, 12}},
    };
    for (const auto& entry : cases) {
        // The fixture is set up only once per test; without this call the codes and cell counters
        // of the previous case would carry over.
        SetUp();
        addObjects(23, entry.statics);
        addObjects(108, entry.guards);
        addMapCodes(90, entry.doors);
        drawStatistics();
        expectLine(0, entry.staticLine, entry.colours[0]);
        expectLine(1, entry.guardLine, entry.colours[1]);
        expectLine(2, entry.doorLine, entry.colours[2]);
    }
}

// One code can count on several lines. The total of 6 guards comes from 108, 125, 144, 256, 259
// and 106, of which 125 and 106 also make up the 2 super guards.
TEST_F(Statistics, EachCodeCountsOnItsLines) {
    addObjects(108, 1); // Level 1
    addObjects(125, 1); // super guard only
    addObjects(144, 1); // Level 3
    addObjects(256, 1); // Level 4 up to 259
    addObjects(259, 1);
    addObjects(260, 1); // on no line
    addObjects(106, 1); // super guard
    addObjects(56, 1);  // one-up: a static object and treasure
    addObjects(74, 1);  // static object
    addObjects(75, 1);  // nothing
    addObjects(98, 2);  // secret doors
    addMapCodes(100, 1);
    addMapCodes(101, 1);
    addMapCodes(96, 1); // no door
    // Just below 90, the door code used in the limits test, so it must not count.
    addMapCodes(89, 1);
    drawStatistics();
    expectLine(0, "   2  Static Objects", 15);
    expectLine(1, "   6  Total Guards  ", 15);
    expectLine(2, "   2  Doors         ", 15);
    expectLine(3, "   1  Level 1 Guards", 7);
    expectLine(4, "   1  Level 3 Guards", 7);
    expectLine(5, "   2  Level 4 Guards", 7);
    expectLine(6, "   2  Super   Guards", 7);
    expectLine(7, "   2  Secret Doors  ", 7);
    expectLine(8, "   1  $$$ / One-ups ", 7);
}

TEST_F(Statistics, ShownCategoriesAreYellow) {
    const struct {
        char key;
        int colours[6]; // lines 4 to 9
    } cases[] = {
        {'1', {14, 7, 7, 7, 7, 7}},  {'2', {7, 7, 7, 7, 7, 14}},    {'3', {7, 14, 7, 7, 7, 7}},
        {'4', {7, 7, 14, 7, 7, 7}},  {'5', {7, 7, 7, 14, 7, 7}},    {'6', {7, 7, 7, 7, 7, 7}},
        {'#', {14, 14, 7, 7, 7, 7}}, {'%', {14, 14, 14, 14, 7, 7}},
    };
    const char* labels[6] = {"  Level 1 Guards", "  Level 3 Guards", "  Level 4 Guards",
                             "  Super   Guards", "  Secret Doors  ", "  $$$ / One-ups "};
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string("key ") + entry.key);
        selectCategories(entry.key); // redraws the map, which draws the panel
        for (int i = 0; i < 6; ++i)
            expectLine(3 + i, std::string("   0") + labels[i], entry.colours[i]);
    }
}

TEST_F(Statistics, PanelIsClearedFirstAndUntouchedWhileHidden) {
    drawStatistics();
    EXPECT_EQ(pixelAt(468, 386 + 8), 0);
    EXPECT_EQ(pixelAt(639, 479), 0);
    // One pixel left of the panel, which the clearing must not reach.
    EXPECT_EQ(pixelAt(467, 400), 8);

    statsVisible = false;
    std::memset(screenPixels, 8, sizeof screenPixels);
    // Taken after the refill, so a difference could only come from drawStatistics.
    uint32_t before = screenGeneration;
    drawStatistics();
    EXPECT_EQ(screenGeneration, before);
    EXPECT_EQ(pixelAt(639, 479), 8);
}

} // namespace
