// The engine's rules as tables of codes. The engine meets the cells row by
// row from the top, each row from the left, so limits are passed, and the
// last player start wins, in that order; cells are listed in it too.
//
// Levels are numbered from 1 here; the engine counts its maps from 0.

#include "engine_rules.h"

#include <iterator>
#include <map>

#include "levelstore/level_store.h"

namespace {

// Checks one level's map and object planes against the engine's rules and reports what would go
// wrong in play. Two range tables sort each code into a kind; the checks gather the cells of a
// kind, or those that also fail a test on their surroundings, and pass them with a text to
// addFinding or addNote. checkEngineRules runs the checks in turn over the shared mapPlane and
// objectPlane. These must already hold the level, since its number only labels the findings and
// picks out the levels with a secret exit.
enum class MapKind { invalid, wall, misdrawnWall, door, floor };
// The kinds follow what the checks need to tell apart, not everything the engine does. A turning
// point has no check of its own, but its own kind keeps codes 90 to 97 from being reported as
// ignored.
enum class ObjectKind {
    nothing,
    ignored,
    playerStart,
    staticObject,
    turningPoint,
    secretDoor,
    endTrigger,
    actor,
    standingDog
};

// A run of codes of one kind, both ends included.
template <typename Kind> struct CodeKind {
    uint16_t first, last;
    Kind kind;
};

// The ranges join without a gap from 0 to 0xFFFF, so each 16-bit code has exactly one kind. When a
// range is split, its neighbours must still meet it.
const CodeKind<MapKind> mapKinds[] = {
    {0, 0, MapKind::invalid},          {1, 63, MapKind::wall},
    {64, 89, MapKind::misdrawnWall},   {90, 101, MapKind::door},
    {102, 105, MapKind::misdrawnWall}, {106, 143, MapKind::floor},
    {144, 0xFFFF, MapKind::invalid},
};

// Gapless like mapKinds. The standing dogs are cut out of the actor ranges, so they get a finding
// of their own and don't count towards the actor limit.
const CodeKind<ObjectKind> objectKinds[] = {
    {0, 0, ObjectKind::nothing},         {1, 18, ObjectKind::ignored},
    {19, 22, ObjectKind::playerStart},   {23, 74, ObjectKind::staticObject},
    {75, 89, ObjectKind::ignored},       {90, 97, ObjectKind::turningPoint},
    {98, 98, ObjectKind::secretDoor},    {99, 99, ObjectKind::endTrigger},
    {100, 105, ObjectKind::ignored},     {106, 133, ObjectKind::actor},
    {134, 137, ObjectKind::standingDog}, {138, 159, ObjectKind::actor},
    {160, 160, ObjectKind::ignored},     {161, 169, ObjectKind::actor},
    {170, 173, ObjectKind::standingDog}, {174, 177, ObjectKind::actor},
    {178, 179, ObjectKind::ignored},     {180, 195, ObjectKind::actor},
    {196, 197, ObjectKind::ignored},     {198, 205, ObjectKind::actor},
    {206, 209, ObjectKind::standingDog}, {210, 213, ObjectKind::actor},
    {214, 215, ObjectKind::ignored},     {216, 223, ObjectKind::actor},
    {224, 233, ObjectKind::ignored},     {234, 241, ObjectKind::actor},
    {242, 251, ObjectKind::ignored},     {252, 259, ObjectKind::actor},
    {260, 0xFFFF, ObjectKind::ignored},
};

// The array's length is deduced, so a table can grow without a count to update. The first matching
// range wins.
template <typename Kind, size_t n> Kind kindOf(const CodeKind<Kind> (&table)[n], uint16_t code) {
    for (const CodeKind<Kind>& entry : table)
        if (code >= entry.first && code <= entry.last) return entry.kind;
    // Not reached while a table covers all 16 bits; it gives the function a value on each path.
    return table[0].kind;
}

MapKind mapKind(uint16_t code) {
    return kindOf(mapKinds, code);
}
ObjectKind objectKind(uint16_t code) {
    return kindOf(objectKinds, code);
}

// What the engine builds solid: real and misdrawn walls.
bool isSolidWall(uint16_t code) {
    const MapKind kind = mapKind(code);
    return kind == MapKind::wall || kind == MapKind::misdrawnWall;
}

// The last two digits are looked at first because 11 to 13 take "th" in spite of their last digit:
// 65 gives "65th", 111 gives "111th", but 101 gives "101st".
std::string ordinal(int n) {
    const int tens = n % 100, ones = n % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "th"
                         : ones == 1              ? "st"
                         : ones == 2              ? "nd"
                         : ones == 3              ? "rd"
                                                  : "th";
    return std::to_string(n) + suffix;
}

// The planes are indexed column first. x and y must lie in 0..planeSize-1, which jambsAreWalls
// tests before it asks for a neighbour.
uint16_t mapAt(int x, int y) {
    return mapPlane.cells[x][y];
}
uint16_t objectAt(int x, int y) {
    return objectPlane.cells[x][y];
}

// `counts` is a plain function pointer, so the lambdas in the table must capture nothing. `most`
// is the highest number still allowed; `counted` and `effect` go into the finding's text as they
// stand.
struct Limit {
    bool (*counts)(int x, int y);
    int most;
    const char* counted;
    const char* effect;
};
const Limit limits[] = {
    {[](int x, int y) { return mapKind(mapAt(x, y)) == MapKind::door; }, 64,
     "doors (map codes 90 to 101)", "the game quits with \"64+ doors on level!\" at the 65th"},
    {[](int x, int y) { return objectKind(objectAt(x, y)) == ObjectKind::actor; }, 149,
     "actors on the hardest skill (guards, dogs, mutants, bosses, spectres and dead guards)",
     "on \"I am Death incarnate!\" the game quits at the 150th: its 150 actor slots include the "
     "player's"},
    {[](int x, int y) { return objectKind(objectAt(x, y)) == ObjectKind::staticObject; }, 398,
     "static objects (object codes 23 to 74)",
     "the game quits when it places the 399th: its list of 400 keeps room for what enemies "
     "drop"},
};

// y is the outer loop, although the planes are indexed by x first, to give the engine's order.
// Swapping the loops would make checkPlayerStart name the wrong start and checkLimits list the
// wrong cells.
template <typename Test> std::vector<Cell> cellsWhere(Test test) {
    std::vector<Cell> cells;
    for (int y = 0; y < planeSize; ++y)
        for (int x = 0; x < planeSize; ++x)
            if (test(x, y)) cells.push_back({x, y});
    return cells;
}

// Exactly one start gives no finding. With several, all of them are listed, and the text names the
// one that counts.
void checkPlayerStart(int level, std::vector<Finding>& findings) {
    const std::vector<Cell> starts = cellsWhere(
        [](int x, int y) { return objectKind(objectAt(x, y)) == ObjectKind::playerStart; });
    if (starts.empty())
        addFinding(findings, level, "no player start (object codes 19 to 22)", {},
                   "the game has no place to put the player");
    if (starts.size() > 1) {
        const Cell last = starts.back();
        addFinding(findings, level, std::to_string(starts.size()) + " player starts", starts,
                   "the game starts the player at the last one it meets row by row, (" +
                       std::to_string(last.x) + ", " + std::to_string(last.y) + ")");
    }
}

void checkLimits(int level, std::vector<Finding>& findings) {
    for (const Limit& limit : limits) {
        const std::vector<Cell> counted = cellsWhere(limit.counts);
        // Also guards the cut below: begin() + most is a valid position only when the list is at
        // least that long.
        if (static_cast<int>(counted.size()) <= limit.most) continue;
        // Lists just the cells past the limit. With 67 doors the text reads "67 doors (map codes
        // 90 to 101), 64 at most; the 65th and on", and the cells are those at indexes 64 to 66,
        // the last three met.
        addFinding(findings, level,
                   std::to_string(counted.size()) + " " + limit.counted + ", " +
                       std::to_string(limit.most) + " at most; the " + ordinal(limit.most + 1) +
                       " and on",
                   std::vector<Cell>(counted.begin() + limit.most, counted.end()), limit.effect);
    }
}

// A marker on a door or an invalid code is reported as well as one on floor; a misdrawn wall
// passes, because the engine builds it solid.
void checkSecretDoors(int level, std::vector<Finding>& findings) {
    const std::vector<Cell> loose = cellsWhere([](int x, int y) {
        return objectKind(objectAt(x, y)) == ObjectKind::secretDoor && !isSolidWall(mapAt(x, y));
    });
    if (!loose.empty())
        addFinding(findings, level, "secret door markers (object code 98) not on a wall", loose,
                   "the game counts a secret there that nothing can push, so the level's "
                   "secret ratio never reaches 100%");
}

// A vertical door (even code) has its jambs north and south, a horizontal one
// (odd code) east and west; a jamb outside the map is no wall.
bool jambsAreWalls(int x, int y) {
    // A door with code 90 at (10, 5) is even, so dx is 0 and dy is 1, and the cells looked at are
    // (10, 4) and (10, 6). With code 91 they are (9, 5) and (11, 5).
    const bool vertical = mapAt(x, y) % 2 == 0;
    const int dx = vertical ? 0 : 1, dy = vertical ? 1 : 0;
    for (int side : {-1, 1}) {
        const int jx = x + side * dx, jy = y + side * dy;
        if (jx < 0 || jy < 0 || jx >= planeSize || jy >= planeSize) return false;
        // Another door is not a solid wall here, so two doors side by side along their jamb line
        // are both reported.
        if (!isSolidWall(mapAt(jx, jy))) return false;
    }
    return true;
}

// A door is listed once, whether one jamb is missing or both.
void checkDoorJambs(int level, std::vector<Finding>& findings) {
    const std::vector<Cell> open = cellsWhere(
        [](int x, int y) { return mapKind(mapAt(x, y)) == MapKind::door && !jambsAreWalls(x, y); });
    if (!open.empty())
        addFinding(findings, level,
                   "doors without a wall on both jamb sides (north and south of a vertical door, "
                   "east and west of a horizontal one)",
                   open,
                   "nothing closes the door's sides, so the player and the actors can go round "
                   "it; on the map's edge the game looks for the jamb outside the map");
}

void checkStandingDogs(int level, std::vector<Finding>& findings) {
    const std::vector<Cell> dogs = cellsWhere(
        [](int x, int y) { return objectKind(objectAt(x, y)) == ObjectKind::standingDog; });
    if (!dogs.empty())
        addFinding(findings, level,
                   "standing dogs (object codes 134 to 137, 170 to 173, 206 to 209)", dogs,
                   "the engine has no standing dog: it makes no actor and then writes through the "
                   "missing one (a crash in ports; the DOS game changes the actor made before)");
}

// Every code of a kind, each with its cells, in the order of the codes.
template <typename Test>
std::map<uint16_t, std::vector<Cell>> cellsByCode(const Plane& plane, Test test) {
    // The map sorts by code, and the scan below fills each list row by row, so the output order is
    // the same on every run. A code that occurs many times gives one finding with many cells.
    std::map<uint16_t, std::vector<Cell>> codes;
    for (int y = 0; y < planeSize; ++y)
        for (int x = 0; x < planeSize; ++x)
            if (test(plane.cells[x][y])) codes[plane.cells[x][y]].push_back({x, y});
    return codes;
}

// Goes over the map plane twice, so the misdrawn walls come before the invalid codes. Code 102,
// for example, is reported as drawn like wall code 38. Code 0 and the codes from 144 up share a
// kind but get different texts.
void checkMapCodes(int level, std::vector<Finding>& findings) {
    for (const auto& [code, cells] :
         cellsByCode(mapPlane, [](uint16_t m) { return mapKind(m) == MapKind::misdrawnWall; }))
        addFinding(findings, level, "map code " + std::to_string(code) + " (not a real wall code)",
                   cells,
                   "the game makes it solid and draws it with the pictures of wall code " +
                       std::to_string(code - 64));
    for (const auto& [code, cells] :
         cellsByCode(mapPlane, [](uint16_t m) { return mapKind(m) == MapKind::invalid; }))
        addFinding(findings, level,
                   "map code " + std::to_string(code) + " (neither a wall, a door nor a floor)",
                   cells,
                   code == 0 ? "the game makes it open floor with an area number outside its 37 "
                               "floor areas, and reads and writes its area tables out of bounds"
                             : "the game takes it for floor of an area past its 37 floor areas, "
                               "and reads and writes its area tables out of bounds");
}

// Code 0 has the kind `nothing`, not `ignored`, so empty cells are not reported.
void checkObjectCodes(int level, std::vector<Finding>& findings) {
    for (const auto& [code, cells] :
         cellsByCode(objectPlane, [](uint16_t o) { return objectKind(o) == ObjectKind::ignored; }))
        addFinding(findings, level, "object code " + std::to_string(code), cells,
                   "the game ignores it: nothing appears there");
}

// Milder: things the game does that may not be what was meant.
void noteOddities(int level, std::vector<Finding>& findings) {
    const std::vector<Cell> triggers = cellsWhere(
        [](int x, int y) { return objectKind(objectAt(x, y)) == ObjectKind::endTrigger; });
    if (!triggers.empty())
        addNote(findings, level, "end-game triggers (object code 99)", triggers,
                "in this game they only take the player's control away for a victory spin; "
                "nothing ends the game");
    // The engine's maps 3 and 11 have the secret exits.
    if (level != 4 && level != 12) {
        // Code 107 is an ordinary floor code to checkMapCodes, so it is looked for by number.
        const std::vector<Cell> floors =
            cellsWhere([](int x, int y) { return mapAt(x, y) == 107; });
        if (!floors.empty())
            addNote(findings, level, "secret elevator floor (map code 107)", floors,
                    "an elevator switch used from it plays this level again; only levels 4 and "
                    "12 have a secret exit");
    }
}

using Check = void (*)(int, std::vector<Finding>&);
// The checks run in this order, the notes last. A new check needs only this signature and a place
// here.
const Check checks[] = {checkPlayerStart,  checkLimits,   checkSecretDoors, checkDoorJambs,
                        checkStandingDogs, checkMapCodes, checkObjectCodes, noteOddities};

} // namespace

// Adds to `findings` without clearing it, so one list can gather several levels, each loaded into
// the planes before its call.
void checkEngineRules(int level, std::vector<Finding>& findings) {
    for (Check check : checks) check(level, findings);
}
