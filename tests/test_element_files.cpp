// The shipped element definition files "mapdata.sod" and "objdata.sod": their
// exact byte layout, what the program's own reader makes of them (every code
// once, named, in the intended legend order) and whether every glyph code
// draws a picture that says what the code is. Glyphs are judged by the pixels
// the editor's own interpreter draws: walls in the colour of the game's wall
// picture, no two walls and no two floor areas alike, doors that show their
// way and their key, floors light enough to carry an object yet seen on
// black, a secret door marker seen on every wall, every object the game
// places with a picture of its own, and static objects told by class.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/glyphs.h"
#include "editor/map_view.h"
#include "gamedata/element_tables.h"
#include "platform/display.h"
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

// What a glyph draws, by the editor's own interpreter, on a black screen: the
// 7x7 pixels of its cell and the row and column beyond it (a character
// reaches one pixel further), row by row.
constexpr int pictureSide = 8;
using Picture = std::array<uint8_t, pictureSide * pictureSide>;
// Cell (10, 10): the interleave, laid on pixels whose x + y is even, starts
// with the colour at its top left.
constexpr int pictureCell = 10;

// What the glyphs draw one over the other, as the map view draws an object
// over its map code, at cell (column, row).
Picture drawnPicture(std::initializer_list<GlyphCode> glyphs, int column = pictureCell,
                     int row = pictureCell) {
    setFillStyle(1, 0);
    fillBar(0, 0, screenWidth - 1, screenHeight - 1);
    for (const GlyphCode& glyph : glyphs) drawGlyph(column, row, glyph);
    Picture picture{};
    const int px = 7 * column + 6, py = 7 * row + 6;
    for (int j = 0; j < pictureSide; ++j)
        for (int i = 0; i < pictureSide; ++i)
            picture[j * pictureSide + i] = pixelAt(px + i, py + j);
    return picture;
}

Picture drawnPicture(const GlyphCode& glyph) {
    return drawnPicture({glyph});
}

bool insideCell(int index) {
    return index % pictureSide < 7 && index / pictureSide < 7;
}

int litPixels(const Picture& picture) {
    int lit = 0;
    for (uint8_t colour : picture) lit += colour != 0;
    return lit;
}

// The picture as text, one line per pixel row, for failure messages.
std::string describe(const Picture& picture) {
    std::string text;
    for (int j = 0; j < pictureSide; ++j) {
        text += '\n';
        for (int i = 0; i < pictureSide; ++i) {
            const uint8_t colour = picture[j * pictureSide + i];
            text += colour == 0 ? '.' : "0123456789abcdef"[colour];
        }
    }
    return text;
}

// Every pair of codes in `codes` draws different pixels.
void expectAllDrawnApart(const ElementTable& table, const std::vector<uint16_t>& codes) {
    std::map<Picture, uint16_t> seen;
    for (uint16_t code : codes) {
        const Picture picture = drawnPicture(table.glyphs[code]);
        const auto [at, added] = seen.emplace(picture, code);
        EXPECT_TRUE(added) << table.names[code] << " (" << code << ") draws what "
                           << table.names[at->second] << " (" << at->second
                           << ") draws:" << describe(picture);
    }
}

std::set<uint16_t> rangeSet(int first, int last) {
    std::set<uint16_t> codes;
    for (int c = first; c <= last; ++c) codes.insert(static_cast<uint16_t>(c));
    return codes;
}

std::vector<uint16_t> codeRange(int first, int last) {
    const std::set<uint16_t> codes = rangeSet(first, last);
    return std::vector<uint16_t>(codes.begin(), codes.end());
}

// The VGA colour of each wall picture as the game shows it, codes 1..63 in
// order: the colour a modder knows the wall by.
constexpr std::string_view wallPictureColours =
    "777717111666733B4454776757776666E171747116766666788888848887F65";

// A colour or its other intensity (blue 1 and light blue 9, light grey 7 and
// white 15, ...).
bool sameHue(int colour, int pictureColour) {
    return colour == pictureColour || colour == (pictureColour ^ 8);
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
    EXPECT_GT(litPixels(drawnPicture(glyph)), 0) << glyph << " draws nothing on black";
}

} // namespace

TEST(ElementFileBytes, EveryRecordIsWellFormed) {
    for (const char* fileName : {"mapdata.sod", "objdata.sod"}) {
        std::set<std::string> seen;
        for (const Record& record : readRecords(fileName)) {
            EXPECT_TRUE(seen.insert(record.codeField).second)
                << fileName << ": code " << record.codeField << " twice";
            // A record holds 20 characters; the legend panel shows 19 of them
            // before the 20th runs into its frame.
            EXPECT_LE(record.name.size(), 19u) << record.name;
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

// The legend lists walls by material, then the doors, then the floor codes,
// and starts with a plain wall, the starting value of both buttons. Walls of
// one material (the name before its comma and number) stand side by side.
TEST_F(LoadedTables, MapLegendGroupsWhatBelongsTogether) {
    struct Group {
        const char* what;
        std::set<uint16_t> codes;
    };
    const Group groups[] = {
        {"stone", {1,  2,  3,  4,  6,  24, 26, 27, 28, 8,  9,  41, 5,  7,
                   40, 34, 36, 19, 25, 44, 45, 42, 46, 47, 50, 51, 52, 53}},
        {"brick", {17, 18, 20, 38, 35, 37, 39, 43, 49, 63}},
        {"wood", {12, 10, 11, 23, 48}},
        {"steel", {15, 14, 60}},
        {"rock", {29, 30, 31, 32, 62, 54, 55, 57, 58, 59, 56}},
        {"special walls", {21, 22, 13, 16, 33, 61}},
        {"doors", rangeSet(90, 101)},
        {"floors", rangeSet(106, 143)},
    };
    const std::vector<uint16_t> legend = legendCodes(mapLegend, mapLegendLast);
    ASSERT_FALSE(legend.empty());
    EXPECT_EQ(legend.front(), 1);
    EXPECT_EQ(shapeOf(mapElements.glyphs[legend.front()]), '1') << "a plain wall";

    size_t at = 0;
    for (const Group& group : groups) {
        SCOPED_TRACE(group.what);
        std::set<uint16_t> found;
        while (at < legend.size() && group.codes.count(legend[at])) found.insert(legend[at++]);
        EXPECT_EQ(found, group.codes);
    }
    EXPECT_EQ(at, legend.size()) << "code " << (at < legend.size() ? legend[at] : 0)
                                 << " out of its group";

    auto material = [](const std::string& name) {
        std::string word = name.substr(0, name.find(','));
        while (!word.empty() &&
               (std::isdigit(static_cast<unsigned char>(word.back())) || word.back() == ' '))
            word.pop_back();
        return word;
    };
    std::set<std::string> finished;
    std::string current;
    for (uint16_t code : legend) {
        if (code > 63) break;
        const std::string word = material(mapElements.names[code]);
        if (word == current) continue;
        EXPECT_FALSE(finished.count(word)) << mapElements.names[code] << " apart from its kind";
        finished.insert(current);
        current = word;
    }
}

TEST_F(LoadedTables, WallsAreNamedAndColouredAfterTheirPictures) {
    std::set<std::string> names;
    for (int code = 1; code <= 63; ++code) {
        SCOPED_TRACE(code);
        const std::string& name = mapElements.names[code];
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        // More than "Wall 12": a word that says what the wall shows.
        std::string words;
        for (char c : name)
            words += std::isalpha(static_cast<unsigned char>(c))
                         ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                         : ' ';
        EXPECT_NE(words.find_first_not_of(' '), std::string::npos) << "a bare number: " << name;
        EXPECT_EQ((" " + words + " ").find(" wall "), std::string::npos) << name;

        const GlyphCode& glyph = mapElements.glyphs[code];
        expectVisibleGlyph(glyph);
        const int pictureColour = hexDigitValue(wallPictureColours[code - 1]);
        EXPECT_TRUE(sameHue(colourOf(glyph), pictureColour))
            << name << ": " << glyph << ", the picture is colour " << pictureColour;
        // Solid enough to read as a wall beside doors and floors.
        EXPECT_GE(litPixels(drawnPicture(glyph)), 25) << name << describe(drawnPicture(glyph));
    }
}

// Near-twins (the same stone with a sign, moss, blood, a skeleton) and every
// other pair of walls draw different pixels.
TEST_F(LoadedTables, NoTwoWallsLookAlike) {
    expectAllDrawnApart(mapElements, codeRange(1, 63));
}

// A vertical door runs north-south (it is passed east-west): a band down the
// middle of its cell; a horizontal door a band across. Each kind of door has
// its colour, the locked ones that of their key where one opens them; the
// doors of keys 3 and 4, which no key in the game opens, are dim, and drawn
// apart from each other.
TEST_F(LoadedTables, DoorsShowTheirWayAndTheirKind) {
    struct Door {
        const char* kind;
        uint16_t verticalCode;
        std::set<int> colours;
    };
    const Door doors[] = {
        {"normal, teal", 90, {3, 11}},
        {"gold key", 92, {14}},
        {"silver key", 94, {15}},
        {"elevator, grey", 100, {7}},
        {"key 3, no key opens it", 96, {8}},
        {"key 4, no key opens it", 98, {5}},
    };
    std::vector<uint16_t> codes;
    for (const Door& door : doors) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const uint16_t code = static_cast<uint16_t>(door.verticalCode + horizontal);
            codes.push_back(code);
            SCOPED_TRACE(std::to_string(code) + " " + mapElements.names[code]);
            const GlyphCode& glyph = mapElements.glyphs[code];
            expectVisibleGlyph(glyph);
            const Picture picture = drawnPicture(glyph);
            for (int index = 0; index < pictureSide * pictureSide; ++index) {
                const int along = horizontal ? index % pictureSide : index / pictureSide;
                const int across = horizontal ? index / pictureSide : index % pictureSide;
                const bool band = insideCell(index) && across >= 2 && across <= 4;
                EXPECT_EQ(picture[index] != 0, band)
                    << "pixel " << along << "," << across << describe(picture);
                if (band) { EXPECT_TRUE(door.colours.count(picture[index])) << door.kind; }
            }
        }
    }
    expectAllDrawnApart(mapElements, codes);
}

// Floor codes carry the objects drawn on top of them, so each is only a mark
// or an outline; yet each shows on black, with at least 6 pixels in a colour
// that is not black or dark grey, and dark blue only as a whole outline. The
// 37 floor areas draw 37 different pictures, so that one can see where an
// area ends, and the ambush floor looks like none of them.
TEST_F(LoadedTables, FloorsAreLightAndAreasToldApart) {
    for (int code = 106; code <= 143; ++code) {
        SCOPED_TRACE(std::to_string(code) + " " + mapElements.names[code]);
        EXPECT_TRUE(inCodeSet(floorCodes, static_cast<uint16_t>(code)));
        const GlyphCode& glyph = mapElements.glyphs[code];
        expectVisibleGlyph(glyph);
        const Picture picture = drawnPicture(glyph);
        const int lit = litPixels(picture);
        EXPECT_LE(lit, 24) << "more than an outline" << describe(picture);
        EXPECT_GE(lit, 6) << "too faint to see" << describe(picture);
        for (int index = 0; index < pictureSide * pictureSide; ++index) {
            const uint8_t colour = picture[index];
            if (!insideCell(index)) { EXPECT_EQ(colour, 0) << "reaches the next cell"; }
            EXPECT_NE(colour, 8) << "dark grey is lost on black" << describe(picture);
            if (colour == 1) { EXPECT_EQ(lit, 24) << "dark blue only as an outline"; }
        }
    }
    expectAllDrawnApart(mapElements, codeRange(106, 143));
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
}

// The secret door marker lies on a wall: it changes at least 8 of the wall's
// pixels, on cells of both parities (the interleave of a patterned wall
// starts with its colour on one and with black on the other: cells (10, 10)
// and (11, 10); (11, 11) is of the same parity as (10, 10)).
TEST_F(LoadedTables, SecretDoorMarkerShowsOnEveryWall) {
    const int columns[] = {pictureCell, pictureCell + 1};
    ASSERT_NE(drawnPicture({"1920"}, columns[0]), drawnPicture({"1920"}, columns[1]))
        << "the two cells start the interleave alike";
    const GlyphCode& marker = objectElements.glyphs[98];
    for (int code = 1; code <= 63; ++code) {
        for (int column : columns) {
            SCOPED_TRACE(std::to_string(code) + " " + mapElements.names[code] + " at cell " +
                         std::to_string(column) + "," + std::to_string(pictureCell));
            const Picture wall = drawnPicture({mapElements.glyphs[code]}, column);
            const Picture marked = drawnPicture({mapElements.glyphs[code], marker}, column);
            int changed = 0;
            for (int index = 0; index < pictureSide * pictureSide; ++index)
                changed += wall[index] != marked[index];
            EXPECT_GE(changed, 8) << describe(wall) << "\nwith the marker:" << describe(marked);
        }
    }
}

// Every object code the game places draws its own picture on a black cell.
// Only the facings and the difficulty tiers of one kind of enemy (standing
// and patrolling being two kinds) may share one; codes the game ignores or
// does not support, the end-game trigger and the dead guard are left out.
TEST_F(LoadedTables, ObjectsTheGamePlacesLookApart) {
    struct EnemyKind {
        const char* name;
        int tierBases[3]; // facing east, every skill, skill 3-4, skill 4
    };
    const EnemyKind enemyKinds[] = {
        {"guard standing", {108, 144, 180}},    {"guard patrolling", {112, 148, 184}},
        {"officer standing", {116, 152, 188}},  {"officer patrolling", {120, 156, 192}},
        {"SS standing", {126, 162, 198}},       {"SS patrolling", {130, 166, 202}},
        {"dog patrolling", {138, 174, 210}},    {"mutant standing", {216, 234, 252}},
        {"mutant patrolling", {220, 238, 256}},
    };
    std::map<uint16_t, std::string> kindOf; // every placed code with the kind it belongs to
    for (const std::set<uint16_t>& part :
         {rangeSet(19, 74), rangeSet(90, 98), std::set<uint16_t>{106, 107, 125, 142, 143, 161}})
        for (uint16_t code : part) kindOf[code] = objectElements.names[code];
    for (const EnemyKind& kind : enemyKinds)
        for (int base : kind.tierBases)
            for (int facing = 0; facing < 4; ++facing)
                kindOf[static_cast<uint16_t>(base + facing)] = kind.name;

    std::map<Picture, uint16_t> seen;
    for (const auto& [code, kind] : kindOf) {
        const Picture picture = drawnPicture(objectElements.glyphs[code]);
        const auto [at, added] = seen.emplace(picture, code);
        if (added) continue;
        EXPECT_EQ(kind, kindOf[at->second])
            << objectElements.names[code] << " (" << code << ") draws what "
            << objectElements.names[at->second] << " (" << at->second
            << ") draws:" << describe(picture);
    }
}

// The static objects fall into classes that one tells at a glance, from the
// game's facts on what each one does: a key is a K, pickups are characters in
// their class's colour, a decoration that blocks its tile is a large square
// or an upright bar, one that does not a small square. No other object looks
// like any of them, and each class stands together in the legend.
TEST_F(LoadedTables, StaticObjectsReadByClass) {
    struct StaticClass {
        const char* name;
        std::set<uint16_t> codes;
    };
    const StaticClass classes[] = {
        {"key", {43, 44}},
        {"treasure", {52, 53, 54, 55, 56, 74}},
        {"food and health", {29, 47, 48, 57, 61}},
        {"weapons and ammunition", {49, 50, 51, 72}},
        {"blocking decoration", {24, 25, 26, 28, 30, 31, 33, 34, 35, 36, 38, 39,
                                 40, 41, 45, 58, 59, 60, 62, 67, 68, 69, 71, 73}},
        {"other decoration", {23, 27, 32, 37, 42, 46, 63, 64, 65, 66, 70}},
    };
    auto classOf = [](const GlyphCode& glyph) -> std::string {
        const char shape = shapeOf(glyph);
        if (shape == '0' && glyph[3] == 'K') return "key";
        if (shape == '0') {
            switch (colourOf(glyph)) {
            case 14: return "treasure";
            case 2:
            case 10: return "food and health";
            case 13: return "weapons and ammunition";
            default: return "none";
            }
        }
        if (shape == 'c' || shape == 'a') return "blocking decoration";
        if (shape == 'b') return "other decoration";
        return "none";
    };
    std::map<uint16_t, std::string> expected;
    for (const StaticClass& staticClass : classes)
        for (uint16_t code : staticClass.codes) expected[code] = staticClass.name;
    ASSERT_EQ(expected.size(), 52u) << "statics 23..74, each in one class";

    std::set<std::string> finished;
    std::string current;
    for (uint16_t code : legendCodes(objectLegend, objectLegendLast)) {
        if (code == 0 || code == 99 || code == 124) continue;
        SCOPED_TRACE(std::to_string(code) + " " + objectElements.names[code]);
        const auto found = expected.find(code);
        const std::string want = found == expected.end() ? "none" : found->second;
        EXPECT_EQ(classOf(objectElements.glyphs[code]), want) << objectElements.glyphs[code];
        if (want == "none" || want == current) continue;
        EXPECT_FALSE(finished.count(want)) << "apart from the rest of its class in the legend";
        finished.insert(current);
        current = want;
    }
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
    for (int boss : {106, 107, 125, 142, 143, 161}) {
        EXPECT_EQ(shapeOf(objectElements.glyphs[boss]), '5') << boss;
        EXPECT_TRUE(inCodeSet(superGuardCodes, static_cast<uint16_t>(boss)));
    }
}
