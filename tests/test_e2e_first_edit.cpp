// The README's first edit, done as it says through the real program: the
// legend rows it names are found by their names in the shipped element
// files, reached with PgDn and PgUp, and picked; the level is made solid,
// two rooms are drawn with a vertical door between them, a guard and the
// player's start are put in, and Ctrl+S saves. tilvane-maps then finds
// nothing the game would trip on. A renamed element the README names makes
// this fail, so that the README is brought up to date with it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "gamedata/element_tables.h"
#include "support/harness.h"
#include "support/maps_run.h"
#include "support/saved_map_set.h"

namespace {

// A script as a user's hands make it: every key and every press followed by
// a move of the pointer, so that no poll a command makes takes the next line.
struct Hands {
    std::string script = "key c\n";
    int legendTop = 0;
    const uint16_t* legend = mapLegend;
    const ElementTable* table = &mapElements;
    int legendLast = 0;

    void key(const std::string& name) {
        script += "key " + name + "\nmouse 300 471\nmouse 300 470\n";
    }
    // PgDn and PgUp until the row named `name` shows, then a click on it.
    void pick(const std::string& name) {
        int index = -1;
        for (int i = 0; i <= legendLast && index < 0; ++i)
            if (table->names[legend[i]] == name) index = i;
        ASSERT_GE(index, 0) << "no legend row \"" << name << "\"";
        while (index >= legendTop + 25) {
            key("PgDn");
            legendTop = std::max(0, std::min(legendTop + 25, legendLast - 24));
        }
        while (index < legendTop) {
            key("PgUp");
            legendTop = std::max(0, legendTop - 25);
        }
        const std::string y = std::to_string(14 * (index - legendTop) + 9);
        script += "mouse 520 " + y + "\nmouse 520 " + y + " 1\nmouse 520 " + y + " 0\n";
        script += "mouse 300 470\n";
    }
    void objects() {
        key("Space");
        legendTop = 0;
        legend = objectLegend;
        table = &objectElements;
        legendLast = objectLegendLast;
    }
    // A press on one cell, dragged to another.
    void drag(int x1, int y1, int x2, int y2) {
        auto at = [](int x, int y, int buttons) {
            return "mouse " + std::to_string(7 * x + 9) + " " + std::to_string(7 * y + 9) + " " +
                   std::to_string(buttons) + "\n";
        };
        script += at(x1, y1, 0) + at(x1, y1, 1) + at(x2, y2, 1) + at(x2, y2, 0) + "mouse 300 470\n";
    }
};

TEST(FirstEdit, TheReadmesWalkThroughGivesALevelTheGameCanPlay) {
    TempFolder game;
    copySampleMapSet(game.path);
    copyElementFiles(game.path);
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(game.path.c_str()), 0);
    loadElementTables("mapdata.sod", "objdata.sod");
    ASSERT_EQ(chdir(previous), 0);

    Hands hands;
    hands.legendLast = mapLegendLast;
    hands.pick("Grey stone");
    hands.key("c");
    hands.pick("Floor area 1");
    hands.drag(10, 10, 25, 20);
    hands.pick("Floor area 2");
    hands.drag(27, 10, 40, 20);
    hands.pick("Normal door vert");
    hands.drag(26, 15, 26, 15);
    hands.pick("Elevator switch");
    hands.drag(41, 15, 41, 15);
    hands.objects();
    hands.pick("Guard stand W L1");
    hands.drag(35, 15, 35, 15);
    hands.pick("Player start E");
    hands.drag(15, 15, 15, 15);
    if (HasFatalFailure()) return;
    hands.script += "key Ctrl+S\nkey q\nkey n\n";

    const RunResult run = runTilvane(game.path, hands.script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // What was saved: the rooms, the door, the switch, the stone around, the
    // two objects.
    const Plane map = savedPlane(game.path, 1, 0), objects = savedPlane(game.path, 1, 1);
    EXPECT_EQ(map.cells[12][12], 108);
    EXPECT_EQ(map.cells[30][18], 109);
    EXPECT_EQ(map.cells[26][15], 90);
    EXPECT_EQ(map.cells[26][14], 1);
    EXPECT_EQ(map.cells[41][15], 21);
    EXPECT_EQ(map.cells[50][50], 1);
    EXPECT_EQ(objects.cells[35][15], 108 + 2); // the guard standing, facing west
    EXPECT_EQ(objects.cells[15][15], 20);      // the player's start, facing east
    const ToolRun verify = runMaps(game.path, {"verify", "1"});
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
    EXPECT_EQ(verify.out + verify.err, "1 level checked: no findings\n");
}

} // namespace
