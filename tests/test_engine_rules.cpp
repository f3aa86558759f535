// The engine's rules on planes given to them: a sound level has no finding;
// each change of a table of small changes gives exactly the findings it
// should, as titles, notes and cells in the game's scan order; a secret door
// is pushable only with a free cell on both sides along one direction; and
// every title fits the status line.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamedata/engine_rules.h"
#include "support/map_set_builder.h"

namespace {

// One finding as the table states it. The level is not part of it, since the comparing test checks
// that against 5 for each finding.
struct Expected {
    std::string title;
    bool note;
    // Pairs of x and y, compared in order. Rows come first: {60, 2} stands before {5, 5} because
    // its y is smaller, though its x is greater. The list is empty when the finding is about the
    // level as a whole.
    std::vector<std::pair<int, int>> cells;
};

// A change to the sound level and the complete list of what it must give, so an empty list means
// the change has to pass without any finding.
struct RuleCase {
    const char* name;
    std::function<void(Plane& map, Plane& objects)> change;
    std::vector<Expected> findings;
};

// The sound level has a secret door at (32, 10) in its inner wall of code 2,
// the player start at (5, 5), a guard at (40, 40) and an elevator switch at
// (0, 20).
const RuleCase ruleCases[] = {
    {"the sound level", [](Plane&, Plane&) {}, {}},
    {"no elevator switch, Spear or Angel of Death",
     [](Plane& m, Plane&) { m.cells[0][20] = 1; },
     {{"No way out of the level", false, {}}}},
    {"the Spear is a way out",
     [](Plane& m, Plane& o) {
         // The switch has to go first. With it in place the level would have a way out anyway and
         // the case would prove nothing about object 74.
         m.cells[0][20] = 1;
         o.cells[20][30] = 74;
     },
     {}},
    {"the Angel of Death is a way out",
     [](Plane& m, Plane& o) {
         m.cells[0][20] = 1;
         o.cells[20][30] = 107;
     },
     {}},
    {"a player start in a wall, and so no other",
     [](Plane&, Plane& o) {
         // The sound level's own start is cleared so that the one in the wall is the only start.
         // Otherwise there would be two, which is a finding of its own.
         o.cells[5][5] = 0;
         o.cells[32][3] = 21;
     },
     {{"Player start inside a wall", false, {{32, 3}}}}},
    {"actors in walls, a misdrawn one among them",
     [](Plane& m, Plane& o) {
         o.cells[32][40] = 106; // the Spectre
         o.cells[63][2] = 124;  // a dead guard
         // This one cell gives two findings: code 70 counts as a wall around the actor and is also
         // reported for itself.
         m.cells[10][1] = 70;
         o.cells[10][1] = 161; // a boss on a misdrawn wall
     },
     {{"Actor inside a wall", false, {{10, 1}, {63, 2}, {32, 40}}},
      {"Map code 70: not a real wall", false, {{10, 1}}}}},
    {"pickups in walls: a key, the Spear, gibs",
     [](Plane&, Plane& o) {
         o.cells[0][30] = 43;
         o.cells[32][20] = 74;
         o.cells[63][50] = 61;
     },
     {{"Pickup inside a wall", false, {{32, 20}, {0, 30}, {63, 50}}}}},
    {"other statics in walls are a note",
     [](Plane&, Plane& o) {
         o.cells[32][15] = 24; // a barrel
         o.cells[20][0] = 37;  // a ceiling light
     },
     {{"Object hidden inside a wall", true, {{20, 0}, {32, 15}}}}},
    {"a door is no wall", [](Plane&, Plane& o) { o.cells[32][30] = 108; }, {}},
    {"a secret door on the outer wall cannot be pushed",
     [](Plane&, Plane& o) { o.cells[0][10] = 98; },
     {{"Secret door that cannot move", false, {{0, 10}}}}},
    {"a secret door with a blocking object on one side",
     [](Plane&, Plane& o) { o.cells[31][10] = 24; },
     {{"Secret door that cannot move", false, {{32, 10}}}}},
    {"a secret door with an object to walk through beside it",
     [](Plane&, Plane& o) { o.cells[31][10] = 23; },
     {}},
    {"a secret door with an actor on one side",
     [](Plane&, Plane& o) { o.cells[33][10] = 110; },
     {{"Secret door that cannot move", false, {{32, 10}}}}},
    {"a secret door between a wall and a door",
     [](Plane& m, Plane&) {
         m.cells[31][10] = 5;
         m.cells[33][10] = 91; // a horizontal door, its jambs the secret door and (34, 10)
         // Gives the door its second wall, so that it adds no finding of its own and only the
         // blocked secret door is left.
         m.cells[34][10] = 5;
     },
     {{"Secret door that cannot move", false, {{32, 10}}}}},
    {"a secret door pushed north, the near side south",
     [](Plane& m, Plane&) {
         // Walls to the west and east rule out that direction, so the door can pass only by the
         // floor opened at (32, 11) and (32, 9).
         m.cells[31][10] = 5;
         m.cells[33][10] = 5;
         m.cells[32][11] = 108;
         m.cells[32][9] = 110;
     },
     {}},
    {"a secret door whose north side is open but south is a wall",
     [](Plane& m, Plane&) {
         m.cells[31][10] = 5;
         m.cells[33][10] = 5;
         // Only the north side is opened here; (32, 11) stays part of the inner wall, and one free
         // side is not enough.
         m.cells[32][9] = 108;
     },
     {{"Secret door that cannot move", false, {{32, 10}}}}},
    {"a secret door off a wall is reported once",
     [](Plane&, Plane& o) { o.cells[20][20] = 98; },
     {{"Secret door not on a wall", false, {{20, 20}}}}},
    {"the old rules keep their titles",
     [](Plane& m, Plane& o) {
         // Seven rules are broken at once to fix the order of the findings, which follows neither
         // the changes nor the map: the door at (50, 50) comes before the dog changed ahead of it
         // and before the bad code at (34, 5).
         o.cells[60][2] = 22;
         o.cells[45][45] = 170;
         m.cells[50][50] = 91;
         m.cells[34][5] = 200;
         o.cells[36][7] = 5;
         o.cells[30][30] = 99;
         // In the map plane 107 is a floor code; the same number in the object plane is the Angel
         // of Death.
         m.cells[20][30] = 107;
     },
     {{"2 player starts", false, {{60, 2}, {5, 5}}},
      {"Door without walls at its sides", false, {{50, 50}}},
      {"Standing dog", false, {{45, 45}}},
      {"Invalid map code 200", false, {{34, 5}}},
      {"Ignored object code 5", false, {{36, 7}}},
      {"End-game trigger does nothing", true, {{30, 30}}},
      {"Secret floor: same level again", true, {{20, 30}}}}},
};

// Builds both planes anew on each call, so no case sees another's change. The default level
// matters to map code 107, which gives its note on level 5 but none on 4 or 12.
std::vector<Finding> findingsOf(const RuleCase& c, int level = 5) {
    Plane map = soundMapPlane(), objects = soundObjectPlane();
    c.change(map, objects);
    std::vector<Finding> findings;
    checkEngineRules(level, map, objects, findings);
    return findings;
}

TEST(EngineRules, EachChangeGivesItsFindingsInVerifysOrder) {
    for (const RuleCase& c : ruleCases) {
        SCOPED_TRACE(c.name);
        const std::vector<Finding> findings = findingsOf(c);
        // Must stop the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(findings.size(), c.findings.size());
        for (size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].title, c.findings[i].title);
            EXPECT_EQ(findings[i].note, c.findings[i].note) << findings[i].title;
            EXPECT_EQ(findings[i].level, 5);
            std::vector<std::pair<int, int>> cells;
            for (const Cell& cell : findings[i].cells) cells.push_back({cell.x, cell.y});
            EXPECT_EQ(cells, c.findings[i].cells) << findings[i].title;
        }
    }
}

TEST(EngineRules, EveryTitleFitsTheStatusLine) {
    for (const RuleCase& c : ruleCases)
        for (const Finding& finding : findingsOf(c)) {
            EXPECT_FALSE(finding.title.empty()) << findingLine(finding);
            // The limit is close: "Door without walls at its sides" already takes 31 characters.
            EXPECT_LE(finding.title.size(), 32u) << finding.title;
        }
    // Titles with numbers in them, at their longest.
    Plane map = soundMapPlane(), objects = soundObjectPlane();
    map.cells[40][40] = 105;
    // The largest 16-bit value, for a code of five digits in the title.
    map.cells[41][41] = 65535;
    objects.cells[42][42] = 65535;
    // Fills 30 columns by 62 rows, 1860 cells, so that a count in a title reaches four digits.
    for (int x = 1; x < 31; ++x)
        for (int y = 1; y < 63; ++y) objects.cells[x][y] = 19;
    std::vector<Finding> findings;
    checkEngineRules(1, map, objects, findings);
    for (const Finding& finding : findings) EXPECT_LE(finding.title.size(), 32u) << finding.title;
}

TEST(EngineRules, TheSecretElevatorFloorIsANoteOnlyOffTheSecretExits) {
    // Only the change is used; the test below counts findings itself and ignores the empty list.
    const RuleCase floor = {"", [](Plane& m, Plane&) { m.cells[20][30] = 107; }, {}};
    for (int level : {1, 4, 12, 21}) {
        SCOPED_TRACE(level);
        // The rest of the level is sound, so the count alone tells whether the note was given:
        // none on 4 and 12, one on 1 and 21.
        EXPECT_EQ(findingsOf(floor, level).size(), level == 4 || level == 12 ? 0u : 1u);
    }
}

} // namespace
