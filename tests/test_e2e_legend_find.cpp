// Find in the legend through the real program, headless, with element files
// of the test's own: after each step the legend's top row, the status line
// and the button value are read off the screen. Several matches in both
// lists, Up and Down round the matches, Enter with the left and with the
// right button active (and the values painted and saved), Esc, no match,
// Backspace and the length limit, keys of the editor that do nothing
// meanwhile, and a click on the map or the legend that ends the search and
// is dropped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/saved_map_set.h"
#include "support/screen_text.h"

namespace {

struct Element {
    uint16_t code;
    std::string name;
};

// The map list: "grey" in entries 0, 2, 34 and 35, one of them in capitals;
// 30 walls between them, so the last two are past the first page.
std::vector<Element> mapList() {
    std::vector<Element> list = {
        {1, "Grey stone"}, {2, "Blue wall"}, {3, "Grey stone 2"}, {4, "Red brick"}};
    for (int i = 0; i < 30; ++i)
        list.push_back({static_cast<uint16_t>(10 + i), "Wall " + std::to_string(i + 10)});
    list.push_back({90, "GREY door"});
    list.push_back({91, "Light grey panel"});
    return list;
}

// The object list: "guard" in entries 1, 3 and 40.
std::vector<Element> objectList() {
    std::vector<Element> list = {
        {0, "Nothing"}, {108, "Guard standing"}, {49, "Ammo clip"}, {112, "Guard patrol"}};
    for (int i = 0; i < 36; ++i)
        list.push_back({static_cast<uint16_t>(150 + i), "Thing " + std::to_string(i + 10)});
    list.push_back({138, "Dog, guard's own"});
    return list;
}

std::string elementFile(const std::vector<Element>& list) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const Element& e : list) {
        for (int shift = 12; shift >= 0; shift -= 4) text += digits[(e.code >> shift) & 15];
        text += " 7010 ";
        text += e.name;
        text += "\r\n";
    }
    return text;
}

struct FindGame {
    TempFolder folder, shots;
    MapSetSpec spec = soundMapSetSpec();
    int shotCount = 0;
    FindGame() {
        writeFile(folder.file("mapdata.sod"), elementFile(mapList()));
        writeFile(folder.file("objdata.sod"), elementFile(objectList()));
    }
    // The pointer rests on the lower right panel, off the map and the legend.
    RunResult run(const std::string& script) {
        writeMapSetFiles(folder.path, spec);
        return runTilvane(folder.path, "key c\nmouse 620 470\n" + script);
    }
    // A script line that takes a screenshot, and the screenshot it takes.
    std::string shotLine(const std::string& name) const {
        return "shot " + shots.file(name + ".png") + "\n";
    }
    std::vector<uint8_t> shot(const std::string& name) const {
        return readScreenPng(shots.file(name + ".png"));
    }
};

std::string padded(const std::string& text, size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// What a screenshot shows: the legend's top row, the status line and the
// button value, each exactly, or the first pixel that differs.
std::string topRowMismatch(const std::vector<uint8_t>& screen, const std::string& name) {
    return textMismatch(screen.data(), 482, 6, padded(name, 19), 15);
}

std::string buttonMismatch(const std::vector<uint8_t>& screen, const std::string& label,
                           const std::string& name) {
    std::string mismatch = textMismatch(screen.data(), 6, 468, label, 12);
    return mismatch.empty() ? textMismatch(screen.data(), 41, 468, padded(name, 19), 15) : mismatch;
}

std::string backspaces(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "key Backspace\n";
    return keys;
}

struct Step {
    std::string keys;
    const char* topRow;
    const char* status[2];
    const char* button[2]; // label and name
};

void runSteps(const std::string& before, const std::vector<Step>& steps) {
    FindGame game;
    std::string script = before;
    for (size_t i = 0; i < steps.size(); ++i)
        script += steps[i].keys + game.shotLine("step" + std::to_string(i));
    RunResult run = game.run(script);
    ASSERT_EQ(run.exitCode, 97) << run.output; // the script ends
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].keys);
        const std::vector<uint8_t> screen = game.shot("step" + std::to_string(i));
        EXPECT_EQ(topRowMismatch(screen, steps[i].topRow), "");
        EXPECT_EQ(statusLineMismatch(screen, steps[i].status[0], steps[i].status[1]), "");
        EXPECT_EQ(buttonMismatch(screen, steps[i].button[0], steps[i].button[1]), "");
    }
}

TEST(LegendFind, MatchesOfTheMapListWithUpAndDownAndEnterIntoTheLeftValue) {
    runSteps("",
             {
                 {"key /\n", "Grey stone", {"Find: ", ""}, {"LM", "Grey stone"}},
                 {"text grey\n", "Grey stone", {"Find: grey", "1 of 4"}, {"LM", "Grey stone"}},
                 {"key Down\n", "Grey stone 2", {"Find: grey", "2 of 4"}, {"LM", "Grey stone"}},
                 {"key Down\n", "GREY door", {"Find: grey", "3 of 4"}, {"LM", "Grey stone"}},
                 {"key Down\n", "Light grey panel", {"Find: grey", "4 of 4"}, {"LM", "Grey stone"}},
                 {"key Down\n", "Grey stone", {"Find: grey", "1 of 4"}, {"LM", "Grey stone"}},
                 {"key Up\n", "Light grey panel", {"Find: grey", "4 of 4"}, {"LM", "Grey stone"}},
                 {"key Up\n", "GREY door", {"Find: grey", "3 of 4"}, {"LM", "Grey stone"}},
                 {"key Enter\n", "GREY door", {"", ""}, {"LM", "GREY door"}},
             });
}

TEST(LegendFind, MatchesOfTheObjectListAndEnterIntoTheRightValue) {
    runSteps(
        "key Space\nkey Right\n",
        {
            {"key /\ntext GUARD\n", "Guard standing", {"Find: GUARD", "1 of 3"}, {"RO", "Nothing"}},
            {"key Down\nkey Down\n",
             "Dog, guard's own",
             {"Find: GUARD", "3 of 3"},
             {"RO", "Nothing"}},
            {"key Enter\n", "Dog, guard's own", {"", ""}, {"RO", "Dog, guard's own"}},
            // The left value is as it was.
            {"key Left\n", "Dog, guard's own", {"", ""}, {"LO", "Nothing"}},
            // Apostrophe and comma are typed.
            {"key /\ntext ', g\n",
             "Dog, guard's own",
             {"Find: ', g", "No match"},
             {"LO", "Nothing"}},
            {backspaces(3), "Dog, guard's own", {"Find: '", "1 of 1"}, {"LO", "Nothing"}},
        });
}

TEST(LegendFind, EscNoMatchAndKeysOfTheEditorChangeNothing) {
    runSteps(
        "key PgDn\n",
        {
            {"key /\ntext red\n", "Red brick", {"Find: red", "1 of 1"}, {"LM", "Grey stone"}},
            // Esc: the legend stays where the search left it.
            {"key Esc\n", "Red brick", {"", ""}, {"LM", "Grey stone"}},
            // No match leaves the legend where it is; Enter then picks nothing.
            {"key /\ntext redx\n", "Red brick", {"Find: redx", "No match"}, {"LM", "Grey stone"}},
            {"key Enter\n", "Red brick", {"", ""}, {"LM", "Grey stone"}},
            // Text past 20 characters, and keys that are commands of the
            // editor, go nowhere.
            {"key /\ntext wall 1x1234567890abcd\n",
             "Wall 10",
             {"Find: wall 1x1234567890abc", "No match"},
             {"LM", "Grey stone"}},
            {"key #\nkey F1\nkey PgDn\nkey Left\nkey Right\nkey Ctrl+Z\nkey Space\n",
             "Wall 10",
             {"Find: wall 1x1234567890abc", "No match"},
             {"LM", "Grey stone"}},
            {backspaces(14), "Wall 10", {"Find: wall 1", "1 of 10"}, {"LM", "Grey stone"}},
            {"key Esc\n", "Wall 10", {"", ""}, {"LM", "Grey stone"}},
        });
}

// A click on the map or on a legend row ends the search as Esc does and
// does nothing else: no cell painted, no value picked.
TEST(LegendFind, AClickEndsTheSearchAndIsDropped) {
    FindGame game;
    struct Case {
        const char* title;
        std::string click;
    } cases[] = {
        {"on the map", "mouse 100 100 1\nmouse 100 100 0\n"},
        {"on the legend", "mouse 500 40 1\nmouse 500 40 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RunResult run =
            game.run("key /\ntext wall 2\nkey #\n" + c.click + "mouse 620 470\nidle 2\n" +
                     game.shotLine("after") + "key q\nkey y\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<uint8_t> screen = game.shot("after");
        EXPECT_EQ(topRowMismatch(screen, "Wall 20"), "");
        EXPECT_EQ(statusLineMismatch(screen, "", ""), "");
        EXPECT_EQ(buttonMismatch(screen, "LM", "Grey stone"), "");
        EXPECT_EQ(savedPlane(game.folder.path, 1, 0).cells[13][13], soundMapPlane().cells[13][13]);
        // Nor is the frame red: '#' was never taken by the editor.
        EXPECT_EQ(screen.at(0), 7);
    }
}

// The values Enter picks are the ones the buttons paint.
TEST(LegendFind, PickedValuesArePainted) {
    FindGame game;
    RunResult run = game.run("key /\ntext blue\nkey Enter\nkey Right\nkey /\ntext brick\nkey "
                             "Enter\nmouse 100 100\nmouse 100 100 1\nmouse 100 100 0\nidle "
                             "2\nmouse 200 200\nmouse 200 200 2\nmouse 200 200 0\nidle 2\nkey "
                             "q\nkey y\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Plane map = savedPlane(game.folder.path, 1, 0);
    EXPECT_EQ(map.cells[13][13], 2); // Blue wall, left
    EXPECT_EQ(map.cells[27][27], 4); // Red brick, right
}

} // namespace
