// The engine's rules as tables of codes, and the line each finding is written
// as. The engine meets the cells row by row from the top, each row from the
// left, so limits are passed, and the last player start wins, in that order;
// cells are listed in it too.
//
// Levels are numbered from 1 here; the engine counts its maps from 0.

#include "gamedata/engine_rules.h"

#include <map>

namespace {

// Sorts the 16-bit codes of a level's two planes into kinds through range tables, then runs a
// fixed list of checks that ask about kinds and a few single codes. checkEngineRules wraps the two
// planes in a Level and hands it to each check in turn. A check collects the cells that break its
// rule, mostly with cellsWhere, and appends to the caller's list through addFinding or addNote.
// The checks share no state but that list, so their order decides the order of the report and
// nothing else. findingLine later turns one entry into text.
enum class MapKind { invalid, wall, misdrawnWall, door, floor };
// A standing dog is a kind apart from the actors: it has a check of its own and is left out of the
// actor limit, while isFreeCell has to name both kinds. Turning points have a kind so that they
// are not reported as ignored codes.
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

// One row of a kind table: the codes first to last, both ends included, are of this kind.
template <typename Kind> struct CodeKind {
    uint16_t first, last;
    Kind kind;
};

// The ranges join without gap or overlap from 0 to 0xFFFF, so each 16-bit code has exactly one
// kind. Keep it so when a range is split: a code in a gap would be taken for invalid, and in an
// overlap the earlier row would win.
const CodeKind<MapKind> mapKinds[] = {
    {0, 0, MapKind::invalid},          {1, 63, MapKind::wall},
    {64, 89, MapKind::misdrawnWall},   {90, 101, MapKind::door},
    {102, 105, MapKind::misdrawnWall}, {106, 143, MapKind::floor},
    {144, 0xFFFF, MapKind::invalid},
};

// These rows also cover 0 to 0xFFFF without gaps. Moving a code to another kind changes several
// checks at once: an ignored code made an actor would leave the list of checkObjectCodes, count
// towards the actor limit, block pushes and be reported inside walls.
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

// What the static objects are to the player: something to pick up, something
// that fills its cell, or something to walk through.
enum class StaticKind { walk, block, pickup };
// Covers just the codes 23 to 74, the same span as the staticObject row of objectKinds. If that
// row grows, this table has to grow with it, or the new codes count as walk.
const CodeKind<StaticKind> staticKinds[] = {
    {23, 23, StaticKind::walk},   {24, 26, StaticKind::block},  {27, 27, StaticKind::walk},
    {28, 28, StaticKind::block},  {29, 29, StaticKind::pickup}, {30, 31, StaticKind::block},
    {32, 32, StaticKind::walk},   {33, 36, StaticKind::block},  {37, 37, StaticKind::walk},
    {38, 41, StaticKind::block},  {42, 42, StaticKind::walk},   {43, 44, StaticKind::pickup},
    {45, 45, StaticKind::block},  {46, 46, StaticKind::walk},   {47, 57, StaticKind::pickup},
    {58, 60, StaticKind::block},  {61, 61, StaticKind::pickup}, {62, 62, StaticKind::block},
    {63, 66, StaticKind::walk},   {67, 69, StaticKind::block},  {70, 70, StaticKind::walk},
    {71, 71, StaticKind::block},  {72, 72, StaticKind::pickup}, {73, 73, StaticKind::block},
    {74, 74, StaticKind::pickup},
};

// The first is a map code, the other two are object codes.
constexpr uint16_t elevatorSwitchCode = 21, spearCode = 74, angelOfDeathCode = 107;
// The same number as angelOfDeathCode, but looked up in the map plane, where 107 is a floor code.
// The two are not interchangeable.
constexpr uint16_t secretFloorCode = 107;

// The array is taken by reference so that its length is deduced and a table can grow without a
// count to update.
template <typename Kind, size_t n>
Kind kindOf(const CodeKind<Kind> (&table)[n], uint16_t code, Kind otherwise) {
    // Both ends belong to the range: map code 101 still matches the door row 90 to 101, and 102
    // goes on to the next row.
    for (const CodeKind<Kind>& entry : table)
        if (code >= entry.first && code <= entry.last) return entry.kind;
    // Reached just for codes that no row holds. The map and object tables hold all 16-bit codes,
    // so for them this is a fallback in case a gap is ever made.
    return otherwise;
}

MapKind mapKind(uint16_t code) {
    return kindOf(mapKinds, code, MapKind::invalid);
}
ObjectKind objectKind(uint16_t code) {
    return kindOf(objectKinds, code, ObjectKind::ignored);
}
bool isStaticOfKind(uint16_t code, StaticKind kind) {
    // The object kind is tested first because staticKinds knows nothing of other codes: without it
    // object code 5, which is no static, would fall through to the default and pass for a
    // walk-through static.
    return objectKind(code) == ObjectKind::staticObject &&
           kindOf(staticKinds, code, StaticKind::walk) == kind;
}

// What the engine builds solid: real and misdrawn walls.
bool isSolidWall(uint16_t code) {
    // Doors are not solid here, so a door neither serves as a jamb for its neighbour nor counts as
    // a wall under an object.
    const MapKind kind = mapKind(code);
    return kind == MapKind::wall || kind == MapKind::misdrawnWall;
}

// Despite its name, `tens` holds the last two digits, since 11, 12 and 13 take "th" whatever their
// last digit: 111 gives 11 and "111th", while 65 gives "65th" and 101 gives "101st". Meant for
// counts of 0 and up.
std::string ordinal(int n) {
    const int tens = n % 100, ones = n % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "th"
                         : ones == 1              ? "st"
                         : ones == 2              ? "nd"
                         : ones == 3              ? "rd"
                                                  : "th";
    return std::to_string(n) + suffix;
}

// The level being checked: its number and its two planes.
struct Level {
    int number;
    // The planes are held by reference, so a Level must not outlive the planes given to
    // checkEngineRules.
    const Plane& map;
    const Plane& objects;
    // The column is the first index and the row the second. Neither accessor checks its bounds, so
    // code that looks at neighbouring cells has to do so first.
    uint16_t mapAt(int x, int y) const { return map.cells[x][y]; }
    uint16_t objectAt(int x, int y) const { return objects.cells[x][y]; }
};

using CellTest = bool (*)(const Level&, int x, int y);

// Tests all cells with y in the outer loop, which gives the engine's order. checkPlayerStart
// relies on it when it takes the last cell, and checkLimits when it takes those past the limit, so
// the loops must not be swapped. A CellTest is a plain function pointer: its lambda can capture
// nothing and gets the level as an argument.
std::vector<Cell> cellsWhere(const Level& level, CellTest test) {
    std::vector<Cell> cells;
    for (int y = 0; y < planeSize; ++y)
        for (int x = 0; x < planeSize; ++x)
            if (test(level, x, y)) cells.push_back({x, y});
    return cells;
}

// For questions where the place does not matter: it stops at the first hit and builds no list.
bool anyCell(const Level& level, CellTest test) {
    for (int y = 0; y < planeSize; ++y)
        for (int x = 0; x < planeSize; ++x)
            if (test(level, x, y)) return true;
    return false;
}

// `most` is the highest count that still passes. `counted` is put into the sentence after the
// number found, and `title` has to fit the 32 characters a Finding allows.
struct Limit {
    CellTest counts;
    int most;
    const char* counted;
    const char* effect;
    const char* title;
};
// The effect texts spell out the first count that fails (65th, 150th, 399th), which is `most` plus
// one. Change a limit and its effect and title have to change too.
const Limit limits[] = {
    {[](const Level& l, int x, int y) { return mapKind(l.mapAt(x, y)) == MapKind::door; }, 64,
     "doors (map codes 90 to 101)", "the game quits with \"64+ doors on level!\" at the 65th",
     "More than 64 doors"},
    {[](const Level& l, int x, int y) { return objectKind(l.objectAt(x, y)) == ObjectKind::actor; },
     149, "actors on the hardest skill (guards, dogs, mutants, bosses, spectres and dead guards)",
     "on \"I am Death incarnate!\" the game quits at the 150th: its 150 actor slots include the "
     "player's",
     "More than 149 actors"},
    {[](const Level& l, int x, int y) {
         return objectKind(l.objectAt(x, y)) == ObjectKind::staticObject;
     },
     398, "static objects (object codes 23 to 74)",
     "the game quits when it places the 399th: its list of 400 keeps room for what enemies "
     "drop",
     "More than 398 static objects"},
};

using Findings = std::vector<Finding>;

// No start and several starts are separate findings; exactly one gives none. The starts are looked
// for on any map code, so one inside a wall counts here as well and is also reported by
// checkThingsInWalls.
void checkPlayerStart(const Level& level, Findings& findings) {
    const std::vector<Cell> starts = cellsWhere(level, [](const Level& l, int x, int y) {
        return objectKind(l.objectAt(x, y)) == ObjectKind::playerStart;
    });
    if (starts.empty())
        addFinding(findings, level.number, "no player start (object codes 19 to 22)", {},
                   "the game has no place to put the player", "No player start");
    if (starts.size() > 1) {
        // The list is in scan order, so its back is the start the engine keeps. With starts at
        // (40, 2) and (3, 10), row 10 comes later and (3, 10) is named, although its x is smaller.
        const Cell last = starts.back();
        addFinding(findings, level.number, std::to_string(starts.size()) + " player starts", starts,
                   "the game starts the player at the last one it meets row by row, (" +
                       std::to_string(last.x) + ", " + std::to_string(last.y) + ")",
                   std::to_string(starts.size()) + " player starts");
    }
}

// An elevator switch ends the level, the Spear ends it too (play goes on at
// the last level), and killing the Angel of Death wins the game.
void checkWayOut(const Level& level, Findings& findings) {
    // One of the three anywhere on the level is enough. Whether the player can get to it is not
    // looked at.
    const bool wayOut = anyCell(level, [](const Level& l, int x, int y) {
        return l.mapAt(x, y) == elevatorSwitchCode || l.objectAt(x, y) == spearCode ||
               l.objectAt(x, y) == angelOfDeathCode;
    });
    if (!wayOut)
        addFinding(findings, level.number,
                   "no elevator switch (map code 21), no Spear of Destiny (object code 74) and "
                   "no Angel of Death (object code 107)",
                   {}, "the game gives the player no way to leave the level",
                   "No way out of the level");
}

void checkLimits(const Level& level, Findings& findings) {
    for (const Limit& limit : limits) {
        const std::vector<Cell> counted = cellsWhere(level, limit.counts);
        // Reaching the limit exactly is allowed: 64 doors pass, 65 do not.
        if (static_cast<int>(counted.size()) <= limit.most) continue;
        // The finding lists the cells past the limit, not all that were counted. With 66 doors the
        // text says "66 doors", "64 at most; the 65th and on", and the cells are the 65th and 66th
        // in scan order. The iterator sum stays inside the list because the count is known to be
        // greater than `most`.
        addFinding(findings, level.number,
                   std::to_string(counted.size()) + " " + limit.counted + ", " +
                       std::to_string(limit.most) + " at most; the " + ordinal(limit.most + 1) +
                       " and on",
                   std::vector<Cell>(counted.begin() + limit.most, counted.end()), limit.effect,
                   limit.title);
    }
}

// Where the player may stand and a pushed wall may slide: floor with no
// blocking static and no actor on it, inside the map.
bool isFreeCell(const Level& level, int x, int y) {
    // Has to come before the plane is read: canBePushed asks about neighbours, which for a wall on
    // the edge lie at -1 or planeSize.
    if (x < 0 || y < 0 || x >= planeSize || y >= planeSize) return false;
    const uint16_t o = level.objectAt(x, y);
    const ObjectKind kind = objectKind(o);
    // The map code must be of the floor kind, so a door is not free, nor is a cell with an invalid
    // code. Pickups and walk-through statics do not block.
    return mapKind(level.mapAt(x, y)) == MapKind::floor && !isStaticOfKind(o, StaticKind::block) &&
           kind != ObjectKind::actor && kind != ObjectKind::standingDog;
}

// A push needs the player on the near side and room on the far side.
bool canBePushed(const Level& level, int x, int y) {
    // Each pair is the way the wall moves: for {1, 0} and a wall at (10, 5) the player stands at
    // (9, 5) and the wall slides to (11, 5). Both cells must be free in the same direction; one
    // free cell to the west and one to the north do not make a push. A wall on the map's edge can
    // pass only along that edge.
    const int directions[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : directions)
        if (isFreeCell(level, x - d[0], y - d[1]) && isFreeCell(level, x + d[0], y + d[1]))
            return true;
    return false;
}

void checkSecretDoors(const Level& level, Findings& findings) {
    // Markers are split by what lies under them, so no marker is in both lists: here those on
    // anything but a solid wall, below those on a wall with no way to move.
    const std::vector<Cell> loose = cellsWhere(level, [](const Level& l, int x, int y) {
        return objectKind(l.objectAt(x, y)) == ObjectKind::secretDoor &&
               !isSolidWall(l.mapAt(x, y));
    });
    const char* const effect = "the game counts a secret there that nothing can push, so the "
                               "level's secret ratio never reaches 100%";
    if (!loose.empty())
        addFinding(findings, level.number, "secret door markers (object code 98) not on a wall",
                   loose, effect, "Secret door not on a wall");
    // canBePushed comes last, so neighbours are examined just for markers that do sit on a wall.
    const std::vector<Cell> stuck = cellsWhere(level, [](const Level& l, int x, int y) {
        return objectKind(l.objectAt(x, y)) == ObjectKind::secretDoor &&
               isSolidWall(l.mapAt(x, y)) && !canBePushed(l, x, y);
    });
    if (!stuck.empty())
        addFinding(findings, level.number,
                   "secret door markers (object code 98) on walls that cannot be pushed any way "
                   "(a push needs a free floor cell for the player on one side and one on the "
                   "other, with no blocking object and no actor)",
                   stuck, effect, "Secret door that cannot move");
}

// A vertical door (even code) has its jambs north and south, a horizontal one
// (odd code) east and west; a jamb outside the map is no wall.
bool jambsAreWalls(const Level& level, int x, int y) {
    // Even and odd mean something for door codes only; checkDoorJambs asks for the door kind
    // before it calls this.
    const bool vertical = level.mapAt(x, y) % 2 == 0;
    const int dx = vertical ? 0 : 1, dy = vertical ? 1 : 0;
    // Both sides must be walls. For a door of code 90 at (8, 0), the first side is (8, -1),
    // outside the map, so the answer is false before the plane is read there.
    for (int side : {-1, 1}) {
        const int jx = x + side * dx, jy = y + side * dy;
        if (jx < 0 || jy < 0 || jx >= planeSize || jy >= planeSize) return false;
        if (!isSolidWall(level.mapAt(jx, jy))) return false;
    }
    return true;
}

void checkDoorJambs(const Level& level, Findings& findings) {
    // A door is listed once, whether one of its jambs is missing or both.
    const std::vector<Cell> open = cellsWhere(level, [](const Level& l, int x, int y) {
        return mapKind(l.mapAt(x, y)) == MapKind::door && !jambsAreWalls(l, x, y);
    });
    if (!open.empty())
        addFinding(findings, level.number,
                   "doors without a wall on both jamb sides (north and south of a vertical door, "
                   "east and west of a horizontal one)",
                   open,
                   "nothing closes the door's sides, so the player and the actors can go round "
                   "it; on the map's edge the game looks for the jamb outside the map",
                   "Door without walls at its sides");
}

void checkStandingDogs(const Level& level, Findings& findings) {
    // Any standing dog is a finding, whatever it stands on, so the in-wall rules need no row for
    // this kind.
    const std::vector<Cell> dogs = cellsWhere(level, [](const Level& l, int x, int y) {
        return objectKind(l.objectAt(x, y)) == ObjectKind::standingDog;
    });
    if (!dogs.empty())
        addFinding(findings, level.number,
                   "standing dogs (object codes 134 to 137, 170 to 173, 206 to 209)", dogs,
                   "the engine has no standing dog: it makes no actor and then writes through the "
                   "missing one (a crash in ports; the DOS game changes the actor made before)",
                   "Standing dog");
}

// Things the game puts inside a solid wall, where nobody can reach them.
struct InWall {
    // The test includes the wall itself, so each row stands alone. `note` sends the result to
    // addNote instead of addFinding, for cases that do not make the level faulty.
    CellTest is;
    bool note;
    const char* what;
    const char* effect;
    const char* title;
};
// The map half of the tests in thingsInWalls. It leaves doors out, as isSolidWall does.
bool inWall(const Level& level, int x, int y) {
    return isSolidWall(level.mapAt(x, y));
}

// The four tests exclude one another, so an object inside a wall is listed under one row at most:
// the last row takes the statics that the pickup row leaves.
const InWall thingsInWalls[] = {
    {[](const Level& l, int x, int y) {
         return inWall(l, x, y) && objectKind(l.objectAt(x, y)) == ObjectKind::playerStart;
     },
     false, "player starts (object codes 19 to 22) on solid walls (map codes 1 to 89, 102 to 105)",
     "the game starts the player inside the wall, unable to move", "Player start inside a wall"},
    {[](const Level& l, int x, int y) {
         return inWall(l, x, y) && objectKind(l.objectAt(x, y)) == ObjectKind::actor;
     },
     false,
     "actors (enemies, bosses, spectres, dead guards) on solid walls (map codes 1 to 89, 102 to "
     "105)",
     "the game puts them inside the wall, out of the player's sight and reach",
     "Actor inside a wall"},
    {[](const Level& l, int x, int y) {
         return inWall(l, x, y) && isStaticOfKind(l.objectAt(x, y), StaticKind::pickup);
     },
     false,
     "pickups (food, health, treasure, keys, weapons, ammunition, the Spear) on solid walls (map "
     "codes 1 to 89, 102 to 105)",
     "the player can never reach them; a key or the Spear there may make the level impossible",
     "Pickup inside a wall"},
    {[](const Level& l, int x, int y) {
         return inWall(l, x, y) && objectKind(l.objectAt(x, y)) == ObjectKind::staticObject &&
                !isStaticOfKind(l.objectAt(x, y), StaticKind::pickup);
     },
     true, "static objects on solid walls (map codes 1 to 89, 102 to 105)",
     "the game hides them inside the wall", "Object hidden inside a wall"},
};

void checkThingsInWalls(const Level& level, Findings& findings) {
    for (const InWall& rule : thingsInWalls) {
        // Not const, so that the list can be moved into the finding. It is not used again after
        // that.
        std::vector<Cell> cells = cellsWhere(level, rule.is);
        if (cells.empty()) continue;
        if (rule.note)
            addNote(findings, level.number, rule.what, std::move(cells), rule.effect, rule.title);
        else
            addFinding(findings, level.number, rule.what, std::move(cells), rule.effect,
                       rule.title);
    }
}

// Every code of a kind, each with its cells, in the order of the codes.
template <typename Test>
std::map<uint16_t, std::vector<Cell>> cellsByCode(const Plane& plane, Test test) {
    // The ordered map sorts the report by code, while each code's cells keep the scan order, since
    // they are appended as the rows are walked.
    std::map<uint16_t, std::vector<Cell>> codes;
    for (int y = 0; y < planeSize; ++y)
        for (int x = 0; x < planeSize; ++x)
            if (test(plane.cells[x][y])) codes[plane.cells[x][y]].push_back({x, y});
    return codes;
}

// Gives one finding per code, not per cell: three cells of code 70 and one of code 102 make two
// findings, the first with three cells. Misdrawn walls all come before invalid codes, so code 0 is
// listed after code 102. The map returned by cellsByCode lives until its loop ends, so the
// references to its entries stay valid.
void checkMapCodes(const Level& level, Findings& findings) {
    for (const auto& [code, cells] :
         cellsByCode(level.map, [](uint16_t m) { return mapKind(m) == MapKind::misdrawnWall; }))
        addFinding(findings, level.number,
                   "map code " + std::to_string(code) + " (not a real wall code)", cells,
                   "the game makes it solid and draws it with the pictures of wall code " +
                       std::to_string(code - 64),
                   "Map code " + std::to_string(code) + ": not a real wall");
    for (const auto& [code, cells] :
         cellsByCode(level.map, [](uint16_t m) { return mapKind(m) == MapKind::invalid; }))
        addFinding(findings, level.number,
                   "map code " + std::to_string(code) + " (neither a wall, a door nor a floor)",
                   cells,
                   code == 0 ? "the game makes it open floor with an area number outside its 37 "
                               "floor areas, and reads and writes its area tables out of bounds"
                             : "the game takes it for floor of an area past its 37 floor areas, "
                               "and reads and writes its area tables out of bounds",
                   "Invalid map code " + std::to_string(code));
}

// One finding per ignored code, as for the map codes. Object code 0, the empty cell, has the kind
// `nothing` and is not reported.
void checkObjectCodes(const Level& level, Findings& findings) {
    for (const auto& [code, cells] : cellsByCode(
             level.objects, [](uint16_t o) { return objectKind(o) == ObjectKind::ignored; }))
        addFinding(findings, level.number, "object code " + std::to_string(code), cells,
                   "the game ignores it: nothing appears there",
                   "Ignored object code " + std::to_string(code));
}

// Milder: things the game does that may not be what was meant.
void noteOddities(const Level& level, Findings& findings) {
    const std::vector<Cell> triggers = cellsWhere(level, [](const Level& l, int x, int y) {
        return objectKind(l.objectAt(x, y)) == ObjectKind::endTrigger;
    });
    if (!triggers.empty())
        addNote(findings, level.number, "end-game triggers (object code 99)", triggers,
                "in this game they only take the player's control away for a victory spin; "
                "nothing ends the game",
                "End-game trigger does nothing");
    // The engine's maps 3 and 11 have the secret exits.
    if (level.number != 4 && level.number != 12) {
        const std::vector<Cell> floors = cellsWhere(
            level, [](const Level& l, int x, int y) { return l.mapAt(x, y) == secretFloorCode; });
        if (!floors.empty())
            addNote(findings, level.number, "secret elevator floor (map code 107)", floors,
                    "an elevator switch used from it plays this level again; only levels 4 and "
                    "12 have a secret exit",
                    "Secret floor: same level again");
    }
}

using Check = void (*)(const Level&, Findings&);
// The order here is the order in which findings reach the caller, and so the order they are listed
// in. A new check needs the same signature and a place in this list to be run.
const Check checks[] = {checkPlayerStart, checkWayOut,       checkLimits,        checkSecretDoors,
                        checkDoorJambs,   checkStandingDogs, checkThingsInWalls, checkMapCodes,
                        checkObjectCodes, noteOddities};

} // namespace

// Takes its strings and cells by value and moves them on, so a caller can give up a list with
// std::move or keep its own by passing a copy. The `false` is the note flag, the one difference
// from addNote.
void addFinding(std::vector<Finding>& findings, int level, std::string what,
                std::vector<Cell> cells, std::string effect, std::string title) {
    findings.push_back(
        {level, false, std::move(what), std::move(cells), std::move(effect), std::move(title)});
}

void addNote(std::vector<Finding>& findings, int level, std::string what, std::vector<Cell> cells,
             std::string effect, std::string title) {
    findings.push_back(
        {level, true, std::move(what), std::move(cells), std::move(effect), std::move(title)});
}

// Level 0 stands for the whole set and is written "map set". Cells and effect are left out
// together with their separators when empty, so a note with neither reads "level 3: note: WHAT".
// The line end is part of the result.
std::string findingLine(const Finding& finding) {
    std::string line = finding.level ? "level " + std::to_string(finding.level) : "map set";
    line += finding.note ? ": note: " : ": ";
    line += finding.what;
    if (!finding.cells.empty()) {
        line += " at";
        for (const Cell& cell : finding.cells)
            line += " (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
    }
    if (!finding.effect.empty()) line += ": " + finding.effect;
    return line + "\n";
}

// Appends to `findings` and leaves what is already there, so one list can gather several levels.
// `level` counts from 1; the secret floor note depends on it.
void checkEngineRules(int level, const Plane& map, const Plane& objects,
                      std::vector<Finding>& findings) {
    const Level checked{level, map, objects};
    for (Check check : checks) check(checked, findings);
}
