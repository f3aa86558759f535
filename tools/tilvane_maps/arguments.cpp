// Parsing the command line of a subcommand, and the shared ways to complain.

#include "arguments.h"

#include "levelstore/level_store.h"
#include "platform/streams.h"

// Turns a subcommand's words into an Arguments record and gives the subcommands one way to word
// complaints, help and numbers. parseArguments looks each option up in the caller's table and
// stores the result at the option's position there, so given and values are read with the same
// positions. It only sets an error text and prints nothing; badUsage goes through complain to
// write such a text and gives the exit code. chosenLevels turns leftover positionals into level
// numbers by way of parseLevelNumber and parseNumberIn.
const char* const toolName = "tilvane-maps";

namespace {

const Option* findLong(const std::string& name, const Option* options, int count) {
    for (int i = 0; i < count; ++i)
        if (name == options[i].name) return &options[i];
    return nullptr;
}

const Option* findLetter(char letter, const Option* options, int count) {
    for (int i = 0; i < count; ++i)
        if (options[i].letter != 0 && options[i].letter == letter) return &options[i];
    return nullptr;
}

} // namespace

// Adds to `arguments` without clearing it, so a fresh one is needed for each command line. On
// false it may be partly filled. An option given twice keeps its last value.
bool parseArguments(int argc, char** argv, int first, const Option* options, int optionCount,
                    Arguments& arguments, std::string& error) {
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        // A lone "-" is shorter than two characters and so counts as a positional.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            arguments.positionals.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "-h" || word == "--help") {
            arguments.help = true;
            continue;
        }
        const Option* option;
        std::string value;
        bool valueGiven = false;
        if (word[1] == '-') {
            const size_t equals = word.find('=');
            // For "--output=a.bmp" the equals sign is at 8, so six characters from 2 give
            // "output". Without one, npos as the length takes the whole rest.
            const std::string name =
                word.substr(2, equals == std::string::npos ? equals : equals - 2);
            option = findLong(name, options, optionCount);
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
                valueGiven = true;
            }
            if (!option) {
                error = "unknown option --" + name;
                return false;
            }
            if (valueGiven && !option->takesValue) {
                error = "--" + name + " takes no value";
                return false;
            }
        } else {
            option = findLetter(word[1], options, optionCount);
            if (!option) {
                error = "unknown option " + word.substr(0, 2);
                return false;
            }
            if (word.size() > 2) {
                if (!option->takesValue) {
                    error = "-" + std::string(1, word[1]) + " takes no value";
                    return false;
                }
                value = word.substr(2);
                valueGiven = true;
            }
        }
        if (option->takesValue && !valueGiven) {
            if (i + 1 >= argc) {
                error = "--" + std::string(option->name) + " needs a value";
                return false;
            }
            // The next word is taken whatever it looks like, even "--" or "--help"; advancing i
            // keeps it from being read again as an option.
            value = argv[++i];
        }
        // Both finders return a pointer into `options`, so the difference is the option's place in
        // the table.
        const int index = static_cast<int>(option - options);
        arguments.given[index] = true;
        arguments.values[index] = value;
    }
    return true;
}

void complain(const char* command, const std::string& text) {
    writeError(std::string(toolName) + " " + command + ": " + text + "\n");
}

int badUsage(const char* command, const std::string& text) {
    complain(command, text);
    writeError(std::string("Try '") + toolName + " " + command + " --help'.\n");
    return exitUsage;
}

int printHelp(const char* const* lines, int count) {
    for (int i = 0; i < count; ++i) {
        writeOut(lines[i]);
        writeOut("\n");
    }
    return exitSuccess;
}

int parseNumberIn(const std::string& text, int low, int high) {
    // Six digits make at most 999999, which cannot overflow the int below. Leading zeros count
    // towards the six.
    if (text.empty() || text.size() > 6) return low - 1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return low - 1;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high ? value : low - 1;
}

int parseLevelNumber(const std::string& text) {
    return parseNumberIn(text, 1, levelCount);
}

bool chosenLevels(const std::vector<std::string>& words, std::vector<int>& chosen,
                  std::string& error) {
    chosen.clear();
    for (const std::string& word : words) {
        const int level = parseLevelNumber(word);
        // With 1 as the lowest level, parseNumberIn's "none" is 0.
        if (level == 0) {
            error = "no level " + word + ": the levels are 1 to " + std::to_string(levelCount);
            return false;
        }
        // Order and repeats are kept: "3 1 3" gives three entries.
        chosen.push_back(level);
    }
    if (chosen.empty())
        for (int level = 1; level <= levelCount; ++level) chosen.push_back(level);
    return true;
}
