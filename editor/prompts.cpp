// Prompts and help screens, drawn straight into the map area: the file-name
// prompt with its 8.3 rules, the level-name prompt, the help summary of the
// lower right panel, the full help page and the heap report of the debug
// mode. Every wait here is for one key.

#include "editor/prompts.h"

#include <string_view>

#include "editor/editor.h"
#include "editor/map_view.h"
#include "editor/memory_use.h"
#include "gamedata/map_set.h"
#include "levelstore/clipboard.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/input.h"

namespace {

// Reads and validates typed names key by key and paints text screens over the map area and the
// lower right panel. Both prompts loop over the same helpers: a key is read at the cursor, checked
// against a table of allowed ranges, then added or removed in both the string and the picture. The
// pixel position x moves in step with the string's length, so the two must change together. The
// help screens are tables of positioned, coloured lines walked by a drawing loop.
constexpr uint8_t backspaceKey = 8, enterKey = 13, escKey = 27;
constexpr char fullBlock[] = "\xDB";
constexpr int maxFileName = 12, maxBeforeDot = 8, maxAfterDot = 3;
constexpr int maxLevelName = 16;

// Both ends are inclusive, so a single key is written with first equal to last.
struct KeyRange {
    uint8_t first, last;
};
const KeyRange fileNameKeys[] = {
    {backspaceKey, backspaceKey},
    {enterKey, enterKey},
    {escKey, escKey},
    {'.', '.'},
    {'0', '9'},
    {'A', 'Z'},
    {'a', 'z'},
};
const KeyRange levelNameKeys[] = {
    {backspaceKey, backspaceKey},
    {enterKey, enterKey},
    {escKey, escKey},
    {' ', ' '},
    {'-', '-'},
    {'.', '.'},
    {'0', '9'},
    {'A', 'Z'},
    {'_', '_'},
    {'a', 'z'},
};

// N is deduced from the table, so a table needs no end marker and a new range is just one more
// row.
template <size_t N> bool accepted(const KeyRange (&keys)[N], uint8_t key) {
    for (const KeyRange& range : keys)
        if (key >= range.first && key <= range.last) return true;
    return false;
}

// Covers the character cell with a solid block in colour 0, then leaves the drawing colour at 15
// for whatever is drawn next.
void eraseCharacterAt(int x, int y) {
    setColour(0);
    outTextAt(x, y, fullBlock);
    setColour(15);
}

// The cursor is shown while the prompt waits and erased when the key comes.
uint8_t readPromptKey(int x, int y) {
    setColour(15);
    outTextAt(x, y, "_");
    uint8_t key = waitForKey();
    eraseCharacterAt(x, y);
    return key;
}

// x is passed by reference: each character is 8 pixels wide, so the next cursor lands just right
// of it. The fifth character of a name starting at 6 is drawn at 38.
void drawTypedCharacter(int& x, int y, char c) {
    setColour(15);
    outTextAt(x, y, std::string_view(&c, 1));
    x += 8;
}

// The caller must have checked that the text isn't empty, or x would move left of the prompt's
// start.
void eraseTypedCharacter(int& x, int y) {
    x -= 8;
    eraseCharacterAt(x, y);
}

// The 8.3 rules: a dot only once and never first, at most 8 characters before
// it and 3 after it, 12 in all.
bool fitsFileName(const std::string& name, char c, int beforeDot, int afterDot) {
    if (static_cast<int>(name.size()) >= maxFileName) return false;
    // A negative afterDot means that no dot has been typed yet.
    if (c == '.') return afterDot < 0 && beforeDot > 0;
    if (afterDot >= 0) return afterDot < maxAfterDot;
    return beforeDot < maxBeforeDot;
}

struct HelpLine {
    int y;
    int colour;
    const char* text;
};

// The y values step by 10 within a group and by 18 between groups.
const HelpLine fullHelpLines[] = {
    {24, 2, "1 - Level 1 Guards only"},
    {34, 2, "2 - Treasure & One-ups only"},
    {44, 2, "3 - Level 3 Guards only       # - Level 1 & 3 Guards"},
    {54, 2, "4 - Level 4 Guards only       $ - Level 1, 3, & 4 Guards"},
    {64, 2, "5 - Super Guards only         % - All Guards"},
    {74, 2, "6 - Food, First aid, Ammo, Guns, One-ups"},
    {92, 3, "A - All Objects"},
    {102, 3, "S - Toggle between STATS display and help summary"},
    {112, 3, "Q - Quit"},
    {130, 5, "F - Toggle floorcodes on/off"},
    {140, 5, "O - Toggle objects on/off"},
    {158, 9, "C - Clear - fills map with current left button map value"},
    {168, 9, "Z - \"ZAP\" - fill room with current left button floorcode"},
    {186, 12, "M - Memorize current level into clipboard"},
    {196, 12, "E - Exchange current level with clipboard level"},
    {206, 12, "T - Transfer clipboard level to screen"},
    {224, 14, "N - Name current level"},
    {234, 14, "R - Read floorfile from disk into clipboard"},
    {244, 14, "W - Write current level to floorfile on disk"},
    {262, 15, "Page Up / Page Down - Scroll Legend"},
    {280, 15, "Up Arrow / Down Arrow - Next Level / Previous Level"},
    {298, 15, "Left  Arrow - Display left button value"},
    {316, 15, "Right Arrow - Display right button value"},
    {334, 15, "SPACE - Switch legend between map and object mode"},
    {352, 15, "Shift+Click - Memorize map or object item pointed to"},
    {362, 15, "              (item type is determined by legend mode)"},
    {380, 15, "Ctrl+Click  - Only display objects of the indicated type"},
    {398, 15, "Ctrl+Alt+Click - Change all objects of the type point at"},
    {408, 15, "                 to the type assigned to selected button"},
    {446, 7, "              (hit any key to continue)"},
};

// Colour -1 stands for the clipboard lines: yellow while it holds a level,
// black (invisible on the black panel) while it is empty.
constexpr int clipboardColour = -1;
const HelpLine summaryLines[] = {
    {386, 15, "A = Show All Objects"},
    {395, 15, "O = Toggle Objects"},
    {404, 15, "F = Toggle Floor"},
    {413, 13, "S = Toggle Stats/Help"},
    {422, 14, "M = Memorize Level"},
    {431, clipboardColour, "E = Exchange Level"},
    {440, clipboardColour, "T = Transfer Level"},
    {449, 3, "R = Read floor file"},
    {458, 3, "W = Write floor file"},
    {467, 4, "Q = Quit"},
    {476, 4, "F1= Full Help"},
};

} // namespace

uint8_t waitForKey() {
    // readKey itself waits until a key is there.
    uint8_t key = readKey();
    // Without this second read the scan code would arrive as the next key: that of the up arrow,
    // 72, would be typed into a prompt as "H".
    if (key == 0) readKey();
    return key;
}

// Returns with the prompt still on the screen; redrawing the map is left to the caller.
std::string promptFileName() {
    clearMapArea();
    drawFrames(3);
    setColour(15);
    outTextAt(6, 6, "Enter filename:      (Press ESC to abort)");
    constexpr int inputY = 16;
    std::string name;
    // Typing "AB.C" gives beforeDot 2 and afterDot 1.
    int beforeDot = 0, afterDot = -1;
    int x = 6;
    for (;;) {
        uint8_t key = readPromptKey(x, inputY);
        // The 0 of an extended key lies in no range, so it's ignored here as well.
        if (!accepted(fileNameKeys, key)) continue;
        if (key == escKey) return "ABORT";
        if (key == enterKey) return name;
        if (key == backspaceKey) {
            if (name.empty()) continue;
            name.pop_back();
            // Deleting the dot itself takes afterDot from 0 back to -1, which allows a dot again.
            // From "AB.C", two backspaces leave "AB" with beforeDot still 2.
            if (afterDot >= 0)
                --afterDot;
            else
                --beforeDot;
            eraseTypedCharacter(x, inputY);
            continue;
        }
        char c = static_cast<char>(key);
        if (!fitsFileName(name, c, beforeDot, afterDot)) continue;
        name += c;
        if (c == '.')
            afterDot = 0;
        else if (afterDot >= 0)
            ++afterDot;
        else
            ++beforeDot;
        drawTypedCharacter(x, inputY, c);
    }
}

void promptLevelName() {
    clearMapArea();
    drawFrames(3);
    setColour(15);
    outTextAt(6, 6, "Enter level name (16 characters max)");
    outTextAt(6, 21, "(Press ESC to abort)");
    constexpr int inputY = 36;
    std::string text;
    int x = 6;
    uint8_t key = 0;
    while (key != enterKey && key != escKey) {
        key = readPromptKey(x, inputY);
        // Enter and ESC skip the editing below and end the loop at its condition.
        if (!accepted(levelNameKeys, key) || key == enterKey || key == escKey) continue;
        if (key == backspaceKey) {
            if (text.empty()) continue;
            text.pop_back();
            eraseTypedCharacter(x, inputY);
        } else if (static_cast<int>(text.size()) < maxLevelName) {
            text += static_cast<char>(key);
            drawTypedCharacter(x, inputY, static_cast<char>(key));
        }
    }
    // ESC leaves the old name alone, while Enter on an empty line stores an empty name.
    if (key == enterKey && currentLevel >= 0 && currentLevel <= maxLevels)
        levels[currentLevel].name = text;
    // Runs after ESC too, since the prompt has covered the map either way.
    setFillStyle(1, 0);
    fillBar(0, 458, 179, 467);
    showLevelName();
    redrawMap();
}

void drawHelpSummary() {
    setFillStyle(1, 0);
    // The statistics use this same rectangle, so whatever was there has to be wiped first.
    fillBar(468, 386, 639, 479);
    for (const HelpLine& line : summaryLines) {
        int colour = line.colour;
        // Looked up at drawing time, so a change of clipboardFull shows only when the summary is
        // drawn again.
        if (colour == clipboardColour) colour = clipboardFull ? 14 : 0;
        setColour(colour);
        outTextAt(468, line.y, line.text);
    }
}

void showFullHelp() {
    clearMapArea();
    drawFrames(3);
    setColour(12);
    outTextAt(6, 6,
              std::string("         *******  TILVANE  VERSION  ") + programVersion + "  *******");
    for (const HelpLine& line : fullHelpLines) {
        setColour(line.colour);
        outTextAt(6, line.y, line.text);
    }
    waitForKey();
    clearMapArea();
    redrawMap();
}

// Reports 1 to 60 fill three columns of 20, downwards first; any other n is drawn at the top left
// corner.
void showHeapReport(uint16_t n) {
    drawFrames(12);
    if (n == 1 || n > 60) clearMapArea();
    setColour(15);
    int x = 6, y = 6;
    if (n >= 1 && n <= 60) {
        // The integer division picks the column and the remainder the row: n = 21 gives x = 156, y
        // = 6, and n = 60 gives x = 306, y = 291.
        x = (n - 1) / 20 * 150 + 6;
        y = (n - 1) % 20 * 15 + 6;
    }
    outTextAt(x, y, "Heap: " + std::to_string(heapBytesFree()));
    if (n >= 60 || n == 21) {
        setColour(15);
        outTextAt(136, 446, "(hit any key to continue)");
        waitForKey();
    }
}
