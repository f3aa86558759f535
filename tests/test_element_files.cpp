// The shipped element definition files "mapdata.sod" and "objdata.sod": their
// exact byte layout, what the program's own reader makes of them (every code
// once, named, in the intended legend order) and whether every glyph code
// draws a picture that says what the code is.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "editor/map_view.h"
#include "gamedata/element_tables.h"
#include "support/harness.h"

namespace {

const std::string dataFolder = std::string(TILVANE_SOURCE_DIR) + "/data/";

struct Record {
    std::string codeField, glyph, name;
};

// The lines of a file that must end every line with CR LF, with nothing after
// the last one.
std::vector<std::string> crlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line has no CR LF: " << bytes.substr(at);
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
bool isHex(char c) {
    return isUpperHex(c) || (c >= 'a' && c <= 'f');
}

std::vector<Record> readRecords(const std::string& fileName) {
    const std::string bytes = readFile(dataFolder + fileName);
    EXPECT_FALSE(bytes.empty()) << fileName;
    EXPECT_EQ(bytes.find('\x1a'), std::string::npos) << fileName << " holds a Ctrl-Z";
    std::vector<Record> records;
    for (const std::string& line : crlfLines(bytes)) {
        SCOPED_TRACE(fileName + ": " + line);
        EXPECT_GE(line.size(), 11u);
        EXPECT_LE(line.size(), 30u);
        if (line.size() < 11) continue;
        for (char c : line) {
            EXPECT_TRUE(c >= ' ' && c <= '~') << "byte " << int(static_cast<unsigned char>(c));
        }
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(isUpperHex(line[i]));
        EXPECT_EQ(line[4], ' ');
        EXPECT_EQ(line[9], ' ');
        EXPECT_NE(line[10], ' ');
        EXPECT_NE(line.back(), ' ');
        records.push_back({line.substr(0, 4), line.substr(5, 4), line.substr(10)});
    }
    return records;
}

// Runs the program's reader on the shipped files from inside a copy of them.
struct LoadedTables : testing::Test {
    TempFolder folder;
    std::string previous;
    void SetUp() override {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous = here;
        copyElementFiles(folder.path);
        ASSERT_EQ(chdir(folder.path.c_str()), 0);
        loadElementTables("mapdata.sod", "objdata.sod");
    }
    void TearDown() override { ASSERT_EQ(chdir(previous.c_str()), 0); }
};

std::vector<uint16_t> legendCodes(const uint16_t* legend, int16_t last) {
    return std::vector<uint16_t>(legend, legend + last + 1);
}

// Position 3 of a glyph code; the drawing of every shape is fixed by it.
char shapeOf(const GlyphCode& glyph) {
    return glyph.at(2);
}
int colourOf(const GlyphCode& glyph) {
    return hexDigitValue(glyph.at(0));
}
int arrowDirectionOf(const GlyphCode& glyph) {
    return hexDigitValue(glyph.at(1));
}

void expectVisibleGlyph(const GlyphCode& glyph) {
    ASSERT_EQ(glyph.size(), 4u);
    EXPECT_NE(glyph, "0000");
    EXPECT_TRUE(isHex(glyph[0]));
    EXPECT_TRUE(isHex(glyph[1]));
    const char shape = shapeOf(glyph);
    EXPECT_TRUE((shape >= '0' && shape <= '9') || (shape >= 'a' && shape <= 'f'));
    EXPECT_NE(colourOf(glyph), 0) << "drawn in black";
    if (shape == 'f') { EXPECT_LE(arrowDirectionOf(glyph), 7); }
    if (shape == '0') { EXPECT_TRUE(std::isgraph(static_cast<unsigned char>(glyph[3]))); }
}

std::set<uint16_t> rangeSet(int first, int last) {
    std::set<uint16_t> codes;
    for (int c = first; c <= last; ++c) codes.insert(static_cast<uint16_t>(c));
    return codes;
}

} // namespace

TEST(ElementFileBytes, EveryRecordIsWellFormed) {
    for (const char* fileName : {"mapdata.sod", "objdata.sod"}) {
        std::set<std::string> seen;
        for (const Record& record : readRecords(fileName)) {
            EXPECT_TRUE(seen.insert(record.codeField).second)
                << fileName << ": code " << record.codeField << " twice";
            EXPECT_LE(record.name.size(), 20u);
        }
    }
}

TEST(ElementFileBytes, GitKeepsTheLineEnds) {
    EXPECT_NE(readFile(dataFolder + ".gitattributes").find("*.sod -text"), std::string::npos);
}

TEST_F(LoadedTables, EveryListedCodeIsNamedAsInItsFile) {
    struct Plane {
        const char* fileName;
        const ElementTable& table;
        std::vector<uint16_t> legend;
    };
    for (const Plane& plane :
         {Plane{"mapdata.sod", mapElements, legendCodes(mapLegend, mapLegendLast)},
          Plane{"objdata.sod", objectElements, legendCodes(objectLegend, objectLegendLast)}}) {
        SCOPED_TRACE(plane.fileName);
        const std::vector<Record> records = readRecords(plane.fileName);
        ASSERT_EQ(plane.legend.size(), records.size());
        std::set<uint16_t> codes(plane.legend.begin(), plane.legend.end());
        EXPECT_EQ(codes.size(), plane.legend.size()) << "a code is listed twice";
        for (size_t i = 0; i < records.size(); ++i) {
            const uint16_t code = plane.legend[i];
            EXPECT_EQ(formatHex4(code), records[i].codeField);
            EXPECT_EQ(plane.table.names[code], records[i].name);
            EXPECT_EQ(plane.table.glyphs[code], records[i].glyph);
            EXPECT_NE(plane.table.names[code].rfind("unknown", 0), 0u) << code;
        }
    }
}

TEST_F(LoadedTables, MapLegendListsWallsThenDoorsThenFloors) {
    const std::vector<std::set<uint16_t>> groups = {rangeSet(1, 63), rangeSet(90, 101),
                                                    rangeSet(106, 143)};
    size_t group = 0;
    std::vector<std::set<uint16_t>> found(groups.size());
    for (uint16_t code : legendCodes(mapLegend, mapLegendLast)) {
        while (group < groups.size() && !groups[group].count(code)) ++group;
        ASSERT_LT(group, groups.size()) << "code " << code << " out of order or invalid";
        found[group].insert(code);
    }
    EXPECT_EQ(found, groups);
}

TEST_F(LoadedTables, MapGlyphsReadAtAGlance) {
    for (int code = 1; code <= 63; ++code) {
        SCOPED_TRACE(code);
        const GlyphCode& glyph = mapElements.glyphs[code];
        expectVisibleGlyph(glyph);
        EXPECT_TRUE(shapeOf(glyph) == '1' || shapeOf(glyph) == '3') << "walls paint the cell";
    }
    // A vertical door runs north-south (passed east-west): a vertical band.
    struct Door {
        uint16_t verticalCode;
        int colour; // -1: any
    };
    for (Door door :
         {Door{90, -1}, Door{92, 14}, Door{94, 15}, Door{96, -1}, Door{98, -1}, Door{100, -1}}) {
        SCOPED_TRACE(door.verticalCode);
        const GlyphCode& vertical = mapElements.glyphs[door.verticalCode];
        const GlyphCode& horizontal = mapElements.glyphs[door.verticalCode + 1];
        expectVisibleGlyph(vertical);
        expectVisibleGlyph(horizontal);
        EXPECT_EQ(shapeOf(vertical), '7');
        EXPECT_EQ(shapeOf(horizontal), '6');
        EXPECT_EQ(colourOf(vertical), colourOf(horizontal));
        if (door.colour >= 0) { EXPECT_EQ(colourOf(vertical), door.colour); }
    }
    std::set<GlyphCode> areaGlyphs;
    for (int code = 106; code <= 143; ++code) {
        SCOPED_TRACE(code);
        const GlyphCode& glyph = mapElements.glyphs[code];
        expectVisibleGlyph(glyph);
        EXPECT_TRUE(inCodeSet(floorCodes, static_cast<uint16_t>(code)));
        EXPECT_TRUE(shapeOf(glyph) == '9' || shapeOf(glyph) == '2' || shapeOf(glyph) == '4')
            << "floors stay quiet under objects";
        if (code >= 108) {
            EXPECT_LT(colourOf(glyph), 9) << "floor areas are dark";
            areaGlyphs.insert(glyph);
        }
    }
    EXPECT_GE(areaGlyphs.size(), 4u) << "neighbouring areas should differ";
    EXPECT_EQ(areaGlyphs.count(mapElements.glyphs[106]), 0u) << "the ambush floor is marked";
}

TEST_F(LoadedTables, ObjectLegendHoldsWhatTheGameUses) {
    const std::vector<uint16_t> legend = legendCodes(objectLegend, objectLegendLast);
    ASSERT_FALSE(legend.empty());
    EXPECT_EQ(legend.front(), 0);
    EXPECT_EQ(objectElements.glyphs[0], "0000");

    std::set<uint16_t> expected = rangeSet(19, 74);
    for (const std::set<uint16_t>& part :
         {rangeSet(0, 0), rangeSet(90, 99), rangeSet(106, 133), rangeSet(138, 159),
          rangeSet(161, 169), rangeSet(174, 177), rangeSet(180, 195), rangeSet(198, 205),
          rangeSet(210, 213), rangeSet(216, 223), rangeSet(234, 241), rangeSet(252, 259)})
        expected.insert(part.begin(), part.end());
    EXPECT_EQ(std::set<uint16_t>(legend.begin(), legend.end()), expected);

    // Each difficulty tier of guards is one block, easiest first.
    const CodeRange* tiers[] = {level1GuardCodes, level3GuardCodes, level4GuardCodes};
    int lastTier = 0;
    for (uint16_t code : legend) {
        for (int tier = 0; tier < 3; ++tier) {
            if (code == 124 || !inCodeSet(tiers[tier], code)) continue;
            EXPECT_GE(tier, lastTier) << "code " << code;
            lastTier = tier;
        }
    }
}

TEST_F(LoadedTables, ObjectGlyphsSayWhatTheCodeIs) {
    for (uint16_t code : legendCodes(objectLegend, objectLegendLast)) {
        if (code == 0) continue;
        SCOPED_TRACE(code);
        expectVisibleGlyph(objectElements.glyphs[code]);
    }
    // Player starts face N, E, S, W; turning codes 90.. turn E, NE, N, NW, W, SW, S, SE.
    for (int k = 0; k < 4; ++k) {
        const GlyphCode& glyph = objectElements.glyphs[19 + k];
        EXPECT_EQ(shapeOf(glyph), 'f');
        EXPECT_EQ(arrowDirectionOf(glyph), 2 * k) << 19 + k;
    }
    const int turnDirection[8] = {2, 1, 0, 7, 6, 5, 4, 3};
    for (int k = 0; k < 8; ++k) {
        const GlyphCode& glyph = objectElements.glyphs[90 + k];
        EXPECT_EQ(shapeOf(glyph), 'f');
        EXPECT_EQ(arrowDirectionOf(glyph), turnDirection[k]) << 90 + k;
        EXPECT_EQ(colourOf(glyph), colourOf(objectElements.glyphs[90])) << 90 + k;
    }
    EXPECT_NE(colourOf(objectElements.glyphs[90]), colourOf(objectElements.glyphs[19]))
        << "turning arrows and player starts look alike";

    for (int code = 52; code <= 56; ++code)
        EXPECT_EQ(colourOf(objectElements.glyphs[code]), 14) << "treasure " << code;
    for (int code : {29, 47, 48, 49, 50, 51, 72})
        EXPECT_TRUE(colourOf(objectElements.glyphs[code]) == 10 ||
                    colourOf(objectElements.glyphs[code]) == 2)
            << "supply " << code;
    const char secretShape = shapeOf(objectElements.glyphs[98]);
    EXPECT_TRUE(secretShape == 'd' || secretShape == 'e') << "seen over its wall";
    EXPECT_GE(colourOf(objectElements.glyphs[98]), 9);
}

TEST_F(LoadedTables, GuardsShowKindAndTier) {
    struct Kind {
        char letter;
        int standBase, patrolBase, tierStep; // codes of the lowest tier, facing east
    };
    const Kind kinds[] = {
        {'G', 108, 112, 36}, {'O', 116, 120, 36}, {'S', 126, 130, 36},
        {'D', -1, 138, 36},  {'M', 216, 220, 18},
    };
    const char* tierNames[] = {"L1", "L3", "L4"};
    int tierColour[3] = {-1, -1, -1};
    for (const Kind& kind : kinds) {
        for (int tier = 0; tier < 3; ++tier) {
            for (int base : {kind.standBase, kind.patrolBase}) {
                if (base < 0) continue;
                for (int facing = 0; facing < 4; ++facing) {
                    const uint16_t code =
                        static_cast<uint16_t>(base + tier * kind.tierStep + facing);
                    SCOPED_TRACE(code);
                    const GlyphCode& glyph = objectElements.glyphs[code];
                    const std::string& name = objectElements.names[code];
                    EXPECT_EQ(shapeOf(glyph), '0');
                    EXPECT_EQ(std::toupper(static_cast<unsigned char>(glyph[3])), kind.letter);
                    if (tierColour[tier] < 0) tierColour[tier] = colourOf(glyph);
                    EXPECT_EQ(colourOf(glyph), tierColour[tier]);
                    EXPECT_NE(name.find(tierNames[tier]), std::string::npos) << name;
                    EXPECT_NE(name.find(base == kind.patrolBase ? "patrol" : "stand"),
                              std::string::npos)
                        << name;
                    EXPECT_NE(name.find(std::string(" ") + "ENWS"[facing] + " "), std::string::npos)
                        << name;
                }
            }
        }
    }
    EXPECT_EQ(std::set<int>(tierColour, tierColour + 3).size(), 3u);
    for (int boss : {107, 125, 142, 143, 161}) {
        EXPECT_EQ(shapeOf(objectElements.glyphs[boss]), '5') << boss;
        EXPECT_TRUE(inCodeSet(superGuardCodes, static_cast<uint16_t>(boss)));
    }
}
