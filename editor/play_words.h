// The words of the game command: the text split as a shell splits words
// (blanks between words, single and double quotes, the backslash), though no
// shell ever runs it, and the play tokens replaced inside each word.

#pragma once

#include <string>
#include <vector>

// Splits `text` into `words`. Gives false when a quote is not closed.
// Nothing is expanded: no variables, no patterns, no tilde.
bool splitCommandWords(const std::string& text, std::vector<std::string>& words);

// What the tokens stand for in one run of the game.
struct PlayTokens {
    int level = 1; // 1-based
    int skill = 4; // 1 baby .. 4 hard
    std::string folder;
    std::string mapFile;
};

// "baby", "easy", "normal", "hard" for skill 1 to 4.
const char* skillName(int skill);

// The word with {level0}, {level}, {map}, {skill}, {skillnum}, {folder} and
// {mapfile} replaced, each wherever it stands; any other text, braces
// included, stays as it is, and a replacement is never looked at again.
std::string expandPlayTokens(const std::string& word, const PlayTokens& tokens);
