// Fuzz target: any bytes as the two element definition files. The first two
// bytes (little-endian) give the length of "mapdata.sod", the rest is
// "objdata.sod". Both go through the real loader; then every code's glyph of
// both tables is drawn by the glyph interpreter, and its name as text, at the
// places of the screen the editor draws them (the map, the legend's
// columns, the button display), all into the screen array.

#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/glyphs.h"
#include "gamedata/element_tables.h"
#include "scratch_folder.h"

namespace {

// Cells where the editor draws glyphs and names: the map's first cell, the
// legend's glyph and name columns on its last row (a long name runs past the
// screen's right edge), the button display under the map.
struct Place {
    int glyphX, glyphY, nameX;
};
const Place places[] = {{0, 0, -1}, {66, 62, 68}, {3, 66, 5}};

void checkTable(const ElementTable& table, const uint16_t* legend, int16_t legendLast) {
    if (legendLast < -1 || legendLast >= elementCodeCount) __builtin_trap();
    for (int i = 0; i <= legendLast; ++i)
        if (legend[i] >= elementCodeCount) __builtin_trap();
    for (int code = 0; code < elementCodeCount; ++code) {
        if (table.names[code].size() > 20 || table.glyphs[code].size() > 4) __builtin_trap();
        for (const Place& place : places) {
            drawGlyph(place.glyphX, place.glyphY, table.glyphs[code]);
            if (place.nameX >= 0) drawCellText(place.nameX, place.glyphY, 15, table.names[code]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterScratchFolder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t mapLength = size >= 2 ? static_cast<size_t>(data[0] | data[1] << 8) : 0;
    const std::string rest = size >= 2 ? input.substr(2) : std::string();
    if (mapLength > rest.size()) mapLength = rest.size();
    writeHostFile("mapdata.sod", rest.substr(0, mapLength));
    writeHostFile("objdata.sod", rest.substr(mapLength));

    loadElementTables("mapdata.sod", "objdata.sod");
    checkTable(mapElements, mapLegend, mapLegendLast);
    checkTable(objectElements, objectLegend, objectLegendLast);
    return 0;
}
