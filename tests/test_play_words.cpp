// The game command's words: split as a shell splits words, with no shell and
// nothing expanded, and the play tokens replaced inside each word.

#include <gtest/gtest.h>

#include "editor/play_words.h"

namespace {

// One command text and the words it has to give. An empty list means no word at all, while '' and
// "" each have to give an empty word.
struct SplitCase {
    const char* text;
    std::vector<std::string> words;
};

TEST(PlayWords, SplitAsAShellSplitsQuotedWords) {
    // Inside double quotes a backslash is dropped before a double quote, a backslash or a dollar
    // sign and kept before n; inside single quotes it stays as it is.
    const SplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"game --tedlevel {level0} --{skill}", {"game", "--tedlevel", "{level0}", "--{skill}"}},
        {"  two\t\tblanks  ", {"two", "blanks"}},
        {"'/opt/my game/run' x", {"/opt/my game/run", "x"}},
        {"\"a b\" c", {"a b", "c"}},
        {"pre'quoted part'post", {"prequoted partpost"}},
        {"'' \"\"", {"", ""}},
        {"a\\ b", {"a b"}},
        {"\"say \\\"hi\\\" \\\\ \\$HOME \\n\"", {"say \"hi\" \\ $HOME \\n"}},
        {"'single \\ keeps \" all'", {"single \\ keeps \" all"}},
        // Nothing a shell would expand is expanded.
        {"$HOME ~ *.sod `date` $(id) a;b a|b a>b",
         {"$HOME", "~", "*.sod", "`date`", "$(id)", "a;b", "a|b", "a>b"}},
        {"end\\", {"end\\"}},
        {"joined\\\nline", {"joinedline"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The list starts with a stale word, so a splitter that only appended would fail each
        // case, even the blank texts.
        std::vector<std::string> words{"left over"};
        EXPECT_TRUE(splitCommandWords(c.text, words));
        EXPECT_EQ(words, c.words);
    }
}

// In the third text the backslash makes the second quote a plain character, so the first one is
// still open at the end. What the list holds after a refusal is not checked.
TEST(PlayWords, AQuoteLeftOpenIsRefused) {
    for (const char* text : {"game 'open", "game \"open", "game \"escaped \\\"", "'"}) {
        SCOPED_TRACE(text);
        std::vector<std::string> words;
        EXPECT_FALSE(splitCommandWords(text, words));
    }
}

TEST(PlayWords, TokensAreReplacedInsideWordsAndNothingElse) {
    // Level 5 with skill 2 gives 4 for {level0}, MAP05 for {map} and easy for {skill}. The
    // folder's own braces have to come through unchanged.
    const PlayTokens level5{5, 2, "/tmp/play {x}", "/tmp/play {x}/gamemaps.sod"};
    const struct {
        const char* word;
        std::string expanded;
    } cases[] = {
        {"{level0}", "4"},
        {"{level}", "5"},
        {"{map}", "MAP05"},
        {"--{skill}", "--easy"},
        {"{skillnum}", "2"},
        {"{folder}", "/tmp/play {x}"},
        {"--file={mapfile}", "--file=/tmp/play {x}/gamemaps.sod"},
        {"{level}{level0}{map}", "54MAP05"},
        // Unknown tokens, cut ones and other braces stay; a value is not
        // looked at again.
        {"{levels} {Level} {level {}", "{levels} {Level} {level {}"},
        {"{{level}}", "{5}"},
        {"$HOME", "$HOME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(expandPlayTokens(c.word, level5), c.expanded);
    }
    // A level of two digits gets no padding: MAP21, and 21 - 1 = 20 for {level0}.
    const PlayTokens level21{21, 4, "f", "m"};
    EXPECT_EQ(expandPlayTokens("{map} {level0} {skill}", level21), "MAP21 20 hard");
}

TEST(PlayWords, SkillNames) {
    const char* names[] = {"baby", "easy", "normal", "hard"};
    // Skills count from 1 and the array from 0, hence skill - 1.
    for (int skill = 1; skill <= 4; ++skill) EXPECT_STREQ(skillName(skill), names[skill - 1]);
}

} // namespace
