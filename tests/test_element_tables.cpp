// The element definition reader: fixed columns read as a byte stream, with the
// odd results of short lines, LF-only files, Ctrl-Z and trailing empty lines,
// and the hexadecimal helpers.

#include <gtest/gtest.h>

#include <unistd.h>

#include "gamedata/element_tables.h"
#include "support/harness.h"

namespace {

// One legend entry as the tests see it. A test passes file text to loadMapText, which runs the
// real loader on it and turns the global legend and element tables into a list of these, so
// expected results can be written as plain values. The globals outlive the call, and several tests
// go on to check them directly.
struct Record {
    uint16_t code;
    std::string glyph, name;
};

// Loads `mapText` as "mapdata.sod" (and an empty "objdata.sod") and gives the
// records of the map legend in order.
std::vector<Record> loadMapText(const std::string& mapText) {
    TempFolder folder;
    writeFile(folder.file("mapdata.sod"), mapText);
    writeFile(folder.file("objdata.sod"), "");
    char previous[4096];
    // The checks here are EXPECT, not ASSERT, because gtest's ASSERT macros return without a value
    // and so need a void function.
    EXPECT_TRUE(getcwd(previous, sizeof previous));
    EXPECT_EQ(chdir(folder.path.c_str()), 0);
    loadElementTables("mapdata.sod", "objdata.sod");
    // The current directory belongs to the whole process, so it is put back before the next test
    // runs.
    EXPECT_EQ(chdir(previous), 0);
    std::vector<Record> records;
    for (int i = 0; i <= mapLegendLast; ++i) {
        uint16_t code = mapLegend[i];
        // Glyph and name are looked up by code once the load is over, so a code listed twice shows
        // its later line at both places.
        records.push_back({code, mapElements.glyphs[code], mapElements.names[code]});
    }
    return records;
}

// gtest compares the vectors with this operator and prints mismatches with the one below; both are
// found because they share Record's namespace.
bool operator==(const Record& a, const Record& b) {
    return a.code == b.code && a.glyph == b.glyph && a.name == b.name;
}

std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "{" << r.code << ", \"" << r.glyph << "\", \"" << r.name << "\"}";
}

struct StreamCase {
    const char* title;
    std::string text;
    std::vector<Record> records; // the legend, with each code's final name and glyph
};

// An empty line shifts the columns. In "\r\n0002 1234 Next one" the code field ends at once at the
// CR and gives 0, the glyph takes the next four bytes, "\n000", the "2" falls on the separator
// column, and the name starts at the space after it. A name holds at most 20 characters.
const StreamCase streamCases[] = {
    {"two plain records",
     "0001 f010 Wall one\r\n005A 4E30 Door\r\n",
     {{1, "f010", "Wall one"}, {90, "4E30", "Door"}}},
    {"Ctrl-Z after the last line adds nothing", "0001 f010 Wall\r\n\x1A", {{1, "f010", "Wall"}}},
    {"a trailing empty line is one more record of code 0",
     "0001 f010 Wall\r\n\r\n",
     {{1, "f010", "Wall"}, {0, "\n", ""}}},
    {"an empty line swallows the next",
     "0001 f010 Wall\r\n\r\n0002 1234 Next one\r\n",
     {{1, "f010", "Wall"}, {0, "\n000", " 1234 Next one"}}},
    {"LF-only lines make one record",
     "0001 f010 Wall\n0002 f020 Other\n",
     {{1, "f010", "Wall\n0002 f020 Other"}}},
    {"long names are cut, spaces kept",
     "0001 f010  Twenty-two characters!\r\n",
     {{1, "f010", " Twenty-two characte"}}},
    {"lower-case and space-padded codes",
     "00ff f010 Lower\r\n  1A f010 Padded\r\n",
     {{255, "f010", "Lower"}, {26, "f010", "Padded"}}},
    {"a code twice keeps the later line, listed twice",
     "0001 f010 First\r\n0002 f020 Between\r\n0001 c00A Second\r\n",
     {{1, "c00A", "Second"}, {2, "f020", "Between"}, {1, "c00A", "Second"}}},
    {"codes above 300 are left out",
     "1A   f010 Too big\r\n012C f010 Last code\r\n012D f010 Over\r\n",
     {{300, "f010", "Last code"}}},
};

TEST(ElementTables, StreamRules) {
    for (const StreamCase& c : streamCases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(loadMapText(c.text), c.records);
    }
}

TEST(ElementTables, EmptyFileKeepsTheDefaults) {
    EXPECT_TRUE(loadMapText("").empty());
    // The legend's last index is inclusive, so -1 means no entries; a 0 would mean one.
    EXPECT_EQ(mapLegendLast, -1);
    EXPECT_EQ(objectLegendLast, -1);
    EXPECT_EQ(mapElements.names[0], "unknown 0000");
    EXPECT_EQ(mapElements.names[255], "unknown 00FF");
    EXPECT_EQ(objectElements.names[300], "unknown 012C");
    EXPECT_EQ(objectElements.glyphs[17], "f010");
    for (uint16_t code : mapLegend) EXPECT_EQ(code, 0);
}

// The legend has room for indexes 0 to 300. The line for code 8 comes after 400 others, and its
// name staying at the default shows that such lines don't reach the element tables either.
TEST(ElementTables, RecordsPastThe301stAreLeftOut) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "0007 f010 Seven\r\n";
    text += "0008 f010 Eight\r\n";
    EXPECT_EQ(loadMapText(text).size(), 301u);
    EXPECT_EQ(mapElements.names[8], "unknown 0008");
}

// Code 301 is the first past the tables; its default name is still built from the code itself,
// 012D.
TEST(ElementTables, CodesBeyondTheTablesReadAsDefaults) {
    loadMapText("0001 c00A Wall\r\n");
    EXPECT_EQ(elementName(mapElements, 1), "Wall");
    EXPECT_EQ(elementName(mapElements, 301), "unknown 012D");
    EXPECT_EQ(elementName(mapElements, 0xFFFF), "unknown FFFF");
    EXPECT_EQ(elementGlyph(mapElements, 0xABCD), "f010");
}

TEST(ElementTables, HexHelpers) {
    EXPECT_EQ(formatHex4(0), "0000");
    EXPECT_EQ(formatHex4(300), "012C");
    EXPECT_EQ(formatHex4(65535), "FFFF");
    struct {
        const char* text;
        // A character that is no hex digit counts as 0 but keeps its place: "1A  " is 1A00, or
        // 6656, and "12G4" is 1204, or 4612. "10000" overflows 16 bits and leaves 0.
        uint16_t value;
    } parses[] = {{" 1A", 26},    {"001A", 26}, {"001a", 26},    {"1A  ", 6656},
                  {"12G4", 4612}, {"", 0},      {"FFFF", 65535}, {"10000", 0}};
    for (auto& p : parses) EXPECT_EQ(parseHex(p.text), p.value) << p.text;
    EXPECT_EQ(hexDigitValue('F'), 15);
    EXPECT_EQ(hexDigitValue('f'), 15);
    EXPECT_EQ(hexDigitValue('g'), 0);
    EXPECT_EQ(hexDigitValue('9'), 9);
}

TEST(ElementTables, MissingFileIsAFatalError) {
    TempFolder folder;
    // The statement runs in a child process, so neither its chdir nor its exit touches the test
    // program. Status 99 keeps a failed chdir apart from the expected 2, and the empty pattern
    // accepts any error output.
    EXPECT_EXIT(
        {
            if (chdir(folder.path.c_str()) != 0) std::exit(99);
            loadElementTables("mapdata.sod", "objdata.sod");
        },
        ::testing::ExitedWithCode(2), "");
}

} // namespace
