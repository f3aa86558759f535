// Tests of the legend: the rows drawn, paging up and down, switching between
// the map and the object list, the button-value display, and the row
// highlight and pick with each button.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/editor.h"
#include "editor/legend.h"
#include "gamedata/element_tables.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/script.h"
#include "support/harness.h"
#include "support/screen_text.h"

namespace {

// Code 0 is white; every other code a colour 1..14 of its own modulo 14.
int glyphColour(uint16_t code) {
    // The remainder keeps the result within 1 to 14, so white (15) stands for code 0 alone. Codes
    // 14 apart share a colour: 200 % 14 is 4, which gives colour 5, the same as code 4.
    return code == 0 ? 15 : code % 14 + 1;
}

std::string solidGlyph(uint16_t code) {
    // glyphColour stays between 1 and 15, so the index lies inside the 16 digits. Code 200 gives
    // the glyph "5010".
    return std::string(1, "0123456789abcdef"[glyphColour(code)]) + "010";
}

int rowGlyphColour(int row) {
    // One pixel identifies the glyph, because each test glyph is drawn in a single colour. Rows
    // are 14 pixels apart, so row 24 is sampled at y 342.
    return pixelAt(468, 14 * row + 6);
}

// Text drawn exactly as the font draws it in that colour on black.
void expectText(int x, int y, const std::string& text, int colour) {
    // The helper returns an empty string on a match, so on a failure gtest prints its description
    // of the difference.
    EXPECT_EQ(textMismatch(x, y, text, colour), "");
}

class Legend : public ::testing::Test {
  protected:
    // Everything a test may change is set again here, because the tables, lists, screen and values
    // are globals. PickAssignsTheRowToTheButtonPressed also calls this between its cases.
    void SetUp() override {
        useInputScript("idle 100000000\n");
        // Colour 8 marks pixels that nothing has drawn on. Cleared areas turn to 0, so the tests
        // can tell erased from untouched.
        std::memset(screenPixels, 8, sizeof screenPixels);
        for (int code = 0; code < elementCodeCount; ++code) {
            auto c = static_cast<uint16_t>(code);
            // Both tables get the same glyph for a code, so a glyph colour tells the code but not
            // the table. The "map" and "obj" name prefixes tell the table.
            mapElements.glyphs[code] = objectElements.glyphs[code] = solidGlyph(c);
            mapElements.names[code] = "map " + std::to_string(code);
            objectElements.names[code] = "obj " + std::to_string(code);
            mapLegend[code] = objectLegend[code] = 0;
        }
        // The lists hold codes in an order of their own: map entry i is code
        // i + 1 (0 for the last of 301), object entry i is code 200 - i.
        setListLengths(100, 100);
        legendMode = LegendMode::map;
        legendTop = 0;
        activeButton = MouseButton::left;
        leftMapValue = rightMapValue = leftObjectValue = rightObjectValue = 0;
    }
    // The pointer where the command loop's last poll left it, over the legend.
    static void pollLeftPointerAt(int y, uint16_t buttons = 0) {
        // x 500 lies inside the rows. The polled state and the separate mouseX and mouseY are set
        // together so that they agree when pickFromLegend starts.
        mouse = {buttons, 500, static_cast<int16_t>(y)};
        mouseX = 500;
        mouseY = static_cast<int16_t>(y);
    }
    static void setListLengths(int16_t mapLast, int16_t objectLast) {
        // The arguments are the index of the last entry, not a count: 100 means 101 entries and -1
        // means an empty list. Entries past the end are set to 0, which is what the rows there
        // must show.
        for (int i = 0; i < elementCodeCount; ++i) {
            mapLegend[i] = i <= mapLast ? static_cast<uint16_t>((i + 1) % elementCodeCount) : 0;
            objectLegend[i] = i <= objectLast ? static_cast<uint16_t>(200 - i) : 0;
        }
        mapLegendLast = mapLast;
        objectLegendLast = objectLast;
    }
};

TEST_F(Legend, PagingStopsAtBothEnds) {
    // A page is 25 rows, and the top may not pass last - 24. With last 100, paging down from 75
    // stops at 76 instead of 100; with last 25 it stops at 1, and with last 24 or less it stays at
    // 0. Paging up stops at 0, so 30 goes to 5.
    const struct {
        bool down;
        int16_t last, from, to;
    } cases[] = {
        {true, 100, 0, 25},  {true, 100, 25, 50},   {true, 100, 50, 75}, {true, 100, 75, 76},
        {true, 100, 76, 76}, {true, 25, 0, 1},      {true, 24, 0, 0},    {true, 5, 0, 0},
        {true, -1, 0, 0},    {true, 300, 276, 276}, {false, 100, 0, 0},  {false, 100, 76, 51},
        {false, 100, 30, 5}, {false, 100, 25, 0},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.down ? "down" : "up") + " from " +
                     std::to_string(entry.from) + " with last " + std::to_string(entry.last));
        // The object list gets a single entry, so a limit taken from the wrong list would hold the
        // top at 0.
        setListLengths(entry.last, 0);
        legendTop = entry.from;
        // Painting over the old rows shows that a call redraws even where the top does not move:
        // with last 24 the first row must turn to colour 2, the colour of code 1.
        std::memset(screenPixels, 8, sizeof screenPixels);
        if (entry.down)
            scrollLegendDown();
        else
            scrollLegendUp();
        EXPECT_EQ(legendTop, entry.to);
        EXPECT_EQ(rowGlyphColour(0), glyphColour(mapLegend[entry.to]));
        // The largest index used here is 276 + 24 = 300, the last of the 301 entries.
        EXPECT_EQ(rowGlyphColour(24), glyphColour(mapLegend[entry.to + 24]));
    }
}

TEST_F(Legend, PagingUsesTheObjectListInObjectMode) {
    legendMode = LegendMode::object;
    // The object list allows a top of 30 - 24 = 6, while the map list would allow the full page to
    // 25. The result therefore shows which length was used.
    setListLengths(100, 30);
    scrollLegendDown();
    EXPECT_EQ(legendTop, 6);
    EXPECT_EQ(rowGlyphColour(0), glyphColour(200 - 6));
}

TEST_F(Legend, RowsShowGlyphAndNameAndCodeZeroPastTheEnd) {
    setListLengths(2, 0);
    // Drawing may hide the pointer, but the count must be back where it was, or the pointer would
    // stay hidden or show too early.
    int hides = mouseHideCount();
    drawLegend(0, 25);
    EXPECT_EQ(mouseHideCount(), hides);
    for (int row = 0; row < 25; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        uint16_t code = row <= 2 ? static_cast<uint16_t>(row + 1) : 0;
        EXPECT_EQ(rowGlyphColour(row), glyphColour(code));
        expectText(482, 14 * row + 6, "map " + std::to_string(code), 15);
    }
    // The list area is cleared, the frame around it is not.
    EXPECT_EQ(pixelAt(634, 350), 0);
    EXPECT_EQ(pixelAt(635, 350), 8);
    EXPECT_EQ(pixelAt(467, 3), 8);
}

TEST_F(Legend, ButtonValueShowsTheValueOfModeAndButton) {
    // Four different values, so that a label paired with the wrong variable shows up in both the
    // glyph colour and the name.
    leftMapValue = 11;
    rightMapValue = 12;
    leftObjectValue = 13;
    rightObjectValue = 14;
    const struct {
        LegendMode mode;
        MouseButton button;
        const char* label;
        uint16_t value;
        const char* name;
    } cases[] = {
        {LegendMode::map, MouseButton::left, "LM", 11, "map 11"},
        {LegendMode::map, MouseButton::right, "RM", 12, "map 12"},
        {LegendMode::object, MouseButton::left, "LO", 13, "obj 13"},
        {LegendMode::object, MouseButton::right, "RO", 14, "obj 14"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.label);
        legendMode = entry.mode;
        activeButton = entry.button;
        std::memset(screenPixels, 8, sizeof screenPixels);
        showButtonValue();
        expectText(6, 468, entry.label, 12);
        EXPECT_EQ(pixelAt(27, 468), glyphColour(entry.value));
        EXPECT_EQ(pixelAt(33, 474), glyphColour(entry.value));
        expectText(41, 468, entry.name, 15);
        // The display clears its strip from x 0 to at least 200 and down to y 479, and column 201
        // must keep the fill colour.
        EXPECT_EQ(pixelAt(0, 468), 0);
        EXPECT_EQ(pixelAt(200, 479), 0);
        EXPECT_EQ(pixelAt(201, 468), 8);
    }
}

TEST_F(Legend, ValuesBeyondTheTablesShowTheDefaults) {
    // The value is signed but codes are unsigned, so -1 becomes 65535, which lies beyond the 301
    // table entries. The glyph falls back to white and the name to the code in hexadecimal.
    leftMapValue = -1; // 65535 as a code
    showButtonValue();
    EXPECT_EQ(pixelAt(27, 468), 15);
    expectText(41, 468, "unknown FFFF", 15);
}

TEST_F(Legend, SwitchingListsStartsAtTheFirstEntry) {
    useInputScript("mouse 480 360 1\nidle 3\nmouse 480 360 0\nidle 100000000\n");
    legendTop = 50;
    // The script reports only 1 and 0, so a 9 that has turned into 0 shows that the switch polled
    // until the release.
    mouse.buttons = 9;
    showObjectLegend();
    EXPECT_EQ(mouse.buttons, 0) << "waits for the buttons to be released";
    EXPECT_EQ(legendMode, LegendMode::object);
    EXPECT_EQ(legendTop, 0);
    EXPECT_EQ(rowGlyphColour(0), glyphColour(200));
    expectText(6, 468, "LO", 12);

    // The second switch starts from a paged list and the right button. The label "RM" shows that
    // switching changes the mode but keeps the active button.
    legendTop = 50;
    activeButton = MouseButton::right;
    showMapLegend();
    EXPECT_EQ(legendMode, LegendMode::map);
    EXPECT_EQ(legendTop, 0);
    EXPECT_EQ(rowGlyphColour(0), glyphColour(1));
    expectText(6, 468, "RM", 12);
}

int rowY(int row) {
    // The middle of a row: row r covers y 14r + 2 to 14r + 15. Row 3 spans 44 to 57 and gives 51,
    // and row 10 gives 149, the numbers written out in later scripts.
    return 14 * row + 2 + 7;
}

TEST_F(Legend, PickAssignsTheRowToTheButtonPressed) {
    // The left value is chosen only when the buttons are exactly 1. Every other combination
    // tested, including 3 and 5 where the left bit is set too, goes to the right.
    const struct {
        LegendMode mode;
        int buttons;
        MouseButton expected;
    } cases[] = {
        {LegendMode::map, 1, MouseButton::left},     {LegendMode::map, 2, MouseButton::right},
        {LegendMode::map, 3, MouseButton::right},    {LegendMode::map, 4, MouseButton::right},
        {LegendMode::object, 1, MouseButton::left},  {LegendMode::object, 2, MouseButton::right},
        {LegendMode::object, 3, MouseButton::right}, {LegendMode::object, 5, MouseButton::right},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE("buttons " + std::to_string(entry.buttons));
        // The cases share one test body, so the values picked by the previous case have to be
        // cleared by hand.
        SetUp();
        legendMode = entry.mode;
        legendTop = 25;
        // Starting from the opposite button makes the check of activeButton prove a change.
        activeButton = entry.expected == MouseButton::left ? MouseButton::right : MouseButton::left;
        // The press is on row 3 and the release on row 10, so a pick taken from the release
        // position would give another code.
        std::string script = "mouse 500 " + std::to_string(rowY(3)) + " " +
                             std::to_string(entry.buttons) + "\nmouse 500 " +
                             std::to_string(rowY(10)) + " 0\n";
        useInputScript(script.c_str());
        pollLeftPointerAt(rowY(3));
        int hides = mouseHideCount();
        pickFromLegend();
        EXPECT_EQ(mouseHideCount(), hides);
        // With the top at 25, row 3 is entry 28: code 29 in the map list, 200 - 28 = 172 in the
        // object list.
        int16_t code =
            static_cast<int16_t>(entry.mode == LegendMode::map ? mapLegend[28] : objectLegend[28]);
        bool left = entry.expected == MouseButton::left;
        int16_t* values[4] = {&leftMapValue, &rightMapValue, &leftObjectValue, &rightObjectValue};
        // Index into values: 0 or 1 for the map pair, 2 or 3 for the object pair, left before
        // right. The three values not chosen must still be 0.
        int chosen = (entry.mode == LegendMode::map ? 0 : 2) + (left ? 0 : 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(*values[i], i == chosen ? code : 0) << "value " << i;
        EXPECT_EQ(activeButton, entry.expected);
        EXPECT_EQ(pixelAt(27, 468), glyphColour(static_cast<uint16_t>(code)));
    }
}

// A click the command loop has already taken (its press polled, its release
// next in the queue) still picks the row.
TEST_F(Legend, APressTheCommandLoopPolledPicks) {
    std::string script = "mouse 500 " + std::to_string(rowY(3)) + " 0\nmouse 500 " +
                         std::to_string(rowY(10)) + " 0\n";
    useInputScript(script.c_str());
    // The press exists only in this polled state, as both script lines report no buttons. Without
    // looking at the state it is given, pickFromLegend would pick nothing.
    pollLeftPointerAt(rowY(3), 1);
    pickFromLegend();
    EXPECT_EQ(leftMapValue, mapLegend[3]);
}

TEST_F(Legend, HighlightShowsWhileThePointerRestsAndIsErasedAfter) {
    TempFolder folder;
    std::string shot = folder.file("shot.png");
    std::string script = "mouse 500 " + std::to_string(rowY(3)) + " 0\nshot " + shot +
                         "\nidle 5\nmouse 500 " + std::to_string(rowY(4)) + " 0\n";
    useInputScript(script.c_str());
    pollLeftPointerAt(rowY(3));
    pickFromLegend();
    std::vector<uint8_t> during = readScreenPng(shot);
    // The picture is read as one byte per pixel, in rows of 640, and at() throws if it is smaller
    // than expected.
    auto duringAt = [&](int x, int y) { return during.at(static_cast<size_t>(y) * 640 + x); };
    // The outline of row 3 runs along y 45 and 56 between x 465 and 636. Erasing paints it black:
    // the fill was 8 before the call, yet these pixels are 0 afterwards.
    for (int x : {465, 550, 636}) {
        EXPECT_EQ(duringAt(x, 14 * 3 + 3), 15);
        EXPECT_EQ(duringAt(x, 14 * 3 + 14), 15);
        EXPECT_EQ(pixelAt(x, 14 * 3 + 3), 0);
        EXPECT_EQ(pixelAt(x, 14 * 3 + 14), 0);
    }
    EXPECT_EQ(duringAt(465, 14 * 3 + 8), 15);
    EXPECT_EQ(duringAt(636, 14 * 3 + 8), 15);
    EXPECT_EQ(duringAt(465, 14 * 4 + 3), 8) << "only the row under the pointer";
    EXPECT_EQ(leftMapValue, 0) << "no button, no pick";
}

TEST_F(Legend, PickEndsOnAKeyOrWhenThePointerLeaves) {
    // The pointer rests on row 3 without a button, so the key is what ends the call. It may be
    // looked at but not taken from the queue.
    useInputScript("mouse 500 51 0\nkey x\n");
    pollLeftPointerAt(51);
    pickFromLegend();
    EXPECT_TRUE(keyPressed()) << "the key is left for the command loop";

    // x 463 is left of the row, whose outline starts at 465. The button arrives in the same poll
    // that leaves, and row 3, code 4, must still be picked.
    useInputScript("mouse 500 51 0\nmouse 463 51 1\nidle 100000000\n");
    pollLeftPointerAt(51);
    pickFromLegend();
    EXPECT_EQ(leftMapValue, mapLegend[3]) << "the poll that left still picks";
}

TEST_F(Legend, RowsAtTheEdgesOfTheList) {
    // Above the first row the first row stays picked.
    useInputScript("mouse 500 0 1\nmouse 500 200 0\n");
    pollLeftPointerAt(5);
    pickFromLegend();
    EXPECT_EQ(leftMapValue, mapLegend[0]);

    // y 351 still belongs to the last row, 352 leaves it.
    useInputScript("mouse 500 351 2\nmouse 500 352 0\n");
    pollLeftPointerAt(345);
    pickFromLegend();
    EXPECT_EQ(rightMapValue, mapLegend[24]);

    // Rows past the end of a short list pick code 0.
    setListLengths(2, 0);
    // A value other than 0 beforehand, so that reading 0 afterwards proves the pick was made. Row
    // 10 lies past the last entry, 2.
    leftMapValue = 7;
    useInputScript("mouse 500 149 1\nmouse 500 200 0\n");
    pollLeftPointerAt(149);
    pickFromLegend();
    EXPECT_EQ(leftMapValue, 0);
}

} // namespace
