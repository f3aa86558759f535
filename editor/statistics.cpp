// Level statistics: counts the working planes afresh on every call and draws
// the nine lines of the lower right panel, the three engine limits in light
// red once reached and the categories shown by the map view in yellow.

#include "editor/statistics.h"

#include <cstdio>

#include "levelstore/level_store.h"
#include "platform/display.h"

bool statsVisible;

const CodeRange staticObjectCodes[] = {{23, 74}, {1, 0}};
const CodeRange doorCodes[] = {{90, 95}, {100, 101}, {1, 0}};

namespace {

// The Level 1 guards of the map view without 125, which counts as a super
// guard only, so that no guard is counted twice in the total.
const CodeRange countedLevel1GuardCodes[] = {
    {108, 124}, {126, 133}, {138, 141}, {216, 223}, {1, 0}};
const CodeRange secretDoorCodes[] = {{98, 98}, {1, 0}};

enum Count {
    staticObjects,
    level1,
    level3,
    level4,
    superGuards,
    secretDoors,
    treasure,
    doors,
    totalGuards,
    countKinds
};

struct CountedSet {
    Count count;
    const CodeRange* codes;
};
const CountedSet objectCounts[] = {
    {staticObjects, staticObjectCodes}, {level1, countedLevel1GuardCodes},
    {level3, level3GuardCodes},         {level4, level4GuardCodes},
    {superGuards, superGuardCodes},     {secretDoors, secretDoorCodes},
    {treasure, treasureCodes},
};

// A line is light red from `limit` on when it has one (else white), or yellow
// while `shown` is on (else light grey).
struct PanelLine {
    int y;
    Count count;
    const char* label;
    int limit;
    const bool* shown;
};
const PanelLine panelLines[statisticsLineCount] = {
    {386, staticObjects, "  Static Objects", 400, nullptr},
    {395, totalGuards, "  Total Guards  ", 150, nullptr},
    {404, doors, "  Doors         ", 65, nullptr},
    {417, level1, "  Level 1 Guards", 0, &showLevel1Guards},
    {426, level3, "  Level 3 Guards", 0, &showLevel3Guards},
    {435, level4, "  Level 4 Guards", 0, &showLevel4Guards},
    {444, superGuards, "  Super   Guards", 0, &showSuperGuards},
    {457, secretDoors, "  Secret Doors  ", 0, nullptr},
    {466, treasure, "  $$$ / One-ups ", 0, &showTreasure},
};

int lineColour(const PanelLine& line, int count) {
    if (line.limit > 0) return count >= line.limit ? 12 : 15;
    return line.shown && *line.shown ? 14 : 7;
}

// Every counted set lies within codes 0..300, so the sets are looked up once
// per code rather than once per cell.
void countLevel(int counts[countKinds]) {
    constexpr int tableSize = 301;
    uint8_t objectBits[tableSize] = {};
    bool isDoor[tableSize] = {};
    for (int code = 0; code < tableSize; ++code) {
        for (const CountedSet& set : objectCounts)
            if (inCodeSet(set.codes, static_cast<uint16_t>(code)))
                objectBits[code] |= 1u << set.count;
        isDoor[code] = inCodeSet(doorCodes, static_cast<uint16_t>(code));
    }
    for (int x = 0; x < planeSize; ++x) {
        for (int y = 0; y < planeSize; ++y) {
            uint16_t o = objectPlane.cells[x][y];
            uint16_t m = mapPlane.cells[x][y];
            if (o < tableSize)
                for (const CountedSet& set : objectCounts)
                    if (objectBits[o] & (1u << set.count)) ++counts[set.count];
            if (m < tableSize && isDoor[m]) ++counts[doors];
        }
    }
    counts[totalGuards] = counts[level1] + counts[level3] + counts[level4] + counts[superGuards];
}

} // namespace

void countStatistics(int counts[statisticsLineCount]) {
    int all[countKinds] = {};
    countLevel(all);
    for (int line = 0; line < statisticsLineCount; ++line)
        counts[line] = all[panelLines[line].count];
}

int statisticsLimit(int line) {
    return panelLines[line].limit;
}

const char* statisticsLabel(int line) {
    return panelLines[line].label;
}

void drawStatistics() {
    if (!statsVisible) return;
    int counts[countKinds] = {};
    countLevel(counts);
    setColour(15);
    setFillStyle(1, 0);
    fillBar(468, 386, 639, 479);
    for (const PanelLine& line : panelLines) {
        char text[32];
        std::snprintf(text, sizeof text, "%4d%s", counts[line.count], line.label);
        setColour(lineColour(line, counts[line.count]));
        outTextAt(468, line.y, text);
    }
}
