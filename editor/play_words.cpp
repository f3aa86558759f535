// Splitting the game command into words and replacing the play tokens.

#include "editor/play_words.h"

#include <cstdio>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters a backslash keeps its meaning before inside double quotes.
bool escapesInDoubleQuotes(char c) {
    return c == '"' || c == '\\' || c == '$' || c == '`' || c == '\n';
}

std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

} // namespace

// Walks the text once, gathering characters in word until a blank outside quotes ends it. Quoted
// and bare pieces that touch join up: a'b c'd gives the one word ab cd. On false, words may
// already hold the words before the unclosed quote, so a caller must drop them.
bool splitCommandWords(const std::string& text, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isBlank(c)) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quotes are read, so that '' or "" alone still yields an empty word.
        inWord = true;
        if (c == '\'') {
            const size_t close = text.find('\'', i + 1);
            if (close == std::string::npos) return false;
            word += text.substr(i + 1, close - i - 1);
            // Leaves i on the closing quote; the loop's own step moves past it.
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) return false;
                if (text[i] == '"') break;
                // Before any other character the backslash stays in the word: "a\b" keeps all
                // three characters.
                if (text[i] == '\\' && i + 1 < text.size() && escapesInDoubleQuotes(text[i + 1])) {
                    ++i;
                    if (text[i] == '\n') continue; // a line joined
                }
                word += text[i];
            }
        } else if (c == '\\') {
            if (i + 1 >= text.size())
                word += c; // a backslash at the very end stands for itself
            else if (text[++i] != '\n')
                word += text[i];
            else if (word.empty())
                inWord = false; // a line joined where no word had begun
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return true;
}

const char* skillName(int skill) {
    static const char* const names[] = {"baby", "easy", "normal", "hard"};
    // A skill outside 1 to 4 reads as hard instead of indexing past the names.
    return skill >= 1 && skill <= 4 ? names[skill - 1] : "hard";
}

// Runs on words already split, so a folder path with blanks stays within one word. For level 5,
// {level0} gives 4 and {map} gives MAP05.
std::string expandPlayTokens(const std::string& word, const PlayTokens& tokens) {
    const struct {
        const char* token;
        std::string value;
    } replacements[] = {
        {"{level0}", std::to_string(tokens.level - 1)},
        {"{level}", std::to_string(tokens.level)},
        {"{map}", "MAP" + twoDigits(tokens.level)},
        {"{skill}", skillName(tokens.skill)},
        {"{skillnum}", std::to_string(tokens.skill)},
        {"{folder}", tokens.folder},
        {"{mapfile}", tokens.mapFile},
    };
    std::string result;
    size_t i = 0;
    while (i < word.size()) {
        bool replaced = false;
        // Inserted values are not scanned again, so braces in a folder's path stay as they are.
        for (const auto& r : replacements) {
            const std::string_view token(r.token);
            if (word.compare(i, token.size(), token) == 0) {
                result += r.value;
                i += token.size();
                replaced = true;
                break;
            }
        }
        // Text that starts no known token is copied one character at a time, an unknown {name}
        // included.
        if (!replaced) result += word[i++];
    }
    return result;
}
