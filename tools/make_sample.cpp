// Sample map set maker: `make_sample FOLDER` writes a made-up set of 21 levels
// in the Spear of Destiny format ("maphead.sod", "gamemaps.sod") into FOLDER,
// through the editor's own swap space and map set writer. Each level is a map
// cut again and again into rooms and corridors, joined by doors of every
// kind, with an elevator, secret closets behind pushwalls, guards of every
// tier standing and on patrol, treasure, supplies and decoration. Every room
// is walled as what it is meant to be (a castle hall of grey stone hung with
// flags, a wood-panelled office, a cell block of blue cells, a cave of brown
// rock with blood on it), from the kinds of room of its level. Everything
// comes from a fixed seed, so every run writes the same bytes. A few levels
// store their planes with near and far copies, as the game's own tools wrote
// them, so that the editor meets that form too.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/map_set.h"
#include "gamedata/plane_codecs.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/block_encoder.h"

namespace {

constexpr int sampleLevelCount = 21;
constexpr int edge = planeSize - 1;

// Map codes.
constexpr uint16_t elevatorSwitch = 21, pressedSwitch = 22, fakeElevatorDoor = 13, firstArea = 108,
                   areaCount = 36;
constexpr uint16_t ambushFloor = 106, secretElevatorFloor = 107;
constexpr uint16_t normalDoor = 90, goldDoor = 92, silverDoor = 94, key3Door = 96, key4Door = 98,
                   elevatorDoor = 100; // +1: the horizontal door of the kind
constexpr uint16_t elevatorWall = 60;  // steel, pipe

// Object codes.
constexpr uint16_t playerStartNorth = 19, pushwallMarker = 98, goldKey = 43, silverKey = 44,
                   ceilingLight = 37, deadGuard = 124, oneUp = 56, spearOfDestiny = 74,
                   spectre = 106;
constexpr uint16_t turnEast = 90, turnNorth = 92, turnWest = 94, turnSouth = 96;
constexpr uint16_t treasures[] = {52, 52, 53, 53, 54, 55};
constexpr uint16_t supplies[] = {47, 47, 48, 49, 49, 72, 29, 50};
constexpr uint16_t blockingStatics[] = {24, 25, 30, 31, 34, 35, 39, 58, 59, 62, 71};
constexpr uint16_t walkableStatics[] = {23, 32, 42, 46, 64, 65, 66, 70};

// Enemy codes of the easiest tier facing east; facing adds 0 east, 1 north,
// 2 west, 3 south, and every harder tier adds tierStep.
struct ActorKind {
    int standBase, patrolBase, tierStep;
};
constexpr ActorKind guard{108, 112, 36}, officer{116, 120, 36}, schutzstaffel{126, 130, 36},
    dog{-1, 138, 36}, mutant{216, 220, 18};
constexpr ActorKind standingKinds[] = {guard, guard, officer, schutzstaffel, mutant};
constexpr ActorKind patrolKinds[] = {guard, dog, officer, schutzstaffel, dog, mutant};
constexpr int facingEast = 0, facingWest = 2;

// Kinds of room, by the walls around them: the wall of the room and the
// walls with a picture on them (a flag, a portrait, moss, a cell door) put in
// here and there along the walls that face the room.
struct RoomKind {
    uint16_t wall;
    uint16_t pictures[4]; // 0: no more
    int spacing;          // a picture on every spacing-th wall cell along a side
};
constexpr RoomKind castleHall{1, {2, 3, 4, 6}, 4}, mossyHall{1, {24, 26}, 3}, slabHall{27, {28}, 6},
    chapel{1, {33}, 3}, greyBrickHall{35, {37, 39, 43, 49}, 4}, redBrickHall{17, {18, 20}, 5},
    purpleBrickHall{63, {}, 1}, purpleStoneHall{19, {25}, 4}, office{12, {10, 11, 23}, 4},
    tanOffice{48, {}, 1}, cellBlock{8, {5, 5, 5, 7}, 2}, blueBlockHall{40, {34, 36}, 4},
    blueStoneHall{9, {41}, 6}, cave{29, {30, 31, 32}, 3}, earthCave{62, {}, 1},
    greyCave{54, {55, 57}, 3}, boulderCave{58, {59}, 3}, redRockCave{56, {}, 1},
    bunker{15, {14}, 5}, marbleHall{42, {46, 47}, 4}, tanStoneHall{44, {45}, 3},
    cobbleHall{50, {51, 52, 53}, 3}, laboratory{61, {60}, 4}, courtyard{16, {}, 1},
    mixedBrickHall{38, {}, 1};

// Each level: the wall its rooms are cut from and its kinds of room. The
// first kind walls the corridors.
struct LevelTheme {
    uint16_t mass;
    const RoomKind* kinds[4]; // nullptr: no more
};
constexpr LevelTheme levelThemes[sampleLevelCount] = {
    {1, {&castleHall, &office, &cellBlock, &chapel}},
    {35, {&greyBrickHall, &office, &bunker}},
    {8, {&blueStoneHall, &cellBlock, &blueBlockHall}},
    {17, {&redBrickHall, &office, &castleHall}},
    {50, {&cobbleHall, &greyCave, &courtyard}},
    {1, {&mossyHall, &slabHall, &cellBlock}},
    {12, {&office, &tanOffice, &marbleHall}},
    {56, {&redRockCave, &cave, &greyCave}},
    {35, {&greyBrickHall, &chapel, &laboratory}},
    {44, {&tanStoneHall, &marbleHall, &office}},
    {38, {&mixedBrickHall, &tanStoneHall, &redBrickHall}},
    {9, {&blueStoneHall, &cellBlock, &bunker}},
    {63, {&purpleBrickHall, &purpleStoneHall, &greyBrickHall}},
    {50, {&cobbleHall, &boulderCave}},
    {17, {&redBrickHall, &cave}},
    {42, {&marbleHall, &tanOffice, &office}},
    {57, {&greyCave, &boulderCave, &earthCave}},
    {1, {&mossyHall, &castleHall, &courtyard}},
    {19, {&purpleStoneHall, &cave}},
    {12, {&office, &laboratory, &bunker}},
    {56, {&redRockCave, &earthCave, &cave, &purpleBrickHall}},
};

template <typename T, size_t n> int countUntilZero(const T (&items)[n]) {
    int count = 0;
    while (count < static_cast<int>(n) && items[count]) ++count;
    return count;
}

// Bosses by level number, with the levels whose second elevator leads to a
// secret level.
struct LevelSpecial {
    int level;
    uint16_t boss;
};
constexpr LevelSpecial bossLevels[] = {{5, 125}, {10, 143}, {16, 142}, {18, 161}, {21, 107}};
constexpr int secretExitLevels[] = {4, 12};
constexpr int sealedDoorLevel = 20; // key 3 and key 4 doors, which no key opens

// A fixed xorshift generator, the same on every platform.
struct Random {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
};

struct Rect {
    int x0, y0, x1, y1; // inclusive
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

struct Room {
    Rect area;
    uint16_t floor;
    const RoomKind* kind = nullptr;
    bool busy = false; // holds an elevator, a closet or the start: no patrol
};

struct Door {
    int x, y;
    bool vertical; // passed east-west, so the door runs north-south
};

struct Level {
    Plane map{}, objects{};
    bool reserved[planeSize][planeSize]{};
    int roomOf[planeSize][planeSize];
    std::vector<Room> rooms;
    std::vector<Door> doors;
    uint16_t wall; // the mass the rooms are cut from
    int startRoom = 0;
};

bool isFloor(uint16_t code) {
    return code >= ambushFloor;
}
bool isDoor(uint16_t code) {
    return code >= normalDoor && code <= elevatorDoor + 1;
}
bool isWall(uint16_t code) {
    return code != 0 && code < normalDoor;
}

// ---- Rooms and doors

void carveRoom(Level& level, const Rect& r) {
    const int index = static_cast<int>(level.rooms.size());
    const uint16_t floor = static_cast<uint16_t>(firstArea + index % areaCount);
    level.rooms.push_back({r, floor});
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y = r.y0; y <= r.y1; ++y) {
            level.map.cells[x][y] = floor;
            level.roomOf[x][y] = index;
        }
}

bool nextToDoor(const Level& level, int x, int y) {
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
        const int nx = x + step[0], ny = y + step[1];
        if (nx >= 0 && nx <= edge && ny >= 0 && ny <= edge && isDoor(level.map.cells[nx][ny]))
            return true;
    }
    return false;
}

// A door in the wall cell (x, y) between floor on both sides, with wall on
// both jambs.
bool canHoldDoor(const Level& level, int x, int y, bool vertical) {
    if (x <= 0 || x >= edge || y <= 0 || y >= edge || !isWall(level.map.cells[x][y])) return false;
    const auto& c = level.map.cells;
    if (vertical)
        return isFloor(c[x - 1][y]) && isFloor(c[x + 1][y]) && isWall(c[x][y - 1]) &&
               isWall(c[x][y + 1]);
    return isFloor(c[x][y - 1]) && isFloor(c[x][y + 1]) && isWall(c[x - 1][y]) &&
           isWall(c[x + 1][y]);
}

void placeDoor(Level& level, int x, int y, bool vertical) {
    level.map.cells[x][y] = vertical ? normalDoor : normalDoor + 1;
    level.doors.push_back({x, y, vertical});
}

// Joins the two sides of a split wall (vertical: the wall x = at) with one door.
void joinAcross(Level& level, const Rect& r, int at, bool vertical, Random& random) {
    std::vector<int> candidates;
    for (int p = vertical ? r.y0 : r.x0; p <= (vertical ? r.y1 : r.x1); ++p) {
        const int x = vertical ? at : p, y = vertical ? p : at;
        if (canHoldDoor(level, x, y, vertical)) candidates.push_back(p);
    }
    if (candidates.empty()) return;
    const int p = candidates[random.below(static_cast<int>(candidates.size()))];
    placeDoor(level, vertical ? at : p, vertical ? p : at, vertical);
}

// Cuts r into rooms: a room when small enough, else two halves (sometimes
// with a corridor between them), each cut again, then joined by doors.
void splitIntoRooms(Level& level, const Rect& r, Random& random) {
    const bool wide = r.width() >= 12, tall = r.height() >= 12;
    const bool small = r.width() * r.height() <= 150;
    if ((!wide && !tall) || (small && random.chance(55))) {
        carveRoom(level, r);
        return;
    }
    bool vertical =
        wide && (!tall || r.width() > r.height() || (r.width() == r.height() && random.chance(50)));
    const int low = vertical ? r.x0 : r.y0, high = vertical ? r.x1 : r.y1;
    const bool corridor = high - low >= 18 && random.chance(35);
    const int at = random.between(low + 4, high - (corridor ? 8 : 4));
    Rect first = r, second = r;
    (vertical ? first.x1 : first.y1) = at - 1;
    (vertical ? second.x0 : second.y0) = corridor ? at + 4 : at + 1;
    splitIntoRooms(level, first, random);
    if (corridor) {
        Rect hall = r;
        (vertical ? hall.x0 : hall.y0) = at + 1;
        (vertical ? hall.x1 : hall.y1) = at + 2;
        carveRoom(level, hall);
    }
    splitIntoRooms(level, second, random);
    joinAcross(level, r, at, vertical, random);
    if (corridor) joinAcross(level, r, at + 3, vertical, random);
}

// A few more doors between rooms, so that not every way is the only way.
void addLoops(Level& level, Random& random) {
    for (int tries = 0; tries < 400 && level.doors.size() < 36; ++tries) {
        const int x = random.between(1, edge - 1), y = random.between(1, edge - 1);
        const bool vertical = random.chance(50);
        if (!canHoldDoor(level, x, y, vertical) || nextToDoor(level, x, y)) continue;
        const int a = vertical ? level.roomOf[x - 1][y] : level.roomOf[x][y - 1];
        const int b = vertical ? level.roomOf[x + 1][y] : level.roomOf[x][y + 1];
        if (a != b && random.chance(15)) placeDoor(level, x, y, vertical);
    }
}

// The ring of wall around a room in the wall of its kind, where no room
// walled earlier has taken it; then the pictures, each on a wall cell of the
// room's kind that faces the room from a side (not a corner, not beside a
// door).
void wallRoom(Level& level, Room& room, const RoomKind& kind, Random& random) {
    room.kind = &kind;
    const Rect& r = room.area;
    for (int x = r.x0 - 1; x <= r.x1 + 1; ++x)
        for (int y = r.y0 - 1; y <= r.y1 + 1; ++y)
            if (level.map.cells[x][y] == level.wall) level.map.cells[x][y] = kind.wall;
    const int pictures = countUntilZero(kind.pictures);
    if (pictures == 0) return;
    const int phase = random.below(kind.spacing);
    for (int x = r.x0 - 1; x <= r.x1 + 1; ++x)
        for (int y = r.y0 - 1; y <= r.y1 + 1; ++y) {
            const bool side = (x == r.x0 - 1 || x == r.x1 + 1) != (y == r.y0 - 1 || y == r.y1 + 1);
            const int along = (x == r.x0 - 1 || x == r.x1 + 1) ? y : x;
            if (!side || level.map.cells[x][y] != kind.wall || nextToDoor(level, x, y) ||
                (along + phase) % kind.spacing != 0)
                continue;
            level.map.cells[x][y] = kind.pictures[random.below(pictures)];
        }
}

// Corridors are walled as the level's first kind of room, every other room
// as one of its kinds.
void wallRooms(Level& level, const LevelTheme& theme, Random& random) {
    const int kinds = countUntilZero(theme.kinds);
    for (Room& room : level.rooms) {
        const bool corridor = std::min(room.area.width(), room.area.height()) <= 2;
        const RoomKind* kind = theme.kinds[corridor ? 0 : random.below(kinds)];
        wallRoom(level, room, *kind, random);
    }
}

std::vector<int> doorsOfRoom(const Level& level, int room) {
    std::vector<int> found;
    for (size_t i = 0; i < level.doors.size(); ++i) {
        const Door& d = level.doors[i];
        const int a = d.vertical ? level.roomOf[d.x - 1][d.y] : level.roomOf[d.x][d.y - 1];
        const int b = d.vertical ? level.roomOf[d.x + 1][d.y] : level.roomOf[d.x][d.y + 1];
        if (a == room || b == room) found.push_back(static_cast<int>(i));
    }
    return found;
}

// Locks the single door of dead-end rooms: gold, silver, and on one level the
// two doors no key opens. Gives the locked rooms.
std::vector<int> lockDeadEnds(Level& level, int levelNumber) {
    std::vector<uint16_t> kinds = {goldDoor, silverDoor};
    if (levelNumber == sealedDoorLevel) kinds = {goldDoor, silverDoor, key3Door, key4Door};
    std::vector<int> locked;
    for (int room = 0; room < static_cast<int>(level.rooms.size()) && !kinds.empty(); ++room) {
        const std::vector<int> doors = doorsOfRoom(level, room);
        if (room == level.startRoom || doors.size() != 1) continue;
        Door& door = level.doors[doors[0]];
        level.map.cells[door.x][door.y] =
            static_cast<uint16_t>(kinds.front() + (door.vertical ? 0 : 1));
        kinds.erase(kinds.begin());
        locked.push_back(room);
    }
    return locked;
}

// ---- Blocks carved out of a room: the elevator and the secret closet

bool blockIsFree(const Level& level, int room, const Rect& block) {
    for (int x = block.x0; x <= block.x1; ++x)
        for (int y = block.y0; y <= block.y1; ++y)
            if (level.roomOf[x][y] != room || nextToDoor(level, x, y) || level.reserved[x][y])
                return false;
    return true;
}

void fillWall(Level& level, const Rect& block, uint16_t wall) {
    for (int x = block.x0; x <= block.x1; ++x)
        for (int y = block.y0; y <= block.y1; ++y) {
            level.map.cells[x][y] = wall;
            level.roomOf[x][y] = -1;
        }
}

void setFloor(Level& level, int x, int y, uint16_t floor) {
    level.map.cells[x][y] = floor;
    level.reserved[x][y] = true;
}

// An elevator cab of two cells against the east or the south side of a room,
// behind an elevator door, with its switch where only the cab faces it (the
// switch works for a player facing east or west). The cab the player arrived
// in is closed: a block of wall with the door's picture in front and the
// pressed switch at the back.
bool buildElevator(Level& level, int room, bool eastSide, uint16_t cabFloor, bool arrival) {
    Room& host = level.rooms[room];
    const Rect& r = host.area;
    if (r.width() < 7 || r.height() < 6) return false;
    struct Point {
        int x, y;
    };
    Point door, cab[2], button, approach;
    Rect block;
    if (eastSide) {
        const int y = (r.y0 + r.y1) / 2;
        block = {r.x1 - 3, y - 1, r.x1, y + 1};
        door = {r.x1 - 3, y}, cab[0] = {r.x1 - 2, y}, cab[1] = {r.x1 - 1, y};
        button = {r.x1, y}, approach = {r.x1 - 4, y};
    } else {
        const int x = (r.x0 + r.x1) / 2;
        block = {x - 1, r.y1 - 2, x + 2, r.y1};
        door = {x, r.y1 - 2}, cab[0] = {x, r.y1 - 1}, cab[1] = {x, r.y1};
        button = {x + 1, r.y1}, approach = {x, r.y1 - 3};
    }
    if (!blockIsFree(level, room, block)) return false;
    fillWall(level, block, elevatorWall);
    level.map.cells[button.x][button.y] = arrival ? pressedSwitch : elevatorSwitch;
    if (arrival) {
        level.map.cells[door.x][door.y] = fakeElevatorDoor;
    } else {
        for (const Point& p : cab) setFloor(level, p.x, p.y, cabFloor);
        level.map.cells[door.x][door.y] = eastSide ? elevatorDoor : elevatorDoor + 1;
        level.doors.push_back({door.x, door.y, eastSide});
        level.reserved[approach.x][approach.y] = true;
    }
    host.busy = true;
    return true;
}

// A closet in a top corner of the room: a pushwall that slides two cells
// away from the room (as far as the game lets it) opens a side pocket with
// treasure.
bool buildSecretCloset(Level& level, int room, bool leftCorner, Random& random) {
    Room& host = level.rooms[room];
    const Rect& r = host.area;
    if (r.width() < 8 || r.height() < 6) return false;
    const int dx = leftCorner ? 1 : -1, x0 = leftCorner ? r.x0 : r.x1;
    const Rect block{std::min(x0, x0 + 3 * dx), r.y0, std::max(x0, x0 + 3 * dx), r.y0 + 2};
    if (!blockIsFree(level, room, block)) return false;
    fillWall(level, block, host.kind->wall); // the pushwall looks like the room's walls
    for (int k = 1; k <= 2; ++k) setFloor(level, x0 + k * dx, r.y0, host.floor);
    setFloor(level, x0 + 2 * dx, r.y0 + 1, host.floor);
    level.objects.cells[x0 + 3 * dx][r.y0] = pushwallMarker;
    level.objects.cells[x0 + 2 * dx][r.y0 + 1] =
        random.chance(30) ? oneUp : treasures[random.below(static_cast<int>(std::size(treasures)))];
    level.reserved[x0 + 4 * dx][r.y0] = true;
    host.busy = true;
    return true;
}

// ---- Objects

uint16_t actorCode(const ActorKind& kind, bool patrolling, int tier, int facing) {
    const int base = patrolling ? kind.patrolBase : kind.standBase;
    return static_cast<uint16_t>(base + tier * kind.tierStep + facing);
}

int pickTier(Random& random, int levelNumber) {
    const int roll = random.below(100) + levelNumber;
    return roll < 60 ? 0 : roll < 90 ? 1 : 2;
}

bool freeCell(const Level& level, int x, int y) {
    return isFloor(level.map.cells[x][y]) && level.map.cells[x][y] != secretElevatorFloor &&
           level.objects.cells[x][y] == 0 && !level.reserved[x][y] && !nextToDoor(level, x, y);
}

bool randomFreeCell(const Level& level, const Rect& r, Random& random, int& x, int& y) {
    for (int tries = 0; tries < 30; ++tries) {
        x = random.between(r.x0, r.x1);
        y = random.between(r.y0, r.y1);
        if (freeCell(level, x, y)) return true;
    }
    return false;
}

bool put(Level& level, const Rect& r, Random& random, uint16_t code) {
    int x, y;
    if (!randomFreeCell(level, r, random, x, y)) return false;
    level.objects.cells[x][y] = code;
    return true;
}

// A guard walking a loop one cell inside the room's walls, turned at each
// corner by an arrow.
void addPatrol(Level& level, const Room& room, Random& random, int levelNumber) {
    const Rect& r = room.area;
    const Rect loop{r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1};
    for (int x = loop.x0; x <= loop.x1; ++x)
        for (int y = loop.y0; y <= loop.y1; ++y) {
            const bool onLoop = x == loop.x0 || x == loop.x1 || y == loop.y0 || y == loop.y1;
            if (onLoop && (level.objects.cells[x][y] != 0 || level.reserved[x][y])) return;
        }
    for (int x = loop.x0; x <= loop.x1; ++x)
        for (int y = loop.y0; y <= loop.y1; ++y)
            if (x == loop.x0 || x == loop.x1 || y == loop.y0 || y == loop.y1)
                level.reserved[x][y] = true;
    level.objects.cells[loop.x1][loop.y0] = turnSouth;
    level.objects.cells[loop.x1][loop.y1] = turnWest;
    level.objects.cells[loop.x0][loop.y1] = turnNorth;
    level.objects.cells[loop.x0][loop.y0] = turnEast;
    const ActorKind& kind = patrolKinds[random.below(static_cast<int>(std::size(patrolKinds)))];
    level.objects.cells[loop.x0 + 1][loop.y0] =
        actorCode(kind, true, pickTier(random, levelNumber), facingEast);
    if (loop.width() >= 6 && random.chance(50))
        level.objects.cells[loop.x1 - 1][loop.y1] =
            actorCode(kind, true, pickTier(random, levelNumber), facingWest);
}

void addStandingGuard(Level& level, const Rect& r, Random& random, int levelNumber) {
    int x, y;
    if (!randomFreeCell(level, r, random, x, y)) return;
    const ActorKind& kind = standingKinds[random.below(static_cast<int>(std::size(standingKinds)))];
    level.objects.cells[x][y] =
        actorCode(kind, false, pickTier(random, levelNumber), random.below(4));
    if (random.chance(25)) level.map.cells[x][y] = ambushFloor;
}

// Blocking decoration only on cells along the walls, away from doors, so
// that every room stays passable.
void addDecoration(Level& level, const Rect& r, Random& random) {
    for (int x = r.x0 + 2; x <= r.x1 - 2; x += 5)
        for (int y = r.y0 + 2; y <= r.y1 - 2; y += 5)
            if (freeCell(level, x, y)) level.objects.cells[x][y] = ceilingLight;
    if (r.width() < 5 || r.height() < 5 || random.chance(40)) return;
    const uint16_t piece =
        blockingStatics[random.below(static_cast<int>(std::size(blockingStatics)))];
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y : {r.y0, r.y1})
            if ((x == r.x0 || x == r.x1 || random.chance(8)) && freeCell(level, x, y))
                level.objects.cells[x][y] = piece;
    if (random.chance(40))
        put(level, r, random,
            walkableStatics[random.below(static_cast<int>(std::size(walkableStatics)))]);
}

void populateRoom(Level& level, int index, Random& random, int levelNumber) {
    const Room& room = level.rooms[index];
    const Rect& r = room.area;
    const int size = r.width() * r.height();
    if (!room.busy && r.width() >= 6 && r.height() >= 5 && random.chance(30))
        addPatrol(level, room, random, levelNumber);
    addDecoration(level, r, random);
    if (index != level.startRoom)
        for (int n = size / 30 + random.below(2); n > 0; --n)
            addStandingGuard(level, r, random, levelNumber);
    for (int n = random.below(3); n > 0; --n)
        put(level, r, random, treasures[random.below(static_cast<int>(std::size(treasures)))]);
    for (int n = random.below(2) + (size > 40); n > 0; --n)
        put(level, r, random, supplies[random.below(static_cast<int>(std::size(supplies)))]);
}

void placePlayer(Level& level, Random& random) {
    const Rect& r = level.rooms[level.startRoom].area;
    const int x = (r.x0 + r.x1) / 2, y = (r.y0 + r.y1) / 2;
    level.objects.cells[x][y] = static_cast<uint16_t>(playerStartNorth + random.below(4));
    level.reserved[x][y] = true;
    level.rooms[level.startRoom].busy = true;
}

int largestRoom(const Level& level, const std::vector<int>& skip) {
    int best = -1, bestSize = 0;
    for (int i = 0; i < static_cast<int>(level.rooms.size()); ++i) {
        const int size = level.rooms[i].area.width() * level.rooms[i].area.height();
        if (std::find(skip.begin(), skip.end(), i) == skip.end() && size > bestSize) {
            best = i;
            bestSize = size;
        }
    }
    return best;
}

void placeBoss(Level& level, int levelNumber, const std::vector<int>& locked, Random& random) {
    for (const LevelSpecial& special : bossLevels) {
        if (special.level != levelNumber) continue;
        std::vector<int> skip = locked;
        skip.push_back(level.startRoom);
        const Rect& r = level.rooms[largestRoom(level, skip)].area;
        put(level, r, random, special.boss);
        if (special.boss == 161) put(level, r, random, spearOfDestiny);
        if (special.boss == 107)
            for (int n = 0; n < 8; ++n) put(level, r, random, spectre);
    }
}

void placeKeys(Level& level, const std::vector<int>& locked, Random& random) {
    for (uint16_t key : {goldKey, silverKey}) {
        for (int tries = 0; tries < 50; ++tries) {
            const int room = random.below(static_cast<int>(level.rooms.size()));
            if (std::find(locked.begin(), locked.end(), room) != locked.end()) continue;
            if (put(level, level.rooms[room].area, random, key)) break;
        }
    }
}

// The cab rooms: an east or south cab in some room other than the start, and
// on the secret-exit levels a second one whose floor is the secret one.
void placeElevators(Level& level, int levelNumber, const std::vector<int>& locked, Random& random) {
    const bool secretExit = std::find(std::begin(secretExitLevels), std::end(secretExitLevels),
                                      levelNumber) != std::end(secretExitLevels);
    int built = 0;
    const int rooms = static_cast<int>(level.rooms.size());
    for (int n = 0; n < rooms && built < (secretExit ? 2 : 1); ++n) {
        const int room = (rooms - 1 - n + rooms) % rooms;
        if (room == level.startRoom || level.rooms[room].busy ||
            std::find(locked.begin(), locked.end(), room) != locked.end())
            continue;
        const bool east = (levelNumber + built) % 3 != 0;
        const uint16_t cabFloor =
            built == 1 ? secretElevatorFloor
                       : static_cast<uint16_t>(firstArea + (rooms + built) % areaCount);
        if (buildElevator(level, room, east, cabFloor, false)) ++built;
    }
    for (int n = 0, closets = 0; n < rooms && closets < 2; ++n) {
        const int room = random.below(rooms);
        if (room == level.startRoom || level.rooms[room].busy) continue;
        if (buildSecretCloset(level, room, random.chance(50), random)) ++closets;
    }
}

Level makeLevel(int levelNumber) {
    Random random{(0x5EED1234u ^ (static_cast<uint32_t>(levelNumber) * 2654435761u)) | 1u};
    Level level;
    const LevelTheme& theme = levelThemes[levelNumber - 1];
    level.wall = theme.mass;
    for (auto& column : level.map.cells)
        for (uint16_t& cell : column) cell = level.wall;
    for (auto& column : level.roomOf)
        for (int& cell : column) cell = -1;
    splitIntoRooms(level, {1, 1, edge - 1, edge - 1}, random);
    addLoops(level, random);
    wallRooms(level, theme, random);
    level.startRoom = random.below(static_cast<int>(level.rooms.size()));
    placePlayer(level, random);
    if (!buildElevator(level, level.startRoom, true, 0, true))
        buildElevator(level, level.startRoom, false, 0, true);
    const std::vector<int> locked = lockDeadEnds(level, levelNumber);
    placeElevators(level, levelNumber, locked, random);
    placeBoss(level, levelNumber, locked, random);
    placeKeys(level, locked, random);
    for (int i = 0; i < static_cast<int>(level.rooms.size()); ++i)
        populateRoom(level, i, random, levelNumber);
    if (random.chance(50)) put(level, level.rooms[0].area, random, deadGuard);
    return level;
}

// Ends the run when a level breaks one of the game's own limits: 64 doors,
// 398 static objects, 149 actors.
void checkLimits(const Level& level, int number) {
    int doors = 0, statics = 0, actors = 0;
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            const uint16_t m = level.map.cells[x][y], o = level.objects.cells[x][y];
            doors += isDoor(m);
            statics += o >= 23 && o <= 74;
            actors += o >= spectre && o != deadGuard;
        }
    if (doors > 64 || statics > 398 || actors > 149) {
        std::fprintf(stderr, "make_sample: level %d has %d doors, %d statics, %d actors\n", number,
                     doors, statics, actors);
        std::exit(1);
    }
}

// ---- Near and far copies

// The block of `plane` with near and far copies, coded as the game's own
// tools did (the encoder the tests share).
PlaneBlock withCopies(const Plane& plane) {
    const std::string bytes = blockWithCopies(plane);
    PlaneBlock block;
    block.length = static_cast<uint16_t>(bytes.size());
    block.data = allocateBlock(bytes.size());
    std::memcpy(block.data, bytes.data(), bytes.size());
    return block;
}

bool samePlane(const Plane& a, const Plane& b) {
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

// Levels whose planes are stored with copies.
constexpr int copiedLevels[] = {1, 2, 21};

PlaneBlock storedBlock(const Plane& plane, bool copies) {
    PlaneBlock plain = compressPlane(plane);
    if (!copies) return plain;
    PlaneBlock copied = withCopies(plane);
    Plane check;
    expandPlane(copied, check);
    if (!samePlane(check, plane)) {
        std::fprintf(stderr, "make_sample: a block with copies does not expand back\n");
        std::exit(1);
    }
    if (copied.length >= plain.length) {
        releaseBlock(copied.data);
        return plain;
    }
    releaseBlock(plain.data);
    return copied;
}

void storeLevelRecord(int number, const Level& level) {
    const bool copies = std::find(std::begin(copiedLevels), std::end(copiedLevels), number) !=
                        std::end(copiedLevels);
    LevelRecord& record = levels[number];
    record.planes[0] = storedBlock(level.map, copies);
    record.planes[1] = storedBlock(level.objects, copies);
    record.planes[2] = compressPlane(Plane{});
    record.width = record.height = planeSize;
    record.name = "Sample " + std::to_string(number);
    record.name.resize(16, '\0');
    writeSwapFile(number);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample FOLDER\n");
        return 2;
    }
    std::vector<Level> made(sampleLevelCount);
    for (int number = 1; number <= sampleLevelCount; ++number) {
        made[number - 1] = makeLevel(number);
        checkLimits(made[number - 1], number);
    }

    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);
    std::string driveTemplate = std::filesystem::temp_directory_path() / "make_sample.XXXXXX";
    const char* drive = mkdtemp(driveTemplate.data());
    if (!drive || setenv("TILVANE_DRIVE_C", drive, 1) != 0 || chdir(folder.c_str()) != 0) {
        std::perror("make_sample");
        return 1;
    }
    levelCount = sampleLevelCount;
    gameHeadFileName = "maphead.sod";
    gameMapFileName = "GAMEMAPS.SOD";
    swapDir = "C:\\virodor.dir";
    if (makeDirectory(swapDir) != 0) {
        std::fprintf(stderr, "make_sample: cannot make the swap folder in %s\n", drive);
        return 1;
    }
    for (int number = 1; number <= levelCount; ++number) storeLevelRecord(number, made[number - 1]);

    // Files of these names already in the folder keep their lower-case names
    // when the writer replaces them.
    for (const char* name : {"gamemaps.sod", "maphead.sod"}) {
        FileHandle file;
        if (!lookUpEntry(std::string(".\\") + name) &&
            tryCreateFile(std::string(".\\") + name, file))
            closeFile(file);
    }
    writeText("Writing map file ");
    const MapSetSource source{
        [](int level, int& dosCode) { return takeParkedLevel(level, dosCode, nullptr); },
        returnParkedLevel, [](int) { writeText("."); }};
    const SaveOutcome outcome = writeMapSet(source);
    if (outcome.failedStep != SaveStep::none) {
        std::fprintf(stderr, "\nmake_sample: %s\n", saveFailureText(outcome, 0).c_str());
        return 1;
    }
    for (int number = 1; number <= levelCount; ++number) deleteFile(swapFileName(number));
    removeDirectory(swapDir);
    rmdir(drive);
    writeLine("");
    writeLine("Sample map set of " + std::to_string(levelCount) + " levels written to " + folder);
    return 0;
}
