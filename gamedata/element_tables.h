// Element definition files: the name and glyph code of every map and object
// code 0..300 as read from "mapdata.sod" and "objdata.sod", the legend order
// lists in the order of their lines, and the small hexadecimal text helpers.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int elementCodeCount = 301; // codes 0..300

// How a code is drawn: four characters read by the glyph interpreter.
using GlyphCode = std::string;

struct ElementTable {
    std::string names[elementCodeCount]; // at most 20 characters each
    GlyphCode glyphs[elementCodeCount];  // at most 4 characters each
};

extern ElementTable mapElements;
extern ElementTable objectElements;

extern uint16_t mapLegend[elementCodeCount];
extern int16_t mapLegendLast; // -1 when "mapdata.sod" held no record
extern uint16_t objectLegend[elementCodeCount];
extern int16_t objectLegendLast;

// Records whose code is above 300, and records past the 301st, are left out of
// the tables and the legend lists.
void loadElementTables(std::string_view mapFileName, std::string_view objectFileName);

// Name and glyph of any 16-bit code: codes above 300 get the defaults.
std::string elementName(const ElementTable& table, uint16_t code);
const GlyphCode& elementGlyph(const ElementTable& table, uint16_t code);

std::string formatHex4(uint16_t value);
int hexDigitValue(char c);
uint16_t parseHex(std::string_view text);
