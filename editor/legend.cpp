// The legend panel and the button values: the 25 rows of map or object
// elements beside the map, paging through them, switching between the two
// lists, the row highlight and pick while the pointer rests on the legend,
// and the button value shown under the map.

#include "editor/legend.h"

#include "editor/editor.h"
#include "editor/glyphs.h"
#include "gamedata/element_tables.h"
#include "platform/display.h"
#include "platform/input.h"

LegendMode legendMode = LegendMode::map;
int16_t legendTop;
int16_t leftMapValue, rightMapValue, leftObjectValue, rightObjectValue;
MouseButton activeButton = MouseButton::left;

namespace {

constexpr int legendRows = 25;
constexpr int rowHeight = 14;
constexpr int legendGlyphColumn = 66;
constexpr int legendNameColumn = 68;

const ElementTable& tableInUse() {
    return legendMode == LegendMode::map ? mapElements : objectElements;
}

// Entries past the end of the list hold code 0, and so does any index outside it.
uint16_t legendEntry(int index) {
    if (index < 0 || index >= elementCodeCount) return 0;
    return legendMode == LegendMode::map ? mapLegend[index] : objectLegend[index];
}

int legendLastInUse() {
    return legendMode == LegendMode::map ? mapLegendLast : objectLegendLast;
}

struct ButtonDisplay {
    LegendMode mode;
    MouseButton button;
    const char* label;
    int16_t* value;
};
const ButtonDisplay buttonDisplays[] = {
    {LegendMode::map, MouseButton::left, "LM", &leftMapValue},
    {LegendMode::map, MouseButton::right, "RM", &rightMapValue},
    {LegendMode::object, MouseButton::left, "LO", &leftObjectValue},
    {LegendMode::object, MouseButton::right, "RO", &rightObjectValue},
};

const ButtonDisplay& buttonInUse(MouseButton button) {
    for (const ButtonDisplay& display : buttonDisplays)
        if (display.mode == legendMode && display.button == button) return display;
    return buttonDisplays[0];
}

void drawRowHighlight(int row, int colour) {
    setColour(colour);
    drawRectangle(465, rowHeight * row + 3, 636, rowHeight * row + 14);
}

void showLegendOf(LegendMode mode) {
    waitButtonsReleased();
    legendTop = 0;
    legendMode = mode;
    drawLegend(0, legendRows);
    showButtonValue();
}

} // namespace

void drawLegend(int first, int count) {
    mouseHide();
    setFillStyle(1, 0);
    fillBar(467, 4, 634, 350);
    const ElementTable& table = tableInUse();
    for (int r = 0; r < count; ++r) {
        uint16_t code = legendEntry(first + r);
        drawGlyph(legendGlyphColumn, 2 * r, elementGlyph(table, code));
        drawCellText(legendNameColumn, 2 * r, 15, elementName(table, code));
    }
    mouseShow();
}

void showButtonValue() {
    setColour(15);
    setFillStyle(1, 0);
    fillBar(0, 468, 200, 480);
    const ButtonDisplay& display = buttonInUse(activeButton);
    const ElementTable& table = tableInUse();
    uint16_t value = static_cast<uint16_t>(*display.value);
    drawCellText(0, 66, 12, display.label);
    drawGlyph(3, 66, elementGlyph(table, value));
    drawCellText(5, 66, 15, elementName(table, value));
}

void showMapLegend() {
    showLegendOf(LegendMode::map);
}

void showObjectLegend() {
    showLegendOf(LegendMode::object);
}

void scrollLegendUp() {
    waitButtonsReleased();
    legendTop = static_cast<int16_t>(legendTop - legendRows);
    if (legendTop < 0) legendTop = 0;
    drawLegend(legendTop, legendRows);
}

void scrollLegendDown() {
    waitButtonsReleased();
    int last = legendLastInUse();
    int top = legendTop + legendRows;
    if (top > last - (legendRows - 1)) top = last - (legendRows - 1);
    legendTop = static_cast<int16_t>(top < 0 ? 0 : top);
    drawLegend(legendTop, legendRows);
}

void pickFromLegend() {
    mouseHide();
    int row = (mouseY - 2) / rowHeight;
    drawRowHighlight(row, 15);
    // The first look is the command loop's own poll: a press it has already
    // taken from the queue of button changes would not be seen again, and a
    // click made while the editor was busy would be lost.
    MouseState state = mouse;
    for (;;) {
        int newRow = (state.y - 2) / rowHeight;
        if (state.buttons != 0)
            pickLegendEntry(legendTop + row,
                            state.buttons == 1 ? MouseButton::left : MouseButton::right);
        if (newRow != row || state.x < 464 || keyPressed()) break;
        state = mouseStatus();
    }
    drawRowHighlight(row, 0);
    mouseShow();
}

int legendEntryCount() {
    return legendLastInUse() + 1;
}

std::string legendEntryName(int index) {
    return elementName(tableInUse(), legendEntry(index));
}

void scrollLegendTo(int index) {
    legendTop = static_cast<int16_t>(index < 0 ? 0 : index);
    drawLegend(legendTop, legendRows);
}

void pickLegendEntry(int index, MouseButton button) {
    activeButton = button;
    *buttonInUse(button).value = static_cast<int16_t>(legendEntry(index));
    showButtonValue();
}
