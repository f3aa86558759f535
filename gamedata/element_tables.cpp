// Element definition files, read as a stream of bytes in fixed columns: code
// (4), separator, glyph code (4), separator, name (up to 20), then the rest of
// the line up to CR and an optional LF. Only CR ends a line, and a byte 26
// (Ctrl-Z) ends the text.

#include "gamedata/element_tables.h"

#include "platform/files.h"
#include "platform/process.h"

ElementTable mapElements;
ElementTable objectElements;
uint16_t mapLegend[elementCodeCount];
int16_t mapLegendLast = -1;
uint16_t objectLegend[elementCodeCount];
int16_t objectLegendLast = -1;

namespace {

constexpr uint8_t carriageReturn = 13, lineFeed = 10, endOfText = 26;

const GlyphCode defaultGlyph = "f010";

// The file read through the stream rules, a buffer at a time.
struct ByteStream {
    FileHandle file;
    uint8_t buffer[4096];
    size_t at = 0, filled = 0;

    bool atPhysicalEnd() {
        if (at == filled) {
            filled = readUpTo(file, buffer, sizeof buffer);
            at = 0;
        }
        return filled == 0;
    }
    bool atEnd() { return atPhysicalEnd() || buffer[at] == endOfText; }

    std::string field(size_t width) {
        std::string text;
        while (text.size() < width && !atPhysicalEnd() && buffer[at] != carriageReturn &&
               buffer[at] != endOfText)
            text += static_cast<char>(buffer[at++]);
        return text;
    }

    void skipSeparator() {
        if (!atPhysicalEnd()) ++at;
    }

    void skipLineEnd() {
        while (!atPhysicalEnd() && buffer[at] != endOfText) {
            if (buffer[at++] == carriageReturn) {
                if (!atPhysicalEnd() && buffer[at] == lineFeed) ++at;
                return;
            }
        }
    }
};

void loadElementFile(std::string_view fileName, ElementTable& table, uint16_t* legend,
                     int16_t& legendLast) {
    static ByteStream stream;
    stream.at = stream.filled = 0;
    if (!tryOpenFile(fileName, false, stream.file))
        runtimeErrorBecause(lastFileError(), fullHostPath(fileName) + ": " + lastFileErrorReason());
    legendLast = -1;
    // Records past the 301st would be left out, so reading stops there.
    while (legendLast < elementCodeCount - 1 && !stream.atEnd()) {
        uint16_t code = parseHex(stream.field(4));
        stream.skipSeparator();
        GlyphCode glyph = stream.field(4);
        stream.skipSeparator();
        std::string name = stream.field(20);
        stream.skipLineEnd();
        // The tables end at code 300: a record beyond is left out.
        if (code >= elementCodeCount) continue;
        table.names[code] = name;
        table.glyphs[code] = glyph;
        legend[++legendLast] = code;
    }
    closeFile(stream.file);
}

} // namespace

void loadElementTables(std::string_view mapFileName, std::string_view objectFileName) {
    for (int code = 0; code < elementCodeCount; ++code) {
        mapElements.names[code] = objectElements.names[code] = "unknown " + formatHex4(code);
        mapElements.glyphs[code] = objectElements.glyphs[code] = defaultGlyph;
        mapLegend[code] = objectLegend[code] = 0;
    }
    loadElementFile(mapFileName, mapElements, mapLegend, mapLegendLast);
    loadElementFile(objectFileName, objectElements, objectLegend, objectLegendLast);
}

std::string elementName(const ElementTable& table, uint16_t code) {
    return code < elementCodeCount ? table.names[code] : "unknown " + formatHex4(code);
}

const GlyphCode& elementGlyph(const ElementTable& table, uint16_t code) {
    return code < elementCodeCount ? table.glyphs[code] : defaultGlyph;
}

std::string formatHex4(uint16_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, value >>= 4) text[i] = digits[value & 15];
    return text;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

uint16_t parseHex(std::string_view text) {
    uint16_t value = 0;
    for (char c : text) value = static_cast<uint16_t>(value * 16 + hexDigitValue(c));
    return value;
}
