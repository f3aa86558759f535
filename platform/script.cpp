// The headless input script: its events parsed up front, then handed out as
// the program polls the mouse and reads keys.

#include "platform/script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/input.h"
#include "platform/input_state.h"
#include "platform/process.h"
#include "platform/screenshot.h"

namespace {

// Turns the text of an input script into a list of events and plays them back in place of a real
// mouse and keyboard. parseScript fills the list, and position marks the next event not yet used
// up. Mouse polls, key reads and wait steps move position on, while settle applies at once the
// lines that need no poll or read. The pointer, the modifiers and a half-delivered extended key
// are kept between calls. Since the list can grow during playback, a reference to an event must
// not be used after settle. Running out of events in a poll or a wait ends the program.
enum class Kind { key, mouse, mods, idle, shot, close, wheel };

// One step of the script. The kind decides which of the other fields mean anything; the rest keep
// their defaults.
struct Event {
    Kind kind;
    uint8_t code = 0;      // key: character code, or the scan code when extended
    bool extended = false; // key: comes as 0 and then the scan code
    MouseState mouse{};    // mouse
    uint8_t mods = 0;      // mods
    long count = 0;        // idle; wheel: steps, positive away from the user
    std::string file;      // shot
};

struct NamedKey {
    const char* name;
    uint8_t code;
    bool extended;
};
const NamedKey namedKeys[] = {
    {"Enter", 13, false}, {"Esc", 27, false}, {"Backspace", 8, false}, {"Space", 32, false},
    {"Tab", 9, false},    {"Up", 72, true},   {"Down", 80, true},      {"Left", 75, true},
    {"Right", 77, true},  {"PgUp", 73, true}, {"PgDn", 81, true},      {"Home", 71, true},
    {"End", 79, true},    {"Ins", 82, true},  {"Del", 83, true},       {"F1", 59, true},
    {"F2", 60, true},     {"F3", 61, true},   {"F4", 62, true},        {"F5", 63, true},
    {"F6", 64, true},     {"F7", 65, true},   {"F8", 66, true},        {"F9", 67, true},
    {"F10", 68, true},
};

// The position in this table is the key index passed to modifiedFunctionKeyCode, so the order must
// stay F1 to F10.
const char* const functionKeyNames[10] = {"F1", "F2", "F3", "F4", "F5",
                                          "F6", "F7", "F8", "F9", "F10"};
struct ModifiedFunctionKeys {
    const char* prefix;
    bool shift, ctrl, alt;
};
// One modifier per key: "Shift+Ctrl+F1" matches "Shift+", but the remaining "Ctrl+F1" is no
// function key name, so the word is refused.
const ModifiedFunctionKeys modifiedFunctionKeys[] = {
    {"Shift+", true, false, false}, {"Ctrl+", false, true, false}, {"Alt+", false, false, true}};

// PC scan codes of the letters A..Z, for Alt+<letter>.
const uint8_t letterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct ModifierName {
    const char* name;
    uint8_t bit;
};
const ModifierName modifierNames[] = {
    {"lshift", leftShiftBit}, {"rshift", rightShiftBit}, {"ctrl", ctrlBit}, {"alt", altBit}};

// True only after a whole script has been parsed without an error.
bool active = false;
std::vector<Event> events;
// Index of the next event to use; equal to events.size() once the script has run out.
size_t position = 0;
MouseState mouse{0, 0, 0};
uint8_t modifiers = 0;
// Polls left of the idle line at position, or -1 when that line has not been started.
long idleLeft = -1;
// Scan code still owed after the 0 of an extended key, or -1 when none is. The next read must give
// it before any other key.
int pendingScan = -1;
long pollsWithoutProgress = 0;

std::string lineError(int lineNumber, const std::string& line, const char* what) {
    return "Input script line " + std::to_string(lineNumber) + ": " + what + ": " + line;
}

// Tries the forms in turn: a single character stands for itself, then the named keys, then the
// modified ones. Names are compared exactly, so "enter" is unknown. The event is filled in as far
// as a form matches, and false means the word is no key.
bool parseKey(const std::string& word, Event& event) {
    event.kind = Kind::key;
    if (word.size() == 1) {
        event.code = static_cast<uint8_t>(word[0]);
        return true;
    }
    for (const NamedKey& key : namedKeys) {
        if (word == key.name) {
            event.code = key.code;
            event.extended = key.extended;
            return true;
        }
    }
    // An F-key or Tab with one modifier: Shift+F9, Ctrl+F1, Alt+F10, Shift+Tab.
    if (word == "Shift+Tab") {
        event.code = scanCode::shiftTab;
        event.extended = true;
        return true;
    }
    for (const ModifiedFunctionKeys& prefix : modifiedFunctionKeys) {
        const std::string_view name(prefix.prefix);
        // At least two characters must follow the prefix, as in "F1". That leaves "Ctrl+F" and
        // "Alt+F" to the letter forms further down.
        if (word.size() <= name.size() + 1 || word.compare(0, name.size(), name) != 0) continue;
        const std::string_view rest = std::string_view(word).substr(name.size());
        for (int index = 0; index < 10; ++index)
            if (rest == functionKeyNames[index]) {
                event.code = modifiedFunctionKeyCode(index, prefix.shift, prefix.ctrl, prefix.alt);
                event.extended = true;
                return true;
            }
    }
    // ASCII letters only, whatever the locale says a letter is: the scan code
    // table has 26 entries.
    char letter = word.size() == 5 ? word[4] : 0;
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (word.size() == 5 && word.compare(0, 4, "Alt+") == 0 && letter >= 'A' && letter <= 'Z') {
        // Alt+b is raised to 'B', index 1, and gives scan code 48.
        event.code = letterScanCodes[letter - 'A'];
        event.extended = true;
        return true;
    }
    // Ctrl with a letter is the control character: Ctrl+A 1 .. Ctrl+Z 26.
    if (word.size() == 6 && word.compare(0, 5, "Ctrl+") == 0 &&
        std::isalpha((unsigned char)word[5])) {
        event.code = static_cast<uint8_t>(std::toupper((unsigned char)word[5]) - 'A' + 1);
        return true;
    }
    return false;
}

// Reads names joined by '+' into one set of bits: "lshift+ctrl" gives leftShiftBit | ctrlBit. An
// unknown or empty name between two signs refuses the whole word, and bits may then be partly
// filled.
bool parseMods(const std::string& word, uint8_t& bits) {
    bits = 0;
    if (word == "none") return true;
    std::stringstream parts(word);
    std::string part;
    while (std::getline(parts, part, '+')) {
        bool known = false;
        for (const ModifierName& m : modifierNames)
            if (part == m.name) {
                bits |= m.bit;
                known = true;
            }
        if (!known) return false;
    }
    return true;
}

bool parseNumber(const std::string& word, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    // The whole word must be digits strtol accepts, so "12x" fails at the 'x'. A number too large
    // for a long comes back as the largest or smallest long and fails the range test, given the
    // limits used here.
    return !word.empty() && *end == 0 && value >= low && value <= high;
}

// Adds the line's events; gives the message naming the line when it is no
// event, else an empty text.
std::string parseLine(int lineNumber, const std::string& line) {
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') return {};
    std::string body = line.substr(start);
    while (!body.empty() && (body.back() == '\r')) body.pop_back();
    size_t space = body.find(' ');
    std::string verb = body.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : body.substr(space + 1);
    std::istringstream words(rest);
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);

    Event event{};
    if (verb == "key") {
        if (args.size() != 1 || !parseKey(args[0], event))
            return lineError(lineNumber, line, "unknown key");
        events.push_back(event);
    } else if (verb == "text") {
        // Uses the raw rest of the line, not the split words, so that spaces are typed too: "text
        // a b" queues three keys, 'a', the space and 'b'.
        for (char c : rest) {
            Event key{};
            key.kind = Kind::key;
            key.code = static_cast<uint8_t>(c);
            events.push_back(key);
        }
    } else if (verb == "mouse") {
        // Buttons left out count as 0, so a mouse line with just X and Y also releases whatever
        // was held.
        long x, y, buttons = 0;
        if (args.size() < 2 || args.size() > 3 || !parseNumber(args[0], 0, 639, x) ||
            !parseNumber(args[1], 0, 479, y) ||
            (args.size() == 3 && !parseNumber(args[2], 0, 7, buttons)))
            return lineError(lineNumber, line, "expected mouse X Y [BUTTONS]");
        event.kind = Kind::mouse;
        event.mouse = {static_cast<uint16_t>(buttons), static_cast<int16_t>(x),
                       static_cast<int16_t>(y)};
        events.push_back(event);
    } else if (verb == "mods") {
        event.kind = Kind::mods;
        if (args.size() != 1 || !parseMods(args[0], event.mods))
            return lineError(lineNumber, line, "expected mods none or lshift+rshift+ctrl+alt");
        events.push_back(event);
    } else if (verb == "idle") {
        event.kind = Kind::idle;
        if (args.size() != 1 || !parseNumber(args[0], 0, 100000000, event.count))
            return lineError(lineNumber, line, "expected idle N");
        // A count of 0 is accepted but adds no event; the idle case of scriptMouseStatus would
        // otherwise still spend one poll on it.
        if (event.count > 0) events.push_back(event);
    } else if (verb == "wheel") {
        event.kind = Kind::wheel;
        if (args.size() != 1 || !parseNumber(args[0], -100, 100, event.count) || event.count == 0)
            return lineError(lineNumber, line, "expected wheel N (-100 to 100, not 0)");
        events.push_back(event);
    } else if (verb == "close") {
        if (!args.empty()) return lineError(lineNumber, line, "expected close alone");
        event.kind = Kind::close;
        events.push_back(event);
    } else if (verb == "shot") {
        event.kind = Kind::shot;
        if (args.size() != 1) return lineError(lineNumber, line, "expected shot FILE");
        event.file = args[0];
        events.push_back(event);
    } else {
        return lineError(lineNumber, line, "unknown event");
    }
    return {};
}

// A script with a line that is no event is not used at all.
std::string parseScript(std::istream& in) {
    // All playback state goes back to its start before parsing, so a second script inherits no
    // pointer, modifiers or pending scan code from the first. After an error the list is emptied
    // and active stays false.
    events.clear();
    position = 0;
    mouse = {0, 0, 0};
    modifiers = 0;
    idleLeft = -1;
    pendingScan = -1;
    pollsWithoutProgress = 0;
    active = false;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        std::string error = parseLine(++lineNumber, line);
        if (!error.empty()) {
            events.clear();
            return error;
        }
    }
    active = true;
    return {};
}

[[noreturn]] void scriptEnded(const char* why) {
    writeLine(why);
    endProgram(scriptEndedExitCode);
}

// Each way of using up an event goes through here, because the idle count and the stall count
// belong to the event at position and must start afresh for the next.
void advance() {
    ++position;
    idleLeft = -1;
    pollsWithoutProgress = 0;
}

// A wheel line becomes the keys its steps give where the mouse is, each
// waiting to be read as a key line does; where the wheel gives none, nothing.
void turnWheelHere() {
    const long steps = events[position].count;
    // Looked up when playback reaches the line, not while parsing, since the key depends on where
    // the earlier mouse lines have put the pointer.
    const uint8_t scan = wheelKeyAt(mouse.x, mouse.y, steps > 0);
    if (scan == 0) {
        advance();
        return;
    }
    Event key{};
    key.kind = Kind::key;
    key.code = scan;
    key.extended = true;
    // The wheel event itself becomes one key and the insertion adds the others before it: 3 or -3
    // steps replace one event and insert two, three keys in all. position is unchanged and now
    // stands on the first of them.
    events[position] = key;
    events.insert(events.begin() + static_cast<long>(position), steps < 0 ? -steps - 1 : steps - 1,
                  key);
}

// Lines that take effect as soon as the script reaches them.
void settle() {
    // Loops because such lines may follow one another. A wheel line that turned into keys is seen
    // as a key on the next round and stops the loop.
    while (position < events.size()) {
        const Kind kind = events[position].kind;
        if (kind == Kind::mods) {
            modifiers = events[position].mods;
            advance();
        } else if (kind == Kind::close) {
            requestWindowClose();
            advance();
        } else if (kind == Kind::wheel) {
            turnWheelHere();
        } else {
            break;
        }
    }
}

void takeShot(const Event& event) {
    // A picture that cannot be written is reported, but the script goes on.
    if (!writeScreenPng(event.file.c_str())) writeLine("Cannot write screenshot " + event.file);
}

} // namespace

void loadInputScript() {
    // Without the variable, or with an empty one, no script is loaded and active stays false. A
    // file that cannot be read or parsed ends the program instead of running without its input.
    const char* path = std::getenv("TILVANE_INPUT");
    if (!path || !*path) return;
    std::ifstream in(path);
    std::string error =
        in ? parseScript(in) : std::string("Input script ") + path + ": cannot be read";
    if (!error.empty()) {
        writeLine(error);
        endProgram(scriptErrorExitCode);
    }
}

std::string useInputScript(std::string_view text) {
    std::istringstream in{std::string(text)};
    return parseScript(in);
}

bool scriptActive() {
    return active;
}

// One mouse poll. It takes the shots that are due, then lets the next event act: a mouse line is
// used up by one poll, an idle line by as many as it counts, and a key stays where it is. The
// state returned is the last one set, so idle polls repeat it.
MouseState scriptMouseStatus() {
    settle();
    while (position < events.size() && events[position].kind == Kind::shot) {
        takeShot(events[position]);
        advance();
        settle();
    }
    if (position >= events.size()) scriptEnded("input script ended");
    const Event& event = events[position];
    switch (event.kind) {
    case Kind::mouse:
        mouse = event.mouse;
        advance();
        // Settled after the new position is stored, so a wheel line that follows turns at that
        // place.
        settle();
        break;
    case Kind::idle:
        if (idleLeft < 0) idleLeft = event.count;
        // For idle 3 the count goes 3 to 2, 1 and 0 over three polls, and the third moves on to
        // the next event.
        if (--idleLeft <= 0) advance();
        break;
    default:
        // A key waits to be read: the program keeps polling the mouse while it
        // holds a button, say, and the key is never read.
        if (++pollsWithoutProgress > 10000000) scriptEnded("input script stalled");
        break;
    }
    return mouse;
}

// Never takes a shot or uses up a mouse or idle line: a key behind one of these is not reported
// until a poll or a wait step has passed it.
bool scriptKeyPressed() {
    if (pendingScan >= 0) return true;
    settle();
    return position < events.size() && events[position].kind == Kind::key;
}

// An extended key takes two calls: for Up the first gives 0 and the second 72. When no key is
// next, the lines before it are used up by wait steps, and the program ends there if the script
// has no further key.
uint8_t scriptReadKey() {
    if (pendingScan >= 0) {
        uint8_t scan = static_cast<uint8_t>(pendingScan);
        pendingScan = -1;
        return scan;
    }
    while (!scriptKeyPressed()) scriptWaitStep();
    // Copied, because settle may insert wheel keys and move the events in memory.
    Event key = events[position];
    advance();
    settle();
    if (key.extended) {
        pendingScan = key.code;
        return 0;
    }
    return key.code;
}

// Settles first, so that a mods line already reached counts even if no poll or key read came in
// between.
uint8_t scriptShiftState() {
    settle();
    return modifiers;
}

// Uses up one event for a caller that waits without polling the mouse. An idle line goes in a
// single step whatever its count, and a mouse line sets the pointer and buttons. A waiting key is
// left for scriptReadKey.
void scriptWaitStep() {
    settle();
    if (position >= events.size()) scriptEnded("input script ended");
    const Event& event = events[position];
    if (event.kind == Kind::key) return;
    if (event.kind == Kind::mouse)
        mouse = event.mouse;
    else if (event.kind == Kind::shot)
        takeShot(event);
    advance();
    settle();
}

// Gives the buttons as last played, without moving the script on.
uint16_t scriptButtonsHeld() {
    return mouse.buttons;
}

MouseState scriptPointer() {
    return mouse;
}
