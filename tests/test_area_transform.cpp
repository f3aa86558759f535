// Mirrors and quarter turns of areas: every code that faces or runs a way
// against the game's facts under both mirrors and both turns, every other
// code of both planes kept, the cells' new places, and four turns or two
// mirrors of the same kind giving the area back.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "editor/area_transform.h"
#include "support/facing_facts.h"
#include "support/random.h"

namespace {

struct TransformName {
    AreaTransform transform;
    const char* name;
};
const TransformName transforms[] = {
    {AreaTransform::mirrorLeftRight, "mirror left-right"},
    {AreaTransform::mirrorTopBottom, "mirror top-bottom"},
    {AreaTransform::turnClockwise, "turn clockwise"},
    {AreaTransform::turnAnticlockwise, "turn anticlockwise"},
};

AreaPlane planeOf(int plane) {
    return plane == 0 ? AreaPlane::map : AreaPlane::objects;
}

TEST(AreaTransform, EveryCodeThatFacesAWayFollowsTheGamesFacts) {
    for (const FacingFact& fact : facingFacts())
        for (const TransformName& t : transforms) {
            SCOPED_TRACE(std::string(fact.thing) + " " + fact.facing + ", " + t.name);
            EXPECT_EQ(transformedCode(planeOf(fact.plane), fact.code, t.transform),
                      expectedCodeAfter(fact.plane, fact.code, t.transform))
                << "plane " << fact.plane << " code " << fact.code;
        }
}

// A few cases read straight off the table of codes, apart from the model.
TEST(AreaTransform, CasesFromTheTableOfCodes) {
    struct Case {
        AreaPlane plane;
        uint16_t code;
        AreaTransform transform;
        uint16_t after;
    } cases[] = {
        {AreaPlane::objects, 19, AreaTransform::turnClockwise, 20},   // start north to east
        {AreaPlane::objects, 22, AreaTransform::turnClockwise, 19},   // start west to north
        {AreaPlane::objects, 20, AreaTransform::mirrorLeftRight, 22}, // start east to west
        {AreaPlane::objects, 19, AreaTransform::mirrorLeftRight, 19}, // start north kept
        {AreaPlane::objects, 21, AreaTransform::mirrorTopBottom, 19}, // start south to north
        {AreaPlane::objects, 91, AreaTransform::turnClockwise, 97}, // arrow northeast to southeast
        {AreaPlane::objects, 93, AreaTransform::turnAnticlockwise, 95},   // northwest to southwest
        {AreaPlane::objects, 91, AreaTransform::mirrorLeftRight, 93},     // northeast to northwest
        {AreaPlane::objects, 95, AreaTransform::mirrorTopBottom, 93},     // southwest to northwest
        {AreaPlane::objects, 109, AreaTransform::turnClockwise, 108},     // guard north to east
        {AreaPlane::objects, 108, AreaTransform::turnClockwise, 111},     // guard east to south
        {AreaPlane::objects, 183, AreaTransform::turnAnticlockwise, 180}, // skill 4 guard S to E
        {AreaPlane::objects, 258, AreaTransform::mirrorLeftRight, 256},   // mutant patrol W to E
        {AreaPlane::objects, 237, AreaTransform::mirrorTopBottom, 235},   // mutant S to N
        {AreaPlane::map, 90, AreaTransform::turnClockwise, 91},           // door vertical
        {AreaPlane::map, 101, AreaTransform::turnAnticlockwise, 100},     // elevator door
        {AreaPlane::map, 92, AreaTransform::mirrorLeftRight, 92},         // doors keep on mirrors
        {AreaPlane::map, 99, AreaTransform::mirrorTopBottom, 99},
        {AreaPlane::map, 21, AreaTransform::turnClockwise, 21},         // elevator switch kept
        {AreaPlane::map, 19, AreaTransform::turnClockwise, 19},         // a wall, not a start
        {AreaPlane::objects, 125, AreaTransform::turnClockwise, 125},   // a boss
        {AreaPlane::objects, 106, AreaTransform::mirrorLeftRight, 106}, // the Spectre
        {AreaPlane::objects, 124, AreaTransform::turnClockwise, 124},   // a dead guard
        {AreaPlane::objects, 98, AreaTransform::turnClockwise, 98},     // pushwall marker
    };
    for (const Case& c : cases)
        EXPECT_EQ(transformedCode(c.plane, c.code, c.transform), c.after) << "code " << c.code;
}

TEST(AreaTransform, EveryOtherCodeOfBothPlanesIsKept) {
    for (int plane = 0; plane < 2; ++plane)
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            bool facesAWay = false;
            for (const FacingFact& fact : facingFacts())
                facesAWay |= fact.plane == plane && fact.code == code;
            if (facesAWay) continue;
            for (const TransformName& t : transforms)
                ASSERT_EQ(transformedCode(planeOf(plane), static_cast<uint16_t>(code), t.transform),
                          code)
                    << "plane " << plane << ", " << t.name;
        }
}

// A 3x2 area whose cells are numbered 1..6 row by row, in codes that face
// no way.
Area numberedArea() {
    Area area;
    area.width = 3;
    area.height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            area.map[x][y] = static_cast<uint16_t>(1 + 3 * y + x);
            area.objects[x][y] = static_cast<uint16_t>(30 + 3 * y + x);
        }
    return area;
}

TEST(AreaTransform, CellsGoWhereTheMirrorOrTurnTakesThem) {
    struct Case {
        AreaTransform transform;
        int width, height;
        const char* rows; // the map codes row by row after the transform
    } cases[] = {
        {AreaTransform::mirrorLeftRight, 3, 2, "321654"},
        {AreaTransform::mirrorTopBottom, 3, 2, "456123"},
        {AreaTransform::turnClockwise, 2, 3, "415263"},
        {AreaTransform::turnAnticlockwise, 2, 3, "362514"},
    };
    for (const Case& c : cases) {
        Area area = numberedArea();
        transformArea(area, c.transform);
        ASSERT_EQ(area.width, c.width);
        ASSERT_EQ(area.height, c.height);
        std::string rows;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                rows += static_cast<char>('0' + area.map[x][y]);
                EXPECT_EQ(area.objects[x][y], area.map[x][y] + 29) << "objects move with the map";
            }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(AreaTransform, FourTurnsOrTwoMirrorsGiveTheAreaBack) {
    // Codes that face ways among plain ones, on an area that is not square.
    Random random{28};
    const uint16_t mapCodes[] = {1, 21, 90, 91, 92, 95, 100, 101, 106, 108, 143};
    const uint16_t objectCodes[] = {0, 19, 20, 21, 22, 90, 93, 97, 108, 113, 125, 170, 259};
    Area area;
    area.width = 7;
    area.height = 4;
    for (int x = 0; x < area.width; ++x)
        for (int y = 0; y < area.height; ++y) {
            area.map[x][y] = mapCodes[random.below(static_cast<int>(std::size(mapCodes)))];
            area.objects[x][y] =
                objectCodes[random.below(static_cast<int>(std::size(objectCodes)))];
        }
    struct Case {
        const char* title;
        std::vector<AreaTransform> steps;
    } cases[] = {
        {"four turns clockwise", std::vector<AreaTransform>(4, AreaTransform::turnClockwise)},
        {"four turns anticlockwise",
         std::vector<AreaTransform>(4, AreaTransform::turnAnticlockwise)},
        {"a turn each way", {AreaTransform::turnClockwise, AreaTransform::turnAnticlockwise}},
        {"two mirrors left-right", std::vector<AreaTransform>(2, AreaTransform::mirrorLeftRight)},
        {"two mirrors top-bottom", std::vector<AreaTransform>(2, AreaTransform::mirrorTopBottom)},
        {"both mirrors and two turns",
         {AreaTransform::mirrorLeftRight, AreaTransform::mirrorTopBottom,
          AreaTransform::turnClockwise, AreaTransform::turnClockwise}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Area turned = area;
        for (AreaTransform step : c.steps) transformArea(turned, step);
        ASSERT_EQ(turned.width, area.width);
        ASSERT_EQ(turned.height, area.height);
        for (int x = 0; x < area.width; ++x)
            for (int y = 0; y < area.height; ++y) {
                ASSERT_EQ(turned.map[x][y], area.map[x][y]) << x << "," << y;
                ASSERT_EQ(turned.objects[x][y], area.objects[x][y]) << x << "," << y;
            }
    }
}

} // namespace
