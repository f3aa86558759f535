// A map set whose head file names another run tag than the game's 0xABCD,
// its blocks made with that tag, through the real programs: saved by the
// editor with and without edits, and by tilvane-maps' floor import, it keeps
// the tag in its head file, the levels not visited keep their blocks byte for
// byte, and every level reads back with the tag as the game reads it, equal
// cell for cell to the same session on a set with the game's tag.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/plane_codecs.h"
#include "levelstore/clipboard.h"
#include "platform/process.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/maps_run.h"
#include "support/saved_map_set.h"

namespace {

constexpr uint16_t otherTag = 0x1234;

struct Level {
    Plane map, objects;
};
using MapSet = std::vector<Level>;

// Level 1's map plane holds cells equal to both tags.
Plane levelOneMap() {
    Plane plane = roomsPlane(501);
    plane.cells[3][3] = 0xABCD;
    plane.cells[4][3] = plane.cells[5][3] = plane.cells[6][3] = otherTag;
    plane.cells[7][3] = otherTag;
    return plane;
}

// The sample levels, their blocks made with `tag` and named in the head file.
MapSetSpec specWithTag(uint16_t tag) {
    MapSetSpec spec = sampleMapSetSpec(5, tag);
    spec.levels[0].blocks[0] = plainBlock(levelOneMap(), tag);
    spec.levels[1].blocks[0] = blockWithCopies(levelOneMap(), nullptr, tag);
    return spec;
}

Plane expanded(const std::string& bytes, uint16_t tag) {
    PlaneBlock block = blockOf(bytes);
    Plane plane;
    expandPlane(block, plane, tag);
    releaseBlock(block.data);
    return plane;
}

MapSet levelsOf(const MapSetSpec& spec) {
    MapSet set;
    for (const LevelSpec& level : spec.levels)
        set.push_back(
            {expanded(level.blocks[0], spec.headTag), expanded(level.blocks[1], spec.headTag)});
    return set;
}

bool samePlane(const Plane& a, const Plane& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The levels that differ, as a text; empty when none does.
std::string differingLevels(const MapSet& a, const MapSet& b) {
    std::string found;
    for (size_t n = 0; n < a.size() && n < b.size(); ++n)
        if (!samePlane(a[n].map, b[n].map) || !samePlane(a[n].objects, b[n].objects))
            found += " " + std::to_string(n + 1);
    return a.size() == b.size() ? found : "the sets hold different numbers of levels";
}

struct TagGame {
    TempFolder folder;
    MapSetSpec spec;
    explicit TagGame(uint16_t tag) : spec(specWithTag(tag)) {
        copyElementFiles(folder.path);
        writeMapSetFiles(folder.path, spec);
    }
    RunResult run(const std::string& keys) {
        return runTilvane(folder.path, "key c\nmouse 620 470\n" + keys);
    }
    std::string head() const { return readFile(folder.file("maphead.sod")); }
    std::string map() const { return readFile(folder.file("GAMEMAPS.SOD")); }
    MapSet saved() const {
        MapSet set;
        for (int n = 1; n <= 21; ++n)
            set.push_back({savedPlane(folder.path, n, 0), savedPlane(folder.path, n, 1)});
        return set;
    }
    // The bytes of level n's block k in the saved map file.
    std::string savedBlock(int n, int k) const {
        const std::string h = head(), m = map();
        const auto word32 = [](const std::string& b, size_t at) {
            uint32_t value = 0;
            for (int i = 3; i >= 0; --i) value = value << 8 | uint8_t(b.at(at + i));
            return value;
        };
        const uint32_t header = word32(h, 2 + 4 * (n - 1));
        const uint32_t start = word32(m, header + 4 * k);
        const uint32_t length =
            uint8_t(m.at(header + 12 + 2 * k)) | uint32_t(uint8_t(m.at(header + 13 + 2 * k))) << 8;
        return m.substr(start, length);
    }
};

const std::string tagBytes = "\x34\x12";

struct SessionCase {
    const char* title;
    std::string keys;
    std::vector<int> visited; // the levels shown, whose planes are stored anew
};

const SessionCase sessions[] = {
    {"no edit, Q Y", "key q\nkey y\n", {1}},
    {"no edit, Ctrl+S then Q N", "key Ctrl+S\nkey q\nkey n\n", {1}},
    {"a clear on level 1 and on level 2", "key c\nkey Up\nkey c\nkey q\nkey y\n", {1, 2}},
    {"level 2 put on level 21 and level 1 cleared",
     "key Up\nkey m\nkey Down\nkey c\nkey Down\nkey t\nkey Ctrl+S\nkey Up\nkey q\nkey y\n",
     {1, 2, 21}},
};

TEST(RunTag, ASetWithAnotherTagIsSavedWithItAndReadsBackWithIt) {
    for (const SessionCase& session : sessions) {
        SCOPED_TRACE(session.title);
        TagGame game(otherTag), gameTagged(gameRunTag);
        RunResult run = game.run(session.keys);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        RunResult reference = gameTagged.run(session.keys);
        ASSERT_EQ(reference.exitCode, 0) << reference.output;

        const std::string head = game.head();
        ASSERT_EQ(head.size(), 86u);
        EXPECT_EQ(head.substr(0, 2), tagBytes);
        EXPECT_EQ(gameTagged.head().substr(0, 2), "\xCD\xAB");
        // The levels read back with the tag are those of the same session on
        // a set with the game's tag.
        const MapSet saved = game.saved();
        EXPECT_EQ(differingLevels(saved, gameTagged.saved()), "");
        if (session.keys.find("key c") == std::string::npos) {
            EXPECT_EQ(differingLevels(saved, levelsOf(game.spec)), "");
        }
        // A level not shown keeps its blocks as they were; one shown gets
        // the blocks compressPlane makes with the tag.
        for (int n = 1; n <= 21; ++n) {
            const bool shown = std::find(session.visited.begin(), session.visited.end(), n) !=
                               session.visited.end();
            const size_t i = static_cast<size_t>(n - 1);
            for (int k = 0; k < 3; ++k) {
                const std::string expected =
                    k == 2 || !shown
                        ? game.spec.levels[i].blocks[k]
                        : plainBlock(k == 0 ? saved[i].map : saved[i].objects, otherTag);
                EXPECT_EQ(game.savedBlock(n, k), expected) << "level " << n << " block " << k;
            }
        }
    }
}

TEST(RunTag, FloorImportKeepsTheTag) {
    TagGame game(otherTag);
    Plane map = levelOneMap(), objects = uniformPlane(otherTag);
    objects.cells[9][9] = 0xABCD;
    std::string floor(2 * floorPlaneBytes, '\0');
    planeToFloorBytes(map, reinterpret_cast<uint8_t*>(floor.data()));
    planeToFloorBytes(objects, reinterpret_cast<uint8_t*>(floor.data()) + floorPlaneBytes);
    writeFile(game.folder.file("level.flr"), floor);
    const ToolRun run = runMaps(game.folder.path, {"floor", "import", "level.flr", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(game.head().substr(0, 2), tagBytes);
    MapSet expected = levelsOf(game.spec);
    expected[6] = {map, objects};
    EXPECT_EQ(differingLevels(game.saved(), expected), "");
    EXPECT_EQ(game.savedBlock(7, 1), plainBlock(objects, otherTag));
    for (int n : {1, 2, 21}) EXPECT_EQ(game.savedBlock(n, 0), game.spec.levels[n - 1].blocks[0]);
}

// The edits a recovery file brought back, and the copy F9 hands the game,
// are the set's own levels: their blocks are made with its tag, and read
// back with it they equal the same steps on a set with the game's tag.
TEST(RunTag, RecoveredEditsAndAPlayedCopyKeepTheTag) {
    TagGame game(otherTag), gameTagged(gameRunTag);
    for (TagGame* g : {&game, &gameTagged}) {
        // The input runs out with two levels edited: their edits stay in
        // the recovery file, then a start takes them back and saves.
        const RunResult cut = g->run("key c\nkey Up\nkey c\nkey Down\n");
        ASSERT_EQ(cut.exitCode, 97) << cut.output;
        ASSERT_TRUE(fileExists(g->folder.file("TILVANE.REC"))) << cut.output;
        const RunResult recovered = g->run("key y\nkey q\nkey y\n");
        ASSERT_EQ(recovered.exitCode, 0) << recovered.output;
    }
    EXPECT_EQ(game.head().substr(0, 2), tagBytes);
    EXPECT_EQ(differingLevels(game.saved(), gameTagged.saved()), "");

    TempFolder record;
    const std::string standIn = std::string(TILVANE_SOURCE_DIR) + "/tests/support/stand_in_game.sh";
    const RunResult played =
        runTilvane(game.folder.path,
                   "key c\nmouse 620 470\nkey Up\nkey c\nkey F9\nidle 20000000\nkey q\nkey n\n", {},
                   {"TILVANE_PLAY=" + standIn, "STAND_IN_RECORD=" + record.path});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    ASSERT_TRUE(fileExists(record.file("done"))) << played.output;
    EXPECT_EQ(readFile(record.file("maphead.sod")).substr(0, 2), tagBytes);
    const Plane cleared = savedPlane(record.path, 2, 0);
    EXPECT_TRUE(samePlane(cleared, savedPlane(gameTagged.folder.path, 2, 0)));
    EXPECT_TRUE(samePlane(savedPlane(record.path, 3, 0), levelsOf(game.spec)[2].map));
}

} // namespace
