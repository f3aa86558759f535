// The check view's count on the status line: singular and plural, "No
// problems" with and without notes, and the hint shortened where the whole
// would not fit the line's 32 characters.

#include <gtest/gtest.h>

#include "editor/check_view.h"

namespace {

TEST(CheckView, TheCountFitsTheStatusLine) {
    struct Count {
        int problems, notes;
        const char* text;
    };
    const Count counts[] = {
        {0, 0, "No problems"},
        {1, 0, "1 problem: Tab for next"},
        {2, 0, "2 problems: Tab for next"},
        {3, 1, "3 problems, 1 note: Tab for next"},
        {3, 2, "3 problems, 2 notes: Tab"},
        {0, 1, "No problems, 1 note: Tab"},
        {4096, 4096, "4096 problems, 4096 notes: Tab"},
    };
    for (const Count& c : counts) EXPECT_EQ(checkCountText(c.problems, c.notes), c.text);
}

} // namespace
