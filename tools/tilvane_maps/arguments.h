// The command line of tilvane-maps: subcommands, each with its own options,
// which may stand before, between or after the positional arguments, as
// "--name VALUE", "--name=VALUE", "-x VALUE" or "-xVALUE"; "--" ends the
// options; -h and --help are every subcommand's. The exit codes and the way
// messages are written are the same for every subcommand.

#pragma once

#include <string>
#include <vector>

constexpr int exitSuccess = 0;
constexpr int exitProblem = 1; // a problem was found, or the work could not be done
constexpr int exitUsage = 2;

extern const char* const toolName; // "tilvane-maps"

struct Option {
    const char* name; // without the dashes: "output"
    char letter;      // 0 for none
    bool takesValue;
};

constexpr int maxOptions = 8;

struct Arguments {
    std::vector<std::string> positionals;
    bool help = false;
    bool given[maxOptions] = {};
    std::string values[maxOptions]; // in the order of the options' table
};

// Parses argv[first..argc-1] against `options` (at most maxOptions); gives
// false with `error` set on bad usage.
bool parseArguments(int argc, char** argv, int first, const Option* options, int optionCount,
                    Arguments& arguments, std::string& error);

// "tilvane-maps COMMAND: TEXT" on standard error.
void complain(const char* command, const std::string& text);
// The complaint, a pointer to --help, and the exit code of bad usage.
int badUsage(const char* command, const std::string& text);
// Writes the lines on standard output and gives the exit code of success.
int printHelp(const char* const* lines, int count);

// A level number of the set (1..levelCount), or 0 when `text` is none.
int parseLevelNumber(const std::string& text);
// The levels `words` name, or every level when there are none; false, with
// `error` saying which word names no level, when one names none.
bool chosenLevels(const std::vector<std::string>& words, std::vector<int>& chosen,
                  std::string& error);
// A whole number from `low` to `high`, or `low - 1` when `text` is none.
int parseNumberIn(const std::string& text, int low, int high);
