// Planes for tests, benchmarks and tools. The game-like levels use the game's
// codes: walls 1..63, doors 90..101, floor areas from 108 on; objects the
// player's start from 19, decoration and treasure 23..74, guards from 108.

#include "support/game_planes.h"

#include <utility>

#include "support/random.h"

namespace {

constexpr int edge = planeSize - 1;
constexpr uint16_t firstArea = 108, areaCount = 36, ambushFloor = 106;
constexpr uint16_t doorAcross = 90, doorAlong = 91; // passed east-west, north-south
constexpr uint16_t playerStart = 19, ceilingLight = 37, guard = 108;
constexpr uint16_t treasures[] = {52, 53, 54, 55, 47, 48, 49, 50};
constexpr uint16_t decoration[] = {24, 25, 30, 31, 34, 35, 39, 58};

struct Rect {
    int x0, y0, x1, y1; // inclusive
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

void drawRect(Plane& plane, int x1, int y1, int x2, int y2, uint16_t code) {
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) plane.cells[x][y] = code;
}

void fillRect(Plane& plane, const Rect& r, uint16_t code) {
    drawRect(plane, r.x0, r.y0, r.x1, r.y1, code);
}

bool isFloor(uint16_t code) {
    return code >= ambushFloor;
}

// ---- Rooms and corridors

struct RoomsLevel {
    GameLevel level;
    Random random;
    std::vector<Rect> rooms;
};

void carveRoom(RoomsLevel& b, const Rect& r) {
    fillRect(b.level.walls, r, static_cast<uint16_t>(firstArea + b.rooms.size() % areaCount));
    b.rooms.push_back(r);
}

// A door somewhere along the wall line `at` of r where floor lies on both sides.
void joinAcross(RoomsLevel& b, const Rect& r, int at, bool vertical) {
    std::vector<int> places;
    const auto& c = b.level.walls.cells;
    for (int p = vertical ? r.y0 : r.x0; p <= (vertical ? r.y1 : r.x1); ++p) {
        const bool open = vertical ? isFloor(c[at - 1][p]) && isFloor(c[at + 1][p])
                                   : isFloor(c[p][at - 1]) && isFloor(c[p][at + 1]);
        if (open) places.push_back(p);
    }
    if (places.empty()) return;
    const int p = places[static_cast<size_t>(b.random.below(static_cast<int>(places.size())))];
    (vertical ? b.level.walls.cells[at][p] : b.level.walls.cells[p][at]) =
        vertical ? doorAcross : doorAlong;
}

// Cuts r into rooms by walls one cell thick, sometimes with a corridor of two
// cells between the halves, then joins the halves by doors.
void splitIntoRooms(RoomsLevel& b, const Rect& r) {
    const bool wide = r.width() >= 10, tall = r.height() >= 10;
    if ((!wide && !tall) || (r.width() * r.height() <= 120 && b.random.below(2))) {
        carveRoom(b, r);
        return;
    }
    const bool vertical = wide && (!tall || r.width() > r.height() || b.random.below(2));
    const int low = vertical ? r.x0 : r.y0, high = vertical ? r.x1 : r.y1;
    const bool corridor = high - low >= 16 && b.random.below(3) == 0;
    const int at = low + 4 + b.random.below(high - low - 7 - (corridor ? 3 : 0));
    Rect first = r, second = r;
    (vertical ? first.x1 : first.y1) = at - 1;
    (vertical ? second.x0 : second.y0) = corridor ? at + 4 : at + 1;
    splitIntoRooms(b, first);
    if (corridor) {
        Rect hall = r;
        (vertical ? hall.x0 : hall.y0) = at + 1;
        (vertical ? hall.x1 : hall.y1) = at + 2;
        carveRoom(b, hall);
    }
    splitIntoRooms(b, second);
    joinAcross(b, r, at, vertical);
    if (corridor) joinAcross(b, r, at + 3, vertical);
}

void putObject(GameLevel& level, int x, int y, uint16_t code) {
    if (isFloor(level.walls.cells[x][y]) && level.objects.cells[x][y] == 0)
        level.objects.cells[x][y] = code;
}

// Lights on a grid, decoration along the north and south walls, guards (some
// on ambush floor), treasure and supplies.
void furnishRoom(RoomsLevel& b, const Rect& r, bool start) {
    Random& random = b.random;
    GameLevel& level = b.level;
    const int grid = 3 + random.below(2);
    if (r.width() >= 5 && r.height() >= 5)
        for (int x = r.x0 + 1; x <= r.x1 - 1; x += grid)
            for (int y = r.y0 + 1; y <= r.y1 - 1; y += grid) putObject(level, x, y, ceilingLight);
    if (random.below(3)) {
        const uint16_t piece = decoration[random.below(8)];
        for (int x = r.x0; x <= r.x1; x += 2) {
            putObject(level, x, r.y0, piece);
            putObject(level, x, r.y1, piece);
        }
    }
    const auto somewhere = [&](uint16_t code) {
        const int x = r.x0 + random.below(r.width()), y = r.y0 + random.below(r.height());
        putObject(level, x, y, code);
        return std::pair{x, y};
    };
    if (start) somewhere(static_cast<uint16_t>(playerStart + random.below(4)));
    for (int n = r.width() * r.height() / 25; n > 0; --n) {
        const auto [x, y] =
            somewhere(static_cast<uint16_t>(guard + 36 * random.below(3) + random.below(8)));
        if (random.below(3) == 0) level.walls.cells[x][y] = ambushFloor;
    }
    for (int n = 1 + random.below(4); n > 0; --n) somewhere(treasures[random.below(8)]);
}

GameLevel roomsLevel(uint32_t seed) {
    RoomsLevel b{{}, Random{seed * 2654435761u + 17}, {}};
    const uint16_t wall = static_cast<uint16_t>(1 + b.random.below(63));
    const uint16_t accent = static_cast<uint16_t>(1 + b.random.below(63));
    const uint16_t picture = static_cast<uint16_t>(1 + b.random.below(63));
    b.level.walls = uniformPlane(wall);
    b.level.objects = uniformPlane(0);
    splitIntoRooms(b, {1, 1, edge - 1, edge - 1});
    // Some rooms have walls of another texture, some walls with a picture on
    // every other cell.
    for (const Rect& r : b.rooms) {
        const int look = b.random.below(4);
        if (look >= 2) continue;
        for (int x = r.x0 - 1; x <= r.x1 + 1; ++x)
            for (int y = r.y0 - 1; y <= r.y1 + 1; ++y) {
                uint16_t& cell = b.level.walls.cells[x][y];
                if (cell == wall) cell = look == 0 ? accent : (x + y) % 2 ? picture : wall;
            }
    }
    for (size_t i = 0; i < b.rooms.size(); ++i) furnishRoom(b, b.rooms[i], i == 0);
    return b.level;
}

// ---- Long repeated patterns

// A room of 15 by 15 cells with its wall, pillars on a grid of three and a
// door in the middle of each side, laid out 4 by 4 times, each room with its
// own floor code as the game wants it; two of the rooms are checkered halls
// instead. The lights, a guard and a row of decoration along two walls stand
// in the same places in every room, the treasure wherever it falls.
GameLevel patternLevel(uint32_t seed) {
    Random random{seed * 2246822519u + 3};
    const uint16_t wall = static_cast<uint16_t>(1 + random.below(63));
    const uint16_t pillar = static_cast<uint16_t>(1 + random.below(63));
    const int checkered[2] = {random.below(16), random.below(16)};
    GameLevel level{uniformPlane(wall), uniformPlane(0)};
    for (int room = 0; room < 16; ++room) {
        const int x0 = 1 + 15 * (room % 4), y0 = 1 + 15 * (room / 4);
        const uint16_t floor = static_cast<uint16_t>(firstArea + room);
        const bool hall = room == checkered[0] || room == checkered[1];
        for (int x = 1; x < 14; ++x)
            for (int y = 1; y < 14; ++y) {
                const bool solid = hall ? (x + y) % 2 == 0 && x % 4 != 2 : x % 3 == 0 && y % 3 == 0;
                level.walls.cells[x0 + x][y0 + y] = solid ? pillar : floor;
            }
        level.walls.cells[x0 + 7][y0] = doorAlong;
        level.walls.cells[x0][y0 + 7] = doorAcross;
        for (int x = 2; x < 14; x += 6)
            for (int y = 2; y < 14; y += 6) putObject(level, x0 + x, y0 + y, ceilingLight);
        putObject(level, x0 + 5, y0 + 8, static_cast<uint16_t>(guard + room % 4));
        const uint16_t piece = decoration[random.below(8)];
        for (int x = 1; x < 14; x += 2) {
            putObject(level, x0 + x, y0 + 1, piece);
            putObject(level, x0 + x, y0 + 13, piece);
        }
        for (int n = 1 + random.below(4); n > 0; --n)
            putObject(level, x0 + 1 + random.below(13), y0 + 1 + random.below(13),
                      treasures[random.below(8)]);
    }
    drawRect(level.walls, 0, 61, edge, edge, wall);
    drawRect(level.walls, 61, 0, edge, edge, wall);
    for (int x = 0; x < planeSize; ++x)
        for (int y = 61; y < planeSize; ++y) level.objects.cells[x][y] = 0;
    level.objects.cells[8][8] = playerStart;
    return level;
}

// ---- A maze

// Corridors one cell wide on the odd cells, dug by a depth-first walk; the
// walls change texture from quarter to quarter, the floors from half to half.
GameLevel mazeLevel(uint32_t seed) {
    Random random{seed * 3266489917u + 11};
    constexpr int cells = 31;
    uint16_t textures[4];
    for (uint16_t& t : textures) t = static_cast<uint16_t>(1 + random.below(63));
    GameLevel level{uniformPlane(0), uniformPlane(0)};
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y)
            level.walls.cells[x][y] = textures[x / 32 + 2 * (y / 32)];
    bool visited[cells][cells] = {};
    std::vector<std::pair<int, int>> stack = {{0, 0}};
    visited[0][0] = true;
    const auto floorAt = [&](int x, int y) {
        level.walls.cells[x][y] = static_cast<uint16_t>(firstArea + y / 32);
    };
    floorAt(1, 1);
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        int open[4], count = 0;
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + steps[d][0], ny = cy + steps[d][1];
            if (nx >= 0 && nx < cells && ny >= 0 && ny < cells && !visited[nx][ny])
                open[count++] = d;
        }
        if (count == 0) {
            if (random.below(2))
                putObject(level, 2 * cx + 1, 2 * cy + 1, treasures[random.below(8)]);
            stack.pop_back();
            continue;
        }
        const int d = open[random.below(count)];
        const int nx = cx + steps[d][0], ny = cy + steps[d][1];
        visited[nx][ny] = true;
        floorAt(2 * cx + 1 + steps[d][0], 2 * cy + 1 + steps[d][1]);
        floorAt(2 * nx + 1, 2 * ny + 1);
        stack.push_back({nx, ny});
    }
    for (int n = 0; n < 40; ++n)
        putObject(level, 1 + 2 * random.below(cells), 1 + 2 * random.below(cells),
                  static_cast<uint16_t>(guard + random.below(8)));
    for (int x = 5; x < planeSize; x += 8)
        for (int y = 5; y < planeSize; y += 8) putObject(level, x, y, ceilingLight);
    level.objects.cells[1][1] = playerStart;
    return level;
}

} // namespace

Plane uniformPlane(uint16_t fill) {
    Plane plane;
    for (auto& column : plane.cells)
        for (uint16_t& cell : column) cell = fill;
    return plane;
}

Plane roomsPlane(uint32_t seed, bool objects) {
    Random random{seed * 2654435761u + 1};
    Plane walls = uniformPlane(0x6C); // floor everywhere
    // Outer wall in two alternating textures: literal runs in the RLEW stream.
    for (int i = 0; i < 64; ++i) {
        uint16_t texture = static_cast<uint16_t>(1 + i % 2);
        walls.cells[i][0] = walls.cells[i][63] = texture;
        walls.cells[0][i] = walls.cells[63][i] = texture;
    }
    Plane things = uniformPlane(0);
    for (int room = 0; room < 9; ++room) {
        int x1 = 2 + random.below(44), y1 = 2 + random.below(44);
        int x2 = x1 + 4 + random.below(14), y2 = y1 + 4 + random.below(14);
        uint16_t wall = static_cast<uint16_t>(1 + random.below(20));
        uint16_t floor = static_cast<uint16_t>(0x6C + random.below(30));
        drawRect(walls, x1, y1, x2, y2, wall);
        drawRect(walls, x1 + 1, y1 + 1, x2 - 1, y2 - 1, floor);
        walls.cells[x1][(y1 + y2) / 2] = 0x5A; // a door in the west wall
        walls.cells[(x1 + x2) / 2][y1] = 0x5B; // and one in the north wall
        for (int n = 0; n < 4; ++n)
            things.cells[x1 + 1 + random.below(x2 - x1 - 1)][y1 + 1 + random.below(y2 - y1 - 1)] =
                static_cast<uint16_t>(23 + random.below(100));
    }
    // A corridor of striped wall, the same stripes on every other row.
    for (int x = 2; x < 62; ++x) walls.cells[x][30] = walls.cells[x][32] = (x % 3) ? 7 : 8;
    return objects ? things : walls;
}

Plane sparsePlane(uint32_t seed, int cells, uint16_t background) {
    Random random{seed * 40503u + 7};
    Plane plane = uniformPlane(background);
    for (int i = 0; i < cells; ++i)
        plane.cells[1 + random.below(62)][1 + random.below(62)] =
            static_cast<uint16_t>(23 + random.below(20) + (random.below(4) == 0 ? 100 : 0));
    return plane;
}

Plane randomPlane(uint32_t seed, const std::vector<uint16_t>& choices) {
    Random random{seed};
    Plane plane;
    for (auto& column : plane.cells)
        for (uint16_t& cell : column) {
            const uint32_t r = random.next();
            cell = choices.empty() ? static_cast<uint16_t>(r)
                                   : choices[r % static_cast<uint32_t>(choices.size())];
        }
    return plane;
}

namespace {

// The makers and names of the level kinds, in the order of LevelKind.
struct KindEntry {
    const char* name;
    GameLevel (*make)(uint32_t seed);
};
constexpr KindEntry kindTable[] = {
    {"rooms", roomsLevel}, {"patterns", patternLevel}, {"maze", mazeLevel}};

} // namespace

const char* levelKindName(LevelKind kind) {
    return kindTable[static_cast<int>(kind)].name;
}

GameLevel gameLevel(LevelKind kind, uint32_t seed) {
    return kindTable[static_cast<int>(kind)].make(seed);
}
