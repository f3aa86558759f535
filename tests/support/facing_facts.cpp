// The facts of the codes that face a way, and the model of a transform.

#include "support/facing_facts.h"

#include <map>
#include <string>

namespace {

// Gives tests the code a facing thing must have once its area is mirrored or turned. A code is
// looked up by plane and number, its facing goes through the rule for the transform, and the row
// with the same plane and thing and the new facing gives the answer. Rows belong together only
// through equal text in the third column, so one changed letter splits a group. The first match
// wins, so no pair of plane and code, and no set of plane, thing and facing, may appear twice.
// Nothing here changes once it is built.
const std::vector<FacingFact> facts = {
    {0, 90, "door, normal", "vertical"},
    {0, 91, "door, normal", "horizontal"},
    {0, 92, "door, locked, key 1 (gold)", "vertical"},
    {0, 93, "door, locked, key 1 (gold)", "horizontal"},
    {0, 94, "door, locked, key 2 (silver)", "vertical"},
    {0, 95, "door, locked, key 2 (silver)", "horizontal"},
    {0, 96, "door, locked, key 3", "vertical"},
    {0, 97, "door, locked, key 3", "horizontal"},
    {0, 98, "door, locked, key 4", "vertical"},
    {0, 99, "door, locked, key 4", "horizontal"},
    {0, 100, "door, elevator door", "vertical"},
    {0, 101, "door, elevator door", "horizontal"},
    {1, 19, "player start", "north"},
    {1, 20, "player start", "east"},
    {1, 21, "player start", "south"},
    {1, 22, "player start", "west"},
    {1, 90, "turning point", "east"},
    {1, 91, "turning point", "northeast"},
    {1, 92, "turning point", "north"},
    {1, 93, "turning point", "northwest"},
    {1, 94, "turning point", "west"},
    {1, 95, "turning point", "southwest"},
    {1, 96, "turning point", "south"},
    {1, 97, "turning point", "southeast"},
    {1, 108, "guard, standing, all skills", "east"},
    {1, 109, "guard, standing, all skills", "north"},
    {1, 110, "guard, standing, all skills", "west"},
    {1, 111, "guard, standing, all skills", "south"},
    {1, 112, "guard, patrolling, all skills", "east"},
    {1, 113, "guard, patrolling, all skills", "north"},
    {1, 114, "guard, patrolling, all skills", "west"},
    {1, 115, "guard, patrolling, all skills", "south"},
    {1, 116, "officer, standing, all skills", "east"},
    {1, 117, "officer, standing, all skills", "north"},
    {1, 118, "officer, standing, all skills", "west"},
    {1, 119, "officer, standing, all skills", "south"},
    {1, 120, "officer, patrolling, all skills", "east"},
    {1, 121, "officer, patrolling, all skills", "north"},
    {1, 122, "officer, patrolling, all skills", "west"},
    {1, 123, "officer, patrolling, all skills", "south"},
    {1, 126, "SS, standing, all skills", "east"},
    {1, 127, "SS, standing, all skills", "north"},
    {1, 128, "SS, standing, all skills", "west"},
    {1, 129, "SS, standing, all skills", "south"},
    {1, 130, "SS, patrolling, all skills", "east"},
    {1, 131, "SS, patrolling, all skills", "north"},
    {1, 132, "SS, patrolling, all skills", "west"},
    {1, 133, "SS, patrolling, all skills", "south"},
    {1, 134, "dog, standing, all skills", "east"},
    {1, 135, "dog, standing, all skills", "north"},
    {1, 136, "dog, standing, all skills", "west"},
    {1, 137, "dog, standing, all skills", "south"},
    {1, 138, "dog, patrolling, all skills", "east"},
    {1, 139, "dog, patrolling, all skills", "north"},
    {1, 140, "dog, patrolling, all skills", "west"},
    {1, 141, "dog, patrolling, all skills", "south"},
    {1, 144, "guard, standing, skill 3-4 only", "east"},
    {1, 145, "guard, standing, skill 3-4 only", "north"},
    {1, 146, "guard, standing, skill 3-4 only", "west"},
    {1, 147, "guard, standing, skill 3-4 only", "south"},
    {1, 148, "guard, patrolling, skill 3-4 only", "east"},
    {1, 149, "guard, patrolling, skill 3-4 only", "north"},
    {1, 150, "guard, patrolling, skill 3-4 only", "west"},
    {1, 151, "guard, patrolling, skill 3-4 only", "south"},
    {1, 152, "officer, standing, skill 3-4 only", "east"},
    {1, 153, "officer, standing, skill 3-4 only", "north"},
    {1, 154, "officer, standing, skill 3-4 only", "west"},
    {1, 155, "officer, standing, skill 3-4 only", "south"},
    {1, 156, "officer, patrolling, skill 3-4 only", "east"},
    {1, 157, "officer, patrolling, skill 3-4 only", "north"},
    {1, 158, "officer, patrolling, skill 3-4 only", "west"},
    {1, 159, "officer, patrolling, skill 3-4 only", "south"},
    {1, 162, "SS, standing, skill 3-4 only", "east"},
    {1, 163, "SS, standing, skill 3-4 only", "north"},
    {1, 164, "SS, standing, skill 3-4 only", "west"},
    {1, 165, "SS, standing, skill 3-4 only", "south"},
    {1, 166, "SS, patrolling, skill 3-4 only", "east"},
    {1, 167, "SS, patrolling, skill 3-4 only", "north"},
    {1, 168, "SS, patrolling, skill 3-4 only", "west"},
    {1, 169, "SS, patrolling, skill 3-4 only", "south"},
    {1, 170, "dog, standing, skill 3-4 only", "east"},
    {1, 171, "dog, standing, skill 3-4 only", "north"},
    {1, 172, "dog, standing, skill 3-4 only", "west"},
    {1, 173, "dog, standing, skill 3-4 only", "south"},
    {1, 174, "dog, patrolling, skill 3-4 only", "east"},
    {1, 175, "dog, patrolling, skill 3-4 only", "north"},
    {1, 176, "dog, patrolling, skill 3-4 only", "west"},
    {1, 177, "dog, patrolling, skill 3-4 only", "south"},
    {1, 180, "guard, standing, skill 4 only", "east"},
    {1, 181, "guard, standing, skill 4 only", "north"},
    {1, 182, "guard, standing, skill 4 only", "west"},
    {1, 183, "guard, standing, skill 4 only", "south"},
    {1, 184, "guard, patrolling, skill 4 only", "east"},
    {1, 185, "guard, patrolling, skill 4 only", "north"},
    {1, 186, "guard, patrolling, skill 4 only", "west"},
    {1, 187, "guard, patrolling, skill 4 only", "south"},
    {1, 188, "officer, standing, skill 4 only", "east"},
    {1, 189, "officer, standing, skill 4 only", "north"},
    {1, 190, "officer, standing, skill 4 only", "west"},
    {1, 191, "officer, standing, skill 4 only", "south"},
    {1, 192, "officer, patrolling, skill 4 only", "east"},
    {1, 193, "officer, patrolling, skill 4 only", "north"},
    {1, 194, "officer, patrolling, skill 4 only", "west"},
    {1, 195, "officer, patrolling, skill 4 only", "south"},
    {1, 198, "SS, standing, skill 4 only", "east"},
    {1, 199, "SS, standing, skill 4 only", "north"},
    {1, 200, "SS, standing, skill 4 only", "west"},
    {1, 201, "SS, standing, skill 4 only", "south"},
    {1, 202, "SS, patrolling, skill 4 only", "east"},
    {1, 203, "SS, patrolling, skill 4 only", "north"},
    {1, 204, "SS, patrolling, skill 4 only", "west"},
    {1, 205, "SS, patrolling, skill 4 only", "south"},
    {1, 206, "dog, standing, skill 4 only", "east"},
    {1, 207, "dog, standing, skill 4 only", "north"},
    {1, 208, "dog, standing, skill 4 only", "west"},
    {1, 209, "dog, standing, skill 4 only", "south"},
    {1, 210, "dog, patrolling, skill 4 only", "east"},
    {1, 211, "dog, patrolling, skill 4 only", "north"},
    {1, 212, "dog, patrolling, skill 4 only", "west"},
    {1, 213, "dog, patrolling, skill 4 only", "south"},
    {1, 216, "mutant, standing, all skills", "east"},
    {1, 217, "mutant, standing, all skills", "north"},
    {1, 218, "mutant, standing, all skills", "west"},
    {1, 219, "mutant, standing, all skills", "south"},
    {1, 220, "mutant, patrolling, all skills", "east"},
    {1, 221, "mutant, patrolling, all skills", "north"},
    {1, 222, "mutant, patrolling, all skills", "west"},
    {1, 223, "mutant, patrolling, all skills", "south"},
    {1, 234, "mutant, standing, skill 3-4 only", "east"},
    {1, 235, "mutant, standing, skill 3-4 only", "north"},
    {1, 236, "mutant, standing, skill 3-4 only", "west"},
    {1, 237, "mutant, standing, skill 3-4 only", "south"},
    {1, 238, "mutant, patrolling, skill 3-4 only", "east"},
    {1, 239, "mutant, patrolling, skill 3-4 only", "north"},
    {1, 240, "mutant, patrolling, skill 3-4 only", "west"},
    {1, 241, "mutant, patrolling, skill 3-4 only", "south"},
    {1, 252, "mutant, standing, skill 4 only", "east"},
    {1, 253, "mutant, standing, skill 4 only", "north"},
    {1, 254, "mutant, standing, skill 4 only", "west"},
    {1, 255, "mutant, standing, skill 4 only", "south"},
    {1, 256, "mutant, patrolling, skill 4 only", "east"},
    {1, 257, "mutant, patrolling, skill 4 only", "north"},
    {1, 258, "mutant, patrolling, skill 4 only", "west"},
    {1, 259, "mutant, patrolling, skill 4 only", "south"},
};

// Each rule as the pairs of names it changes; a name in no pair is kept.
using Rule = std::map<std::string, std::string>;

// Mirrors swap east and west (left-right) or north and south (top-bottom),
// and the diagonals with them; a quarter turn clockwise takes north to east,
// east to south, south to west, west to north. Doors run one way or the
// other: a turn swaps them, a mirror keeps them.
const Rule& ruleOf(AreaTransform transform) {
    // Statics in a function are built on the first call that reaches them and last until the
    // program ends, which is why references to them can be returned. Each swap is written in both
    // directions because a lookup goes one way only: with just east to west, a thing facing west
    // would stay west.
    static const Rule leftRight = {{"east", "west"},           {"west", "east"},
                                   {"northeast", "northwest"}, {"northwest", "northeast"},
                                   {"southeast", "southwest"}, {"southwest", "southeast"}};
    // Only the north or south half of a diagonal changes, and its east or west half stays. The
    // turning point 91 on plane 1 (northeast) thus becomes 97 (southeast).
    static const Rule topBottom = {{"north", "south"},         {"south", "north"},
                                   {"northeast", "southeast"}, {"southeast", "northeast"},
                                   {"northwest", "southwest"}, {"southwest", "northwest"}};
    // Ten names map onto the same ten names, no two onto the same one, and the inversion below
    // depends on that. Four turns bring a compass name back to itself, while a door needs two:
    // code 90 becomes 91 and then 90 again.
    static const Rule clockwise = {{"north", "east"},          {"east", "south"},
                                   {"south", "west"},          {"west", "north"},
                                   {"northeast", "southeast"}, {"southeast", "southwest"},
                                   {"southwest", "northwest"}, {"northwest", "northeast"},
                                   {"vertical", "horizontal"}, {"horizontal", "vertical"}};
    // Worked out from the clockwise rule so that the two cannot disagree: a change there carries
    // over. It must stay below `clockwise`, whose entries it reads while it is built. The lambda
    // needs no capture because `clockwise` is static.
    static const Rule anticlockwise = [] {
        Rule back;
        // The target becomes the key, so north to east is stored as east to north. Two names with
        // one target would overwrite each other here, and one would lose its way back. Guard 109
        // (north) finds west, stored from the pair west to north, and so becomes 110.
        for (const auto& [from, to] : clockwise) back[to] = from;
        return back;
    }();
    // With no default case, a compiler that checks switches over enums can warn when a transform
    // is added without a rule.
    switch (transform) {
    case AreaTransform::mirrorLeftRight: return leftRight;
    case AreaTransform::mirrorTopBottom: return topBottom;
    case AreaTransform::turnClockwise: return clockwise;
    case AreaTransform::turnAnticlockwise: return anticlockwise;
    }
    // Reached only for a value that is none of the four cases; a function that returns a reference
    // needs a result on this path too.
    return leftRight;
}

} // namespace

// Hands out the table itself, without a copy. The table is filled while globals are initialised,
// so read it from running tests and not from the initialiser of a global in another source file.
const std::vector<FacingFact>& facingFacts() {
    return facts;
}

// Goes over the table twice: the outer loop finds what the code is and which way it faces, the
// inner one finds the same thing facing the new way. Player start 19 (north) turned clockwise
// faces east, which gives 20; turned anticlockwise it faces west, which gives 22.
uint16_t expectedCodeAfter(int plane, uint16_t code, AreaTransform transform) {
    for (const FacingFact& fact : facts) {
        // The plane must match as well, since codes 90 to 97 stand on both: 91 is a horizontal
        // door on plane 0 and a northeast turning point on plane 1.
        if (fact.plane != plane || fact.code != code) continue;
        const Rule& rule = ruleOf(transform);
        auto to = rule.find(fact.facing);
        // A name the rule does not list is kept. Door 92 is vertical, which neither mirror lists,
        // so the search below comes back to 92 itself. The result is a std::string, which makes
        // the comparison with `other.facing` one of text.
        const std::string facing = to == rule.end() ? fact.facing : to->second;
        // `thing` is a plain character pointer, so one side is wrapped in std::string to compare
        // letters and not addresses. Equal text also holds the pose and skill fixed: officer 156
        // (patrolling, skill 3-4, east) mirrored left to right gives 158, not 122 or 194.
        for (const FacingFact& other : facts)
            if (other.plane == plane && std::string(other.thing) == fact.thing &&
                other.facing == facing)
                return other.code;
        // No row has this value, the highest code being 259, so it cannot be taken for a listed
        // code. The present rows do not lead here, because each thing has a row for every way the
        // rules can give it.
        return 0xFFFF; // the thing has no code for that way: no rule may lead there
    }
    // The code is in no row for this plane, so no transform changes it: 124 on plane 1 comes back
    // as 124.
    return code;
}
