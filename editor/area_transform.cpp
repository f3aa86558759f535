// The codes that change with a mirror or a turn, as families of codes that
// stand for one thing facing (or running) different ways, and the moves of
// the cells themselves. A code outside every family has no way of its own
// (walls, floor, statics, bosses, the Spectre, dead guards) and is kept.

#include "editor/area_transform.h"

namespace {

// Compass points in eighths, anticlockwise from east.
enum Facing : uint8_t { east, northeast, north, northwest, west, southwest, south, southeast };

// Where each facing points after each transform, in the order of
// AreaTransform.
const Facing facingAfter[4][8] = {
    // east, northeast, north, northwest, west, southwest, south, southeast
    {west, northwest, north, northeast, east, southeast, south, southwest}, // mirror left-right
    {east, southeast, south, southwest, west, northwest, north, northeast}, // mirror top-bottom
    {south, southeast, east, northeast, north, northwest, west, southwest}, // quarter clockwise
    {north, northwest, west, southwest, south, southeast, east, northeast}, // quarter anticlockwise
};

// Codes first .. first + count - 1 are one thing facing facings[i] each. A
// family that runs both ways (a door) treats a facing and its opposite as
// the same.
struct FacingFamily {
    AreaPlane plane;
    uint16_t first;
    uint8_t count;
    bool bothWays;
    Facing facings[8];
};

constexpr AreaPlane mapCodes = AreaPlane::map, objectCodes = AreaPlane::objects;

// An enemy of four facings: base east, + 1 north, + 2 west, + 3 south.
constexpr FacingFamily enemy(uint16_t base) {
    return {objectCodes, base, 4, false, {east, north, west, south}};
}
// A door: the first code vertical (passed through east-west), the second
// horizontal (passed through north-south).
constexpr FacingFamily door(uint16_t vertical) {
    return {mapCodes, vertical, 2, true, {east, north}};
}

const FacingFamily families[] = {
    // Doors: normal, gold key, silver key, key 3, key 4, elevator.
    door(90),
    door(92),
    door(94),
    door(96),
    door(98),
    door(100),
    // Player starts, north, east, south, west.
    {objectCodes, 19, 4, false, {north, east, south, west}},
    // Turning points: the patrol's new way is code - 90.
    {objectCodes,
     90,
     8,
     false,
     {east, northeast, north, northwest, west, southwest, south, southeast}},
    // Guards, officers, SS and dogs, standing and patrolling, on every
    // skill, then skill 3 and up (+ 36), then skill 4 (+ 72).
    enemy(108),
    enemy(112),
    enemy(116),
    enemy(120),
    enemy(126),
    enemy(130),
    enemy(134),
    enemy(138),
    enemy(144),
    enemy(148),
    enemy(152),
    enemy(156),
    enemy(162),
    enemy(166),
    enemy(170),
    enemy(174),
    enemy(180),
    enemy(184),
    enemy(188),
    enemy(192),
    enemy(198),
    enemy(202),
    enemy(206),
    enemy(210),
    // Mutants, standing and patrolling: every skill, skill 3 and up, skill 4.
    enemy(216),
    enemy(220),
    enemy(234),
    enemy(238),
    enemy(252),
    enemy(256),
};

bool sameWay(const FacingFamily& family, Facing a, Facing b) {
    return family.bothWays ? a % 4 == b % 4 : a == b;
}

} // namespace

uint16_t transformedCode(AreaPlane plane, uint16_t code, AreaTransform transform) {
    for (const FacingFamily& family : families) {
        if (family.plane != plane || code < family.first || code >= family.first + family.count)
            continue;
        Facing after =
            facingAfter[static_cast<int>(transform)][family.facings[code - family.first]];
        for (int i = 0; i < family.count; ++i)
            if (sameWay(family, family.facings[i], after))
                return static_cast<uint16_t>(family.first + i);
    }
    return code;
}

void transformArea(Area& area, AreaTransform transform) {
    static Area before;
    before = area;
    const int w = area.width, h = area.height;
    const bool turn =
        transform == AreaTransform::turnClockwise || transform == AreaTransform::turnAnticlockwise;
    if (turn) {
        area.width = h;
        area.height = w;
    }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            // Where cell (x, y) goes.
            int nx = x, ny = y;
            switch (transform) {
            case AreaTransform::mirrorLeftRight: nx = w - 1 - x; break;
            case AreaTransform::mirrorTopBottom: ny = h - 1 - y; break;
            case AreaTransform::turnClockwise:
                nx = h - 1 - y;
                ny = x;
                break;
            case AreaTransform::turnAnticlockwise:
                nx = y;
                ny = w - 1 - x;
                break;
            }
            area.map[nx][ny] = transformedCode(AreaPlane::map, before.map[x][y], transform);
            area.objects[nx][ny] =
                transformedCode(AreaPlane::objects, before.objects[x][y], transform);
        }
}
