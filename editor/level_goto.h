// Go to a level (G): the status line asks "Go to level (1-21): " (the set's
// level count) and takes up to two digits; a number outside the set is
// answered with "Levels are 1 to 21" and asked again.

#pragma once

// The level typed, 1..levelCount, or 0 when Esc ended the question.
int askLevelNumber();
