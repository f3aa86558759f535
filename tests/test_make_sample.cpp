// The sample map set maker: runs make_sample into a fresh folder and reads the
// two files it writes byte by byte, then checks that every level is a level
// the game could play (a start, rooms joined by doors, guards within the
// engine's limits), that the set shows every kind of element the editor
// knows, and that the blocks stored with near and far copies expand to the
// same planes as their plain form.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "editor/map_view.h"
#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/harness.h"

namespace {

// The head file size and the loops over the set both depend on this count.
constexpr int levelTotal = 21;

uint16_t word(const std::string& bytes, size_t at) {
    // Low byte first: the bytes CD AB give 0xABCD. The inner casts stop a negative char from
    // spreading its sign into the high byte, and at() throws past the end of the data.
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(at)) |
                                 static_cast<uint8_t>(bytes.at(at + 1)) << 8);
}
uint32_t longWord(const std::string& bytes, size_t at) {
    // The low word comes first, as in the files. The high word is widened before the shift so that
    // it stays unsigned.
    return word(bytes, at) | static_cast<uint32_t>(word(bytes, at + 2)) << 16;
}

// One level as read back from the files: the three compressed blocks as stored, the header fields,
// and the first two planes expanded. The third plane stays compressed until a test needs it.
struct SampleLevel {
    std::string blocks[3];
    uint16_t width, height;
    std::string name;
    Plane map, objects;
};

Plane expandBytes(const std::string& bytes) {
    // The block only borrows the vector's memory, so it must not be passed to releaseBlock. Its
    // length field has 16 bits, which limits a block to 65535 bytes.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    PlaneBlock block;
    block.length = static_cast<uint16_t>(data.size());
    block.data = data.data();
    Plane plane;
    expandPlane(block, plane);
    return plane;
}

std::string rlewLayer(const std::string& bytes) {
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    PlaneBlock block;
    block.length = static_cast<uint16_t>(data.size());
    block.data = data.data();
    // Undoes only the outer Carmack layer and leaves the RLEW data below it compressed. The result
    // is a buffer of its own, which is copied into the string and then released.
    PlaneBlock rlew = carmackExpand(block);
    std::string layer(reinterpret_cast<const char*>(rlew.data), rlew.length);
    releaseBlock(rlew.data);
    return layer;
}

std::string plainBlock(const Plane& plane) {
    // compressPlane hands over a buffer that the caller releases, so the bytes are copied out
    // first. The result is the form the editor writes itself, used as the yardstick for blocks
    // with copies.
    PlaneBlock block = compressPlane(plane);
    std::string bytes(reinterpret_cast<const char*>(block.data), block.length);
    releaseBlock(block.data);
    return bytes;
}

struct CopyCount {
    int nearCopies = 0, farCopies = 0;
};

// Walks the Carmack codes of a block and counts its copies.
CopyCount scanCopies(const std::string& block) {
    CopyCount count;
    // The first word holds the expanded length and is no code.
    size_t at = 2;
    while (at + 1 < block.size()) {
        const uint8_t low = static_cast<uint8_t>(block[at]),
                      high = static_cast<uint8_t>(block[at + 1]);
        at += 2;
        if (high == 0xA7 || high == 0xA8) {
            // A count of 0 marks an ordinary word whose high byte happens to be A7 or A8, so it is
            // not counted as a copy.
            if (low != 0) ++(high == 0xA7 ? count.nearCopies : count.farCopies);
            // A far copy has a two-byte offset; a near copy has one byte, and so has an escaped
            // word, for its low half. 04 A7 06 is thus one near copy of three bytes, and 00 A8 12
            // is the plain word A812. A wrong step here would put the rest of the walk out of
            // line.
            at += (high == 0xA8 && low != 0) ? 2 : 1;
        }
    }
    EXPECT_EQ(at, block.size()) << "the codes do not end with the block";
    return count;
}

std::vector<SampleLevel> runMakeSample(const TempFolder& folder) {
    // The quotes let the shell take paths with spaces as one argument.
    const std::string command =
        std::string("'") + TILVANE_BUILD_DIR + "/make_sample' '" + folder.path + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string head = readFile(folder.file("maphead.sod"));
    const std::string maps = readFile(folder.file("gamemaps.sod"));
    std::vector<SampleLevel> found;
    // Checked before any field is read, because the offsets below rely on it: 2 bytes of tag and 4
    // for each of the 21 levels make 86. On failure the empty result is caught by the size check
    // in the first test.
    if (head.size() != 2 + 4 * levelTotal || maps.size() < 8) {
        ADD_FAILURE() << "head file of " << head.size() << " bytes, map file of " << maps.size();
        return found;
    }
    EXPECT_EQ(word(head, 0), 0xABCD);
    EXPECT_EQ(maps.substr(0, 8), "TED5v1.0");
    for (int n = 0; n < levelTotal; ++n) {
        // The head entry points to the level's header in the map file. That header is 42 bytes:
        // three block starts at 0, three lengths at 12, width at 18, height at 20, the name at 22
        // and the mark at 38.
        const uint32_t at = longWord(head, 2 + 4 * n);
        SampleLevel level;
        for (int k = 0; k < 3; ++k)
            level.blocks[k] = maps.substr(longWord(maps, at + 4 * k), word(maps, at + 12 + 2 * k));
        level.width = word(maps, at + 18);
        level.height = word(maps, at + 20);
        level.name = maps.substr(at + 22, 16);
        EXPECT_EQ(maps.substr(at + 38, 4), "!ID!");
        level.map = expandBytes(level.blocks[0]);
        level.objects = expandBytes(level.blocks[1]);
        found.push_back(level);
    }
    return found;
}

// One run for the whole suite: the tool takes a moment.
const std::vector<SampleLevel>& sampleSet() {
    // Declared before the set so that the folder exists when the tool runs. Both are made on first
    // use, by whichever test comes first.
    static TempFolder folder;
    static const std::vector<SampleLevel> set = runMakeSample(folder);
    return set;
}

bool between(uint16_t code, int low, int high) {
    // Both ends count: between(63, 1, 63) is true.
    return code >= low && code <= high;
}
bool isWallCode(uint16_t code) {
    return between(code, 1, 63);
}
bool isDoorCode(uint16_t code) {
    return between(code, 90, 101);
}
bool isGuard(uint16_t code) {
    // Uses the editor's own code sets, so a guard here is what the editor takes for one.
    return inCodeSet(level1GuardCodes, code) || inCodeSet(level3GuardCodes, code) ||
           inCodeSet(level4GuardCodes, code) || inCodeSet(superGuardCodes, code);
}

// Floor cells a player can reach from the start, walking through every door
// and every pushwall and over every object.
int reachableFloor(const SampleLevel& level, int startX, int startY) {
    // Cells are marked when they are put on the list, not when taken off, so each is visited and
    // counted once.
    bool seen[planeSize][planeSize] = {};
    std::vector<std::pair<int, int>> todo = {{startX, startY}};
    seen[startX][startY] = true;
    int floorCells = 0;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        // Doors and pushwalls are walked through but add nothing, which lets the result be
        // compared with the plain count of floor cells.
        floorCells += isFloorCode(level.map.cells[x][y]);
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int nx = x + step[0], ny = y + step[1];
            // The range checks come first, so seen is not read outside the plane.
            if (nx < 0 || ny < 0 || nx >= planeSize || ny >= planeSize || seen[nx][ny]) continue;
            const uint16_t m = level.map.cells[nx][ny];
            // Object code 98 marks a pushwall. The map cell under it is a wall code, so it has to
            // be let through by its object.
            if (isFloorCode(m) || isDoorCode(m) || level.objects.cells[nx][ny] == 98) {
                seen[nx][ny] = true;
                todo.push_back({nx, ny});
            }
        }
    }
    return floorCells;
}

} // namespace

TEST(MakeSample, WritesTwentyOneLevelsInTheGameFormat) {
    const std::vector<SampleLevel>& set = sampleSet();
    ASSERT_EQ(set.size(), static_cast<size_t>(levelTotal));
    for (int n = 0; n < levelTotal; ++n) {
        SCOPED_TRACE(n + 1);
        const SampleLevel& level = set[n];
        EXPECT_EQ(level.width, 64);
        EXPECT_EQ(level.height, 64);
        std::string name = "Sample " + std::to_string(n + 1);
        // The header field is 16 raw bytes, so the expected name is filled up with zero bytes:
        // "Sample 1" gets eight of them.
        name.resize(16, '\0');
        EXPECT_EQ(level.name, name);
        // The third plane must expand to zeros throughout, like a value-initialised Plane.
        const Plane third = expandBytes(level.blocks[2]);
        EXPECT_EQ(std::memcmp(third.cells, Plane{}.cells, sizeof third.cells), 0);
    }
}

TEST(MakeSample, EveryLevelIsPlayable) {
    for (int n = 0; n < static_cast<int>(sampleSet().size()); ++n) {
        SCOPED_TRACE(n + 1);
        const SampleLevel& level = sampleSet()[n];
        int starts = 0, startX = 0, startY = 0, doors = 0, statics = 0, actors = 0, floor = 0;
        int guards = 0, switches = 0;
        for (int x = 0; x < planeSize; ++x) {
            for (int y = 0; y < planeSize; ++y) {
                const uint16_t m = level.map.cells[x][y], o = level.objects.cells[x][y];
                const bool border = x == 0 || y == 0 || x == planeSize - 1 || y == planeSize - 1;
                // A closed border also keeps doors off the edge, so the neighbours read for a door
                // below stay inside the plane.
                if (border) { EXPECT_TRUE(isWallCode(m)) << x << "," << y; }
                EXPECT_TRUE(isWallCode(m) || isDoorCode(m) || isFloorCode(m)) << m;
                // Codes 96 to 99 are accepted in level 20 alone.
                EXPECT_FALSE(between(m, 96, 99) && n + 1 != 20) << "a door no key opens";
                // The position is kept for the walk below. With several starts the last one would
                // win, so the walk runs only when there is exactly one.
                if (between(o, 19, 22)) {
                    ++starts;
                    startX = x;
                    startY = y;
                }
                // A secret door is the one object that belongs on a wall; any other object needs
                // floor under it.
                if (o == 98) {
                    EXPECT_TRUE(isWallCode(m)) << "secret door off a wall at " << x << "," << y;
                } else if (o != 0) {
                    EXPECT_TRUE(isFloorCode(m)) << "object " << o << " at " << x << "," << y;
                }
                floor += isFloorCode(m);
                doors += isDoorCode(m);
                switches += m == 21;
                statics += between(o, 23, 74);
                // Code 124 counts as a guard but is left out of the number held against the actor
                // limit.
                actors += isGuard(o) && o != 124;
                guards += isGuard(o);
                // A door needs walls at both jambs and floor on both passing sides. Door 90 at
                // (10, 5) is even, so its jambs are (10, 4) and (10, 6) and its sides (9, 5) and
                // (11, 5). For an odd code the two directions swap.
                if (isDoorCode(m)) {
                    // Vertical doors (even codes) are passed east-west.
                    const bool vertical = m % 2 == 0;
                    const uint16_t jamb1 =
                        vertical ? level.map.cells[x][y - 1] : level.map.cells[x - 1][y];
                    const uint16_t jamb2 =
                        vertical ? level.map.cells[x][y + 1] : level.map.cells[x + 1][y];
                    const uint16_t side1 =
                        vertical ? level.map.cells[x - 1][y] : level.map.cells[x][y - 1];
                    const uint16_t side2 =
                        vertical ? level.map.cells[x + 1][y] : level.map.cells[x][y + 1];
                    EXPECT_TRUE(isWallCode(jamb1) && isWallCode(jamb2)) << "door " << x << "," << y;
                    EXPECT_TRUE(isFloorCode(side1) && isFloorCode(side2))
                        << "door " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(starts, 1);
        EXPECT_GT(guards, 0);
        EXPECT_GE(switches, 1);
        EXPECT_LE(doors, 64);
        EXPECT_LE(statics, 398);
        EXPECT_LE(actors, 149);
        if (starts == 1) {
            // Equal counts mean that no floor cell is out of reach of the start.
            EXPECT_EQ(reachableFloor(level, startX, startY), floor) << "rooms cut off";
        }
    }
}

TEST(MakeSample, TheSetShowsEveryKindOfElement) {
    // Codes are gathered over the whole set, so an element needs to appear in just one level.
    std::set<uint16_t> mapCodes, objectCodes;
    for (const SampleLevel& level : sampleSet())
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y) {
                mapCodes.insert(level.map.cells[x][y]);
                objectCodes.insert(level.objects.cells[x][y]);
            }
    for (uint16_t code : {21, 90, 91, 92, 93, 94, 95, 100, 101, 106, 107})
        EXPECT_TRUE(mapCodes.count(code)) << "map code " << code;
    // Rooms walled as what they are (and the cab the player came in, with its
    // pressed switch) show every wall picture of the game.
    for (int code = 1; code <= 63; ++code)
        EXPECT_TRUE(mapCodes.count(static_cast<uint16_t>(code))) << "wall code " << code;
    for (uint16_t code : {43, 44, 52, 53, 54, 55,  56,  47,  48,  49,  72,  37,
                          90, 92, 94, 96, 98, 106, 107, 125, 142, 143, 161, 74})
        EXPECT_TRUE(objectCodes.count(code)) << "object code " << code;
    // Standing and patrolling enemies of every tier.
    struct Group {
        const char* what;
        std::vector<std::pair<int, int>> ranges;
    };
    // Each group passes with one code from any of its ranges. It does not require every enemy or
    // every direction of a tier.
    const Group groups[] = {
        {"standing, every skill", {{108, 111}, {116, 119}, {126, 129}, {216, 219}}},
        {"patrolling, every skill", {{112, 115}, {120, 123}, {130, 133}, {138, 141}, {220, 223}}},
        {"standing, skill 3", {{144, 147}, {152, 155}, {162, 165}, {234, 237}}},
        {"patrolling, skill 3", {{148, 151}, {156, 159}, {166, 169}, {174, 177}, {238, 241}}},
        {"standing, skill 4", {{180, 183}, {188, 191}, {198, 201}, {252, 255}}},
        {"patrolling, skill 4", {{184, 187}, {192, 195}, {202, 205}, {210, 213}, {256, 259}}},
    };
    for (const Group& group : groups) {
        bool seen = false;
        for (uint16_t code : objectCodes)
            for (const auto& [low, high] : group.ranges) seen = seen || between(code, low, high);
        EXPECT_TRUE(seen) << group.what;
    }
    for (int dog : {134, 135, 136, 137, 170, 171, 172, 173, 206, 207, 208, 209})
        EXPECT_FALSE(objectCodes.count(static_cast<uint16_t>(dog))) << "standing dog " << dog;
}

TEST(MakeSample, BlocksWithCopiesExpandLikeTheirPlainForm) {
    int levelsWithCopies = 0;
    CopyCount total;
    for (int n = 0; n < static_cast<int>(sampleSet().size()); ++n) {
        const SampleLevel& level = sampleSet()[n];
        bool copies = false;
        // The third plane is left out, as it is empty in every level.
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE("level " + std::to_string(n + 1) + " plane " + std::to_string(k));
            const CopyCount count = scanCopies(level.blocks[k]);
            // Planes without copies have nothing to compare here, and they do not make the level
            // count as one with copies.
            if (count.nearCopies + count.farCopies == 0) continue;
            copies = true;
            total.nearCopies += count.nearCopies;
            total.farCopies += count.farCopies;
            const Plane& plane = k == 0 ? level.map : level.objects;
            const std::string plain = plainBlock(plane);
            // The copies have to pay off: a block holding them must be shorter than the plain form
            // of the same plane.
            EXPECT_LT(level.blocks[k].size(), plain.size());
            // Compares the data below the Carmack layer, which is stricter than comparing planes:
            // two different RLEW codings could expand to the same cells.
            EXPECT_EQ(rlewLayer(level.blocks[k]), rlewLayer(plain));
        }
        levelsWithCopies += copies;
    }
    EXPECT_GE(levelsWithCopies, 2);
    EXPECT_LT(levelsWithCopies, levelTotal) << "most levels stay in the plain form";
    EXPECT_GT(total.nearCopies, 0);
    EXPECT_GT(total.farCopies, 0);
}

TEST(MakeSample, TheSameSetEveryRun) {
    TempFolder first, second;
    // Two separate runs into two folders, so nothing can carry over from the first. The list holds
    // pointers, so that the folders themselves are not copied.
    for (const TempFolder* folder : {&first, &second}) {
        const std::string command = std::string("'") + TILVANE_BUILD_DIR + "/make_sample' '" +
                                    folder->path + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    for (const char* name : {"maphead.sod", "gamemaps.sod"})
        EXPECT_EQ(readFile(first.file(name)), readFile(second.file(name))) << name;
}
