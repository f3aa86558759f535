// The editor's state for module tests.

#include "support/editor_state.h"

#include "editor/editor.h"
#include "editor/legend.h"
#include "editor/map_view.h"
#include "gamedata/element_tables.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/script.h"

void resetEditorState() {
    useInputScript("idle 100000000\n");
    for (int code = 0; code < elementCodeCount; ++code)
        mapElements.glyphs[code] = objectElements.glyphs[code] = "0000";
    mapPlane = {};
    objectPlane = {};
    legendMode = LegendMode::map;
    showFloor = showObjects = true;
    resetFilters();
    highlightCode = 0;
    setFillStyle(1, 0);
    // Needs the fill style set just above; it paints over earlier drawing that cellCentreColour
    // could otherwise pick up.
    fillBar(0, 0, 639, 479);
}

int cellCentreColour(int x, int y) {
    // Cells lie 7 pixels apart: cell (0, 0) is sampled at (9, 9), cell (63, 63) at (450, 450).
    return pixelAt(7 * x + 9, 7 * y + 9);
}
