// The page of Tilvane's own keys: laid out from the table as lines of the map
// area's 56 characters, 10 pixels apart below the title, with the group names
// in yellow and the keys in white, and drawn as the full help page is: the
// map area cleared, the frames in colour 3, a key to go on.

#include "editor/own_keys_page.h"

#include <string_view>

#include "editor/editor.h"
#include "editor/map_view.h"
#include "editor/prompts.h"
#include "platform/display.h"

namespace {

constexpr int lineWidth = 56; // characters from x 6 to the map area's right edge
constexpr int firstY = 24, lastY = 428, lineStep = 10, groupGap = 8;
constexpr int groupColour = 14, rowColour = 15, footColour = 7;
constexpr uint8_t escKey = 27;

// A row's lines: "keys - does", and what does not fit goes on under the
// description, broken between words.
std::vector<std::string> rowLines(const OwnKey& key) {
    const std::string lead = std::string(key.keys) + " - ";
    const size_t indent = lead.size() <= lineWidth / 2 ? lead.size() : 4;
    std::vector<std::string> lines;
    std::string line = lead;
    size_t room = lineWidth - lead.size();
    std::string_view rest = key.does;
    while (!rest.empty()) {
        size_t take = rest.size();
        if (take > room) {
            size_t space = rest.rfind(' ', room);
            take = space == std::string_view::npos || space == 0 ? room : space;
        }
        line += rest.substr(0, take);
        rest.remove_prefix(take);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        lines.push_back(line);
        line = std::string(indent, ' ');
        room = lineWidth - indent;
    }
    if (lines.empty()) lines.push_back(lead);
    return lines;
}

void drawPage(const OwnKeysPage& page, int number, int pageCount) {
    clearMapArea();
    drawFrames(3);
    setColour(12);
    outTextAt(6, 6, "         *******  TILVANE'S OWN KEYS  *******");
    for (const PageLine& line : page) {
        setColour(line.colour);
        outTextAt(6, line.y, line.text);
    }
    setColour(footColour);
    if (number + 1 < pageCount)
        outTextAt(6, 446,
                  "    (page " + std::to_string(number + 1) + " of " + std::to_string(pageCount) +
                      ": any key for the next, ESC to leave)");
    else
        outTextAt(6, 446, "              (hit any key to continue)");
}

} // namespace

std::vector<OwnKeysPage> layOutOwnKeys(const OwnKey* keys, int count) {
    std::vector<OwnKeysPage> pages(1);
    int y = firstY;
    // Starts a new page when `lines` lines do not fit below y; gives whether it did.
    auto makeRoom = [&](int lines) {
        if (y + (lines - 1) * lineStep <= lastY || pages.back().empty()) return false;
        pages.emplace_back();
        y = firstY;
        return true;
    };
    auto nameGroup = [&](KeyGroup group) {
        pages.back().push_back({y, groupColour, keyGroupName(group)});
        y += lineStep;
    };
    for (int g = 0; g < keyGroupCount; ++g) {
        const KeyGroup group = static_cast<KeyGroup>(g);
        bool named = false;
        for (int i = 0; i < count; ++i) {
            if (keys[i].group != group) continue;
            const std::vector<std::string> lines = rowLines(keys[i]);
            const int rowCount = static_cast<int>(lines.size());
            if (!named) {
                if (!pages.back().empty()) y += groupGap;
                makeRoom(1 + rowCount); // the name stays with the group's first row
                nameGroup(group);
                named = true;
            } else if (makeRoom(rowCount)) {
                nameGroup(group); // a group that goes on over the page is named again
            }
            for (const std::string& text : lines) {
                pages.back().push_back({y, rowColour, text});
                y += lineStep;
            }
        }
    }
    return pages;
}

void showOwnKeysPage(const OwnKey* keys, int count) {
    const std::vector<OwnKeysPage> pages = layOutOwnKeys(keys, count);
    const int pageCount = static_cast<int>(pages.size());
    for (int number = 0; number < pageCount; ++number) {
        drawPage(pages[number], number, pageCount);
        if (waitForKey() == escKey) break;
    }
    clearMapArea();
    redrawMap();
}
