// The search of the legend by name: its own small loop over the keyboard and
// the mouse, the status line as its prompt, and the legend scrolled to the
// match in hand.

#include "editor/legend_find.h"

#include <string_view>

#include "editor/editor.h"
#include "editor/legend.h"
#include "editor/status_line.h"
#include "platform/input.h"

namespace {

constexpr uint8_t backspaceKey = 8, enterKey = 13, escKey = 27;
constexpr std::string_view punctuation = " -.,'";

bool typable(uint8_t key) {
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9') ||
           punctuation.find(static_cast<char>(key)) != std::string_view::npos;
}

char foldCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool holds(const std::string& name, const std::string& text) {
    if (text.size() > name.size()) return false;
    for (size_t start = 0; start + text.size() <= name.size(); ++start) {
        size_t i = 0;
        while (i < text.size() && foldCase(name[start + i]) == foldCase(text[i])) ++i;
        if (i == text.size()) return true;
    }
    return false;
}

bool clickEndsSearch() {
    return pointInRect(6, 6, 453, 453, mouseX, mouseY) ||
           pointInRect(464, 2, 637, 350, mouseX, mouseY);
}

struct Search {
    std::string text;
    std::vector<int> matches;
    int current = 0; // the match in the legend's top row
};

void showSearch(const Search& search) {
    std::string count;
    if (!search.matches.empty())
        count = std::to_string(search.current + 1) + " of " + std::to_string(search.matches.size());
    else if (!search.text.empty())
        count = "No match";
    mouseHide();
    showStatusMessage("Find: " + search.text, count);
    mouseShow();
}

void showMatch(Search& search, int index) {
    const int count = static_cast<int>(search.matches.size());
    search.current = (index % count + count) % count;
    scrollLegendTo(search.matches[search.current]);
}

void textChanged(Search& search) {
    search.matches = legendMatches(search.text);
    search.current = 0;
    if (!search.matches.empty()) showMatch(search, 0);
}

// One key; false when it ends the search.
bool handleKey(Search& search) {
    uint8_t key = readKey();
    if (key == 0) {
        uint8_t scan = readKey();
        if (search.matches.empty()) return true;
        if (scan == scanCode::up) showMatch(search, search.current - 1);
        if (scan == scanCode::down) showMatch(search, search.current + 1);
        return true;
    }
    if (key == escKey) return false;
    if (key == enterKey) {
        if (!search.matches.empty()) {
            mouseHide();
            pickLegendEntry(search.matches[search.current], activeButton);
            mouseShow();
        }
        return false;
    }
    if (key == backspaceKey) {
        if (search.text.empty()) return true;
        search.text.pop_back();
    } else if (typable(key) && static_cast<int>(search.text.size()) < findTextLength) {
        search.text += static_cast<char>(key);
    } else {
        return true;
    }
    textChanged(search);
    return true;
}

} // namespace

std::vector<int> legendMatches(const std::string& text) {
    std::vector<int> matches;
    if (text.empty()) return matches;
    const int count = legendEntryCount();
    for (int i = 0; i < count; ++i)
        if (holds(legendEntryName(i), text)) matches.push_back(i);
    return matches;
}

void findInLegend() {
    // The command loop hides the pointer around a key's command; here the
    // user may point and click, so it shows while the search waits.
    mouseShow();
    Search search;
    showSearch(search);
    for (;;) {
        pollMouse();
        if (mouse.buttons != 0 && clickEndsSearch()) break;
        if (!keyPressed()) continue;
        if (!handleKey(search)) break;
        showSearch(search);
    }
    // Neither the click that ended the search nor a button held at its end
    // reaches the editor.
    if (mouse.buttons != 0) waitButtonsReleased();
    mouseHide();
    clearStatusLine();
}
