// Go to a level through the real program, headless: the question on the
// status line and the level shown after it, there and back, numbers outside
// the set, Esc, keys that go nowhere meanwhile, and the level change made as
// the Up and Down keys make it (the level stored, the filters reset, the
// undo history treated alike), or nothing at all for the same level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/saved_map_set.h"
#include "support/screen_text.h"

namespace {

// 21 levels named "Level 1" .. "Level 21"; the pointer rests on the lower
// right panel, off the map.
struct GotoGame {
    TempFolder folder, shots;
    MapSetSpec spec = soundMapSetSpec();
    GotoGame() { copyElementFiles(folder.path); }
    RunResult run(const std::string& script) {
        writeMapSetFiles(folder.path, spec);
        return runTilvane(folder.path, "key c\nmouse 620 470\n" + script);
    }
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

std::string levelNameMismatch(const std::vector<uint8_t>& screen, const std::string& name) {
    return textMismatch(screen.data(), 5, 458, padded(name, 24), 14);
}

const char question[] = "Go to level (1-21): ";
const char outside[] = "Levels are 1 to 21";

struct Step {
    std::string keys;
    const char* level;
    std::string status[2];
};

void runSteps(const std::vector<Step>& steps) {
    GotoGame game;
    std::string script;
    for (size_t i = 0; i < steps.size(); ++i)
        script += steps[i].keys + "idle 2\n" + game.shotLine("step" + std::to_string(i));
    RunResult run = game.run(script);
    ASSERT_EQ(run.exitCode, 97) << run.output; // the script ends
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].keys);
        const std::vector<uint8_t> screen = game.shot("step" + std::to_string(i));
        EXPECT_EQ(levelNameMismatch(screen, steps[i].level), "");
        EXPECT_EQ(statusLineMismatch(screen, steps[i].status[0], steps[i].status[1]), "");
    }
}

TEST(LevelGoto, GoesToTheLevelTypedAndBack) {
    const std::string q = question;
    runSteps({
        {"key g\n", "Level 1", {q, ""}},
        {"text 1\n", "Level 1", {q + "1", ""}},
        {"text 7\nkey Enter\n", "Level 17", {"", ""}},
        {"key G\ntext 3\nkey Enter\n", "Level 3", {"", ""}},
        {"key g\ntext 1\nkey Enter\n", "Level 1", {"", ""}},
        {"key g\ntext 45\nkey Backspace\nkey Enter\n", "Level 4", {"", ""}},
        // Two digits at most.
        {"key g\ntext 345\n", "Level 4", {q + "34", ""}},
        {"key Enter\n", "Level 4", {q, outside}},
        {"text 21\nkey Enter\n", "Level 21", {"", ""}},
        {"key g\ntext 01\nkey Enter\n", "Level 1", {"", ""}},
    });
}

TEST(LevelGoto, ANumberOutsideTheSetIsAskedAgain) {
    const std::string q = question;
    runSteps({
        {"key g\ntext 0\nkey Enter\n", "Level 1", {q, outside}},
        {"text 22\nkey Enter\n", "Level 1", {q, outside}},
        {"text 99\nkey Enter\n", "Level 1", {q, outside}},
        {"text 00\nkey Enter\n", "Level 1", {q, outside}},
        {"key Enter\n", "Level 1", {q, outside}},
        {"text 5\n", "Level 1", {q + "5", outside}},
        {"key Enter\n", "Level 5", {"", ""}},
    });
}

TEST(LevelGoto, EscAndOtherKeysChangeNothing) {
    const std::string q = question;
    runSteps({
        {"key g\ntext 7\nkey Esc\n", "Level 1", {"", ""}},
        // Neither the arrow keys nor letters are taken meanwhile.
        {"key g\nkey Up\nkey Down\nkey PgDn\ntext cqx\n", "Level 1", {q, ""}},
        {"key Esc\n", "Level 1", {"", ""}},
    });
}

// A mouse line with the pointer on a cell's centre.
std::string at(int cx, int cy, int buttons = 0) {
    return "mouse " + std::to_string(7 * cx + 9) + " " + std::to_string(7 * cy + 9) + " " +
           std::to_string(buttons) + "\n";
}

// A rectangle of the left map value over cells (5, 5)-(10, 8), and the
// pointer off the map again.
const std::string rectangle =
    at(5, 5) + at(5, 5, 1) + at(10, 8, 1) + at(10, 8, 0) + "idle 2\nmouse 620 470\nidle 2\n";
const std::string saveAndQuit = "key q\nkey y\n";

bool sameAs(const Plane& a, const Plane& b) {
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y)
            if (a.cells[x][y] != b.cells[x][y]) return false;
    return true;
}

TEST(LevelGoto, TheLevelLeftIsStoredAndTheFiltersReset) {
    GotoGame game;
    RunResult run = game.run(rectangle + "key 1\nkey g\ntext 5\nkey Enter\nidle 2\n" +
                             game.shotLine("level5") + "key g\ntext 1\nkey Enter\n" + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Plane saved = savedPlane(game.folder.path, 1, 0);
    EXPECT_FALSE(sameAs(saved, soundMapPlane()));
    EXPECT_NE(saved.cells[5][5], soundMapPlane().cells[5][5]);
    // Light grey frames: the category filter of key 1 is gone.
    EXPECT_EQ(game.shot("level5").at(0), 7);
}

TEST(LevelGoto, TheSameLevelChangesNothing) {
    GotoGame game;
    // The category filter stays on (red frames), and the rectangle is still
    // the edit that Ctrl+Z undoes.
    RunResult run =
        game.run(rectangle + "key 1\nkey g\ntext 1\nkey Enter\nidle 2\n" + game.shotLine("same") +
                 "key Ctrl+Z\n" + game.shotLine("undo") + saveAndQuit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(game.shot("same").at(0), 4);
    EXPECT_EQ(textMismatch(game.shot("undo").data(), 200, 458, "Undo: rectangle", 15), "");
    EXPECT_TRUE(sameAs(savedPlane(game.folder.path, 1, 0), soundMapPlane()));
}

// Going away with G and back keeps or drops the level's undo history
// exactly as going away with Up and back with Down does.
TEST(LevelGoto, TheUndoHistoryFaresAsWithUpAndDown) {
    GotoGame game;
    struct Case {
        const char* title;
        std::string away, back;
    } cases[] = {
        {"up and down", "key Up\n", "key Down\n"},
        {"G to level 2 and G to level 1", "key g\ntext 2\nkey Enter\n",
         "key g\ntext 1\nkey Enter\n"},
    };
    std::vector<Plane> saved;
    std::vector<std::vector<uint8_t>> status;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // An edit on level 1, one on level 2, then back on level 1: Ctrl+Z.
        RunResult run = game.run(rectangle + c.away + rectangle + c.back + "key Ctrl+Z\n" +
                                 game.shotLine("undo") + saveAndQuit);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        saved.push_back(savedPlane(game.folder.path, 1, 0));
        saved.push_back(savedPlane(game.folder.path, 2, 0));
        std::vector<uint8_t> screen = game.shot("undo");
        status.emplace_back(screen.begin() + 458 * 640, screen.end());
    }
    EXPECT_TRUE(sameAs(saved[0], saved[2]));
    EXPECT_TRUE(sameAs(saved[1], saved[3]));
    EXPECT_FALSE(sameAs(saved[1], soundMapPlane())) << "level 2 keeps its edit";
    EXPECT_TRUE(status[0] == status[1]) << "the status lines differ";
}

} // namespace
