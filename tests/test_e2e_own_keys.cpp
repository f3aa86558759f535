// Tilvane's own keys as a user meets them, through the real program: the
// hint on the status line after a start, the F2 page laid out from the table
// (read back off the screen), its layout of many rows over pages, what M
// says on the status line, and the mouse wheel over the legend.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/own_keys.h"
#include "editor/own_keys_page.h"
#include "platform/input.h"
#include "platform/script.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/screen_text.h"

namespace {

// A game folder of the sample set, with the screenshots of its runs.
struct Game {
    TempFolder folder, shots;
    Game() {
        copySampleMapSet(folder.path);
        copyElementFiles(folder.path);
    }
    std::string shot(const std::string& name) const { return shots.file(name + ".png"); }
    // Runs the script after the drive letter and before Q N.
    void run(const std::string& script) const {
        RunResult result = runTilvane(folder.path, "key c\n" + script + "key q\nkey n\n");
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    std::vector<uint8_t> screen(const std::string& name) const { return readScreenPng(shot(name)); }
};

std::string shotLine(const Game& game, const std::string& name) {
    return "shot " + game.shot(name) + "\n";
}

// The frame around the map area, in its colour all round.
bool mapFrameIs(const std::vector<uint8_t>& screen, int colour) {
    for (int x = 0; x <= 458; ++x)
        if (screen.at(x) != colour || screen.at(456 * 640 + x) != colour) return false;
    for (int y = 0; y <= 456; ++y)
        if (screen.at(y * 640) != colour || screen.at(y * 640 + 458) != colour) return false;
    return true;
}

TEST(OwnKeys, TheHintStandsAfterAStartUntilThePointerFirstMoves) {
    Game game;
    game.run(shotLine(game, "start") + "idle 3\n" + shotLine(game, "still") + "mouse 100 100\n" +
             shotLine(game, "moved") + "mouse 300 300\nmouse 100 100\n" + shotLine(game, "back"));
    EXPECT_EQ(statusLineMismatch(game.screen("start"), "F2: Tilvane's own keys"), "");
    EXPECT_EQ(statusLineMismatch(game.screen("still"), "F2: Tilvane's own keys"), "");
    // Once moved the cell's own lines take the place, and the hint never comes back.
    for (const char* name : {"moved", "back"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(textMismatch(game.screen(name).data(), 200, 458, "F2: Tilvane's own keys", 15),
                  "");
    }
}

TEST(OwnKeys, FTwoShowsEveryRowOfTheTableUntilAKey) {
    Game game;
    game.run("mouse 100 100\nkey F2\n" + shotLine(game, "page") + "key x\nmouse 101 100\n" +
             shotLine(game, "after"));
    const std::vector<uint8_t> page = game.screen("page");
    EXPECT_TRUE(mapFrameIs(page, 3));
    EXPECT_EQ(textMismatch(page.data(), 6, 6, "         *******  TILVANE'S OWN KEYS  *******", 12),
              "");
    const std::vector<OwnKeysPage> pages = layOutOwnKeys(ownKeys, ownKeyCount);
    ASSERT_EQ(pages.size(), 1u);
    for (const PageLine& line : pages[0]) {
        SCOPED_TRACE(line.text);
        EXPECT_EQ(textMismatch(page.data(), 6, line.y, line.text, line.colour), "");
    }
    EXPECT_EQ(textMismatch(page.data(), 6, 446, "              (hit any key to continue)", 7), "");
    // Every row of the table is on the page, with its group's name above it.
    for (int i = 0; i < ownKeyCount; ++i) {
        const std::string row = std::string(ownKeys[i].keys) + " - " + ownKeys[i].does;
        bool found = false, named = false;
        for (const PageLine& line : pages[0]) {
            named = named || line.text == keyGroupName(ownKeys[i].group);
            found = found || (named && line.text == row);
        }
        EXPECT_TRUE(found) << row;
    }
    // The key gives the map back in its frame.
    const std::vector<uint8_t> after = game.screen("after");
    EXPECT_TRUE(mapFrameIs(after, 7));
    EXPECT_NE(textMismatch(after.data(), 6, 6, "         *******  TILVANE'S OWN KEYS  *******", 12),
              "");
}

TEST(OwnKeys, EveryRowOfTheTableFitsOneLine) {
    for (int i = 0; i < ownKeyCount; ++i) {
        const std::string row = std::string(ownKeys[i].keys) + " - " + ownKeys[i].does;
        EXPECT_LE(row.size(), 56u) << row;
    }
}

// A table of many rows in every group, some too wide for a line.
std::vector<OwnKey> manyRows(int count) {
    static std::vector<std::string> texts;
    texts.clear();
    texts.reserve(count);
    std::vector<OwnKey> rows;
    for (int i = 0; i < count; ++i) {
        texts.push_back("does thing " + std::to_string(i) +
                        (i % 7 == 3 ? " and then a good deal more, on and on past the edge" : ""));
        rows.push_back(
            {static_cast<KeyGroup>((i * 5) % keyGroupCount), "Ctrl+Shift+K", texts.back().c_str()});
    }
    return rows;
}

TEST(OwnKeys, ManyRowsGoOverPagesInGroupOrderAndNoneIsLost) {
    for (int count : {1, 20, 40, 90}) {
        SCOPED_TRACE(count);
        const std::vector<OwnKey> rows = manyRows(count);
        const std::vector<OwnKeysPage> pages = layOutOwnKeys(rows.data(), count);
        std::string all; // every line's text, in page order
        int lastGroup = -1;
        std::set<int> rowsSeen;
        for (const OwnKeysPage& page : pages) {
            ASSERT_FALSE(page.empty());
            int previousY = 0;
            for (size_t i = 0; i < page.size(); ++i) {
                const PageLine& line = page[i];
                EXPECT_GE(line.y, 24);
                EXPECT_LE(line.y + 7, 435) << "clear of the line at the foot";
                EXPECT_GE(line.y, previousY + 10) << line.text;
                EXPECT_LE(line.text.size(), 56u) << line.text;
                previousY = line.y;
                if (line.colour == 14) {
                    EXPECT_LT(i + 1, page.size()) << "a group's name ends a page";
                    for (int g = 0; g < keyGroupCount; ++g)
                        if (line.text == keyGroupName(static_cast<KeyGroup>(g))) {
                            EXPECT_GE(g, lastGroup);
                            lastGroup = g;
                        }
                }
                all += line.text + "\n";
            }
        }
        // Every row once, its words in order, wrapped lines joined again.
        std::string joined;
        for (char c : all) {
            const char d = c == '\n' ? ' ' : c;
            if (!(d == ' ' && !joined.empty() && joined.back() == ' ')) joined += d;
        }
        for (int i = 0; i < count; ++i) {
            const std::string row = std::string(rows[i].keys) + " - " + rows[i].does + " ";
            const size_t at = joined.find(row);
            EXPECT_NE(at, std::string::npos) << row;
            if (at != std::string::npos) { EXPECT_EQ(joined.find(row, at + 1), std::string::npos); }
        }
        if (count >= 40) { EXPECT_GE(pages.size(), 2u); }
    }
}

// In the program's own process: a table of three pages, a key turns to the
// next and Esc leaves at once; the key after it is the command loop's.
TEST(OwnKeys, APageTurnsWithAKeyAndEscLeaves) {
    TempFolder shots;
    const std::vector<OwnKey> rows = manyRows(90);
    const std::vector<OwnKeysPage> pages = layOutOwnKeys(rows.data(), 90);
    ASSERT_EQ(pages.size(), 3u);
    useInputScript("shot " + shots.file("1.png") + "\nkey x\nshot " + shots.file("2.png") +
                   "\nkey Esc\nkey z\n");
    showOwnKeysPage(rows.data(), 90);
    EXPECT_EQ(readKey(), 'z');
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> screen = readScreenPng(shots.file(std::to_string(n) + ".png"));
        EXPECT_TRUE(mapFrameIs(screen, 3));
        for (const PageLine& line : pages[n - 1])
            EXPECT_EQ(textMismatch(screen.data(), 6, line.y, line.text, line.colour), "");
        EXPECT_EQ(textMismatch(screen.data(), 6, 446,
                               "    (page " + std::to_string(n) +
                                   " of 3: any key for the next, ESC to leave)",
                               7),
                  "");
    }
}

TEST(OwnKeys, MemorizeSaysSoOnTheStatusLine) {
    Game game;
    game.run("mouse 100 100\nkey m\n" + shotLine(game, "level1") +
             "key Up\nmouse 101 100\nkey m\n" + shotLine(game, "level2") + "mouse 140 100\n" +
             shotLine(game, "moved"));
    EXPECT_EQ(
        statusLineMismatch(game.screen("level1"), "Level 1 memorized", "E: exchange  T: transfer"),
        "");
    EXPECT_EQ(
        statusLineMismatch(game.screen("level2"), "Level 2 memorized", "E: exchange  T: transfer"),
        "");
    EXPECT_NE(textMismatch(game.screen("moved").data(), 200, 458, "Level 2 memorized", 15), "");
}

// The legend's part of the screen: the list and its frame.
std::vector<uint8_t> legendOf(const std::vector<uint8_t>& screen) {
    std::vector<uint8_t> legend;
    for (int y = 0; y <= 352; ++y)
        for (int x = 463; x <= 639; ++x) legend.push_back(screen.at(y * 640 + x));
    return legend;
}

TEST(OwnKeys, TheWheelOverTheLegendScrollsItAsPgUpAndPgDnDo) {
    Game game;
    // "mouse 470 300" after each scroll lets the legend finish its drawing
    // (and its highlight go) before the shot.
    const std::string rest = "mouse 470 300\nmouse 300 470\n";
    game.run("mouse 470 300\nkey PgDn\nkey PgDn\n" + rest + shotLine(game, "keysDown") +
             "mouse 470 300\nkey PgUp\n" + rest + shotLine(game, "keysUp") + "key Space\n" +
             "mouse 470 300\nkey Space\n" + rest + shotLine(game, "top"));
    Game wheel;
    wheel.run("mouse 470 300\nwheel -2\n" + rest + shotLine(wheel, "wheelDown") +
              "mouse 470 300\nwheel 1\n" + rest + shotLine(wheel, "wheelUp") +
              "mouse 100 100\nwheel -3\nmouse 300 470\n" + shotLine(wheel, "overTheMap") +
              "mouse 500 400\nwheel -3\nmouse 300 470\n" + shotLine(wheel, "underTheLegend"));
    EXPECT_EQ(legendOf(wheel.screen("wheelDown")), legendOf(game.screen("keysDown")));
    EXPECT_EQ(legendOf(wheel.screen("wheelUp")), legendOf(game.screen("keysUp")));
    EXPECT_NE(legendOf(game.screen("keysUp")), legendOf(game.screen("top")));
    // Elsewhere the wheel does nothing.
    EXPECT_EQ(legendOf(wheel.screen("overTheMap")), legendOf(game.screen("keysUp")));
    EXPECT_EQ(legendOf(wheel.screen("underTheLegend")), legendOf(game.screen("keysUp")));
}

} // namespace
