// The info subcommand: one line per level with its name, size, block lengths
// and the counts of the editor's statistics panel, each count at or past the
// panel's light-red threshold marked with "!" (and in light red on a
// terminal); or, with --json, one JSON object per level.

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "editor/statistics.h"
#include "game_folder.h"
#include "level_text.h"
#include "levelstore/level_store.h"
#include "platform/streams.h"

namespace {

// Prints level statistics as a table or as JSON lines. For each chosen level, runInfo expands the
// planes into the shared working planes, has countStatistics count what they hold, and passes the
// counts to textLine or jsonLine. Both formatters walk the counts by index alongside countNames
// and ask limitReached which ones to mark. A level that cannot be expanded is reported and
// skipped, and the run then ends with a problem status after the remaining levels are printed.
const char* const command = "info";

const char* const helpLines[] = {
    "Usage: tilvane-maps info [LEVEL...] [--json]",
    "",
    "One line per level of the map set in the current folder (or of the levels",
    "named, 1 to 21): number, name, width x height, the byte lengths of its three",
    "plane blocks, and the counts of the editor's statistics panel in its order:",
    "static objects, total guards, doors, Level 1, 3 and 4 guards, super guards,",
    "secret doors, treasure and one-ups. A count at or past the panel's light-red",
    "threshold (400 static objects, 150 guards, 65 doors) has a \"!\" after it.",
    "",
    "  --json      one JSON object per level and line instead: level, name (up to",
    "              its first zero byte, in UTF-8), width, height, planeLengths, the",
    "              nine counts by name, and limitsReached (the names of the counts",
    "              marked)",
    "  -h, --help  this text",
    "",
    "Exit status: 0, or 1 when a level cannot be read (its header or a block lies",
    "past the end of the map file), 2 on bad usage.",
};

const Option options[] = {{"json", 0, false}};
// Indexes both options and arguments.given, so its order must follow the table above.
enum { jsonOption };

// The nine counts in the panel's order: their column title and JSON name.
struct CountName {
    const char* title;
    const char* json;
};
// Entry i names counts[i] as countStatistics fills it; reordering this table alone would put
// counts under the wrong titles.
const CountName countNames[statisticsLineCount] = {
    {"static", "staticObjects"}, {"guards", "totalGuards"}, {"doors", "doors"},
    {"lvl1", "level1Guards"},    {"lvl3", "level3Guards"},  {"lvl4", "level4Guards"},
    {"super", "superGuards"},    {"secret", "secretDoors"}, {"$$$", "treasure"},
};

constexpr int nameWidth = 16;
const char* const lightRed = "\033[91m";
const char* const plain = "\033[0m";

// A limit of zero or less means the count has none and is not marked. Reaching the limit is
// enough: with a limit of 65, 65 doors are marked and 64 are not.
bool limitReached(int line, int count) {
    const int limit = statisticsLimit(line);
    return limit > 0 && count >= limit;
}

// Pads by characters, not bytes, because names are UTF-8: a five-character name with one two-byte
// letter is six bytes long but still needs 11 spaces to fill 16. Text that is too long is returned
// uncut.
std::string padded(const std::string& text, size_t width) {
    const size_t length = characterCount(text);
    return length >= width ? text : text + std::string(width - length, ' ');
}

// A line without the spaces a count's empty mark leaves at its end.
std::string ended(std::string line) {
    // For a line of nothing but spaces the search gives npos, and adding 1 wraps to 0, so the
    // whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
}

std::string headerLine() {
    char text[256];
    std::snprintf(text, sizeof text, "%5s %-*s %-11s %7s %7s %7s", "level", nameWidth, "name",
                  "size", "plane0", "plane1", "plane2");
    std::string line = text;
    for (const CountName& name : countNames) {
        // The trailing space stands over the column where textLine puts "!" or a space, which
        // keeps titles and counts aligned.
        std::snprintf(text, sizeof text, " %6s ", name.title);
        line += text;
    }
    return ended(line);
}

std::string textLine(int level, const int counts[], bool colour) {
    const LevelRecord& record = levels[level];
    char text[128];
    std::snprintf(text, sizeof text, "%5d ", level);
    // The name goes through padded rather than printf's width, which would count bytes.
    std::string line = text + padded(levelNameText(level), nameWidth);
    std::snprintf(text, sizeof text, " %-11s %7u %7u %7u",
                  (std::to_string(record.width) + "x" + std::to_string(record.height)).c_str(),
                  record.planes[0].length, record.planes[1].length, record.planes[2].length);
    line += text;
    for (int i = 0; i < statisticsLineCount; ++i) {
        const bool marked = limitReached(i, counts[i]);
        std::snprintf(text, sizeof text, " %6d", counts[i]);
        // The colour codes go around the finished six-wide number, so they add no visible width
        // and cannot upset its alignment.
        line += marked && colour ? std::string(lightRed) + text + "!" + plain
                                 : std::string(text) + (marked ? "!" : " ");
    }
    return ended(line);
}

std::string jsonLine(int level, const int counts[]) {
    const LevelRecord& record = levels[level];
    std::string line =
        "{\"level\":" + std::to_string(level) + ",\"name\":" + jsonString(levelNameText(level)) +
        ",\"width\":" + std::to_string(record.width) +
        ",\"height\":" + std::to_string(record.height) + ",\"planeLengths\":[" +
        std::to_string(record.planes[0].length) + "," + std::to_string(record.planes[1].length) +
        "," + std::to_string(record.planes[2].length) + "]";
    // Collects the quoted names while the counts are written, for the array that closes the
    // object. With 150 guards and 65 doors it becomes "totalGuards","doors"; with nothing marked
    // the array is empty.
    std::string reached;
    for (int i = 0; i < statisticsLineCount; ++i) {
        line += ",\"" + std::string(countNames[i].json) + "\":" + std::to_string(counts[i]);
        if (limitReached(i, counts[i]))
            reached += (reached.empty() ? "\"" : ",\"") + std::string(countNames[i].json) + "\"";
    }
    return line + ",\"limitsReached\":[" + reached + "]}\n";
}

} // namespace

int runInfo(int argc, char** argv, int first) {
    Arguments arguments;
    std::string error;
    if (!parseArguments(argc, argv, first, options, 1, arguments, error))
        return badUsage(command, error);
    if (arguments.help) return printHelp(helpLines, static_cast<int>(std::size(helpLines)));
    const bool json = arguments.given[jsonOption];

    if (!openGameFolder(GameFolderUse::readOnly)) return exitProblem;
    std::vector<int> chosen;
    // Level words are checked only once the set is open, so an unreadable set ends with status 1
    // even if a level word is also wrong.
    if (!chosenLevels(arguments.positionals, chosen, error)) return badUsage(command, error);

    // JSON stays free of colour codes and of the header line, so every line written to the output
    // is one object.
    const bool colour = !json && outputIsTerminal();
    if (!json) writeOut(headerLine());
    int status = exitSuccess;
    for (int level : chosen) {
        if (!expandLevel(level)) {
            complain(command, "level " + std::to_string(level) + ": " + unreadParts(level));
            status = exitProblem;
            continue;
        }
        int counts[statisticsLineCount];
        // Takes no level: it counts whatever the working planes hold, so the expandLevel call for
        // this level must come just before it.
        countStatistics(counts);
        writeOut(json ? jsonLine(level, counts) : textLine(level, counts, colour));
    }
    return status;
}
