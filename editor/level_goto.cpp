// The question of the go-to-level command on the status line. The level
// change itself is the command loop's, the same as for the Up and Down keys.

#include "editor/level_goto.h"

#include <string>

#include "editor/prompts.h"
#include "editor/status_line.h"
#include "levelstore/level_store.h"

namespace {

constexpr uint8_t backspaceKey = 8, enterKey = 13, escKey = 27;
constexpr size_t maxDigits = 2;

} // namespace

int askLevelNumber() {
    const std::string count = std::to_string(levelCount);
    const std::string question = "Go to level (1-" + count + "): ";
    std::string digits, answer;
    for (;;) {
        showStatusMessage(question + digits, answer);
        // An extended key gives 0 and changes nothing; clicks meanwhile are dropped.
        uint8_t key = waitForKey();
        if (key == escKey) break;
        if (key == enterKey) {
            int level = digits.empty() ? 0 : std::stoi(digits);
            if (level >= 1 && level <= levelCount) {
                clearStatusLine();
                return level;
            }
            answer = "Levels are 1 to " + count;
            digits.clear();
        } else if (key == backspaceKey) {
            if (!digits.empty()) digits.pop_back();
        } else if (key >= '0' && key <= '9' && digits.size() < maxDigits) {
            digits += static_cast<char>(key);
        }
    }
    clearStatusLine();
    return 0;
}
