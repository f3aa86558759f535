// The one place that draws the status line's two lines: the cell's elements,
// the texts of the modes that take one of its lines, and commands' messages.

#include "editor/status_line.h"

#include "platform/display.h"

namespace {

constexpr int statusX = 200, firstLineY = 458, secondLineY = 468;

struct ModeLine {
    StatusMode mode;
    int line; // 0 the first, 1 the second
};
// Claim order: the first mode on for a line takes it.
const ModeLine modeLines[statusModeCount] = {
    {StatusMode::checks, 0},
    {StatusMode::paste, 1},
    {StatusMode::select, 1},
    {StatusMode::outline, 1},
};

std::string modeTexts[statusModeCount];
bool cellShown = false;

// The text of the first mode on for the line, or null.
const std::string* modeTextFor(int line) {
    for (const ModeLine& entry : modeLines) {
        const std::string& text = modeTexts[static_cast<int>(entry.mode)];
        if (entry.line == line && !text.empty()) return &text;
    }
    return nullptr;
}

} // namespace

std::string fitStatusLine(const std::string& text) {
    return text.substr(0, statusLineWidth);
}

void clearStatusLine() {
    cellShown = false;
    setFillStyle(1, 0);
    fillBar(statusX, firstLineY, 460, 480);
}

void showStatusMessage(const std::string& first, const std::string& second, int colour) {
    clearStatusLine();
    setColour(colour);
    outTextAt(statusX, firstLineY, fitStatusLine(first));
    outTextAt(statusX, secondLineY, fitStatusLine(second));
}

void setStatusMode(StatusMode mode, const std::string& text) {
    modeTexts[static_cast<int>(mode)] = fitStatusLine(text);
}

const std::string& statusModeText(StatusMode mode) {
    return modeTexts[static_cast<int>(mode)];
}

void showCellStatus(const std::string& mapLine, const std::string& objectLine) {
    const std::string* first = modeTextFor(0);
    const std::string* second = modeTextFor(1);
    clearStatusLine();
    setColour(15);
    // The cell's own lines are drawn whole, as they always were.
    outTextAt(statusX, firstLineY, first ? *first : mapLine);
    outTextAt(statusX, secondLineY, second ? *second : objectLine);
    cellShown = true;
}

bool statusLineShowsCell() {
    return cellShown;
}
