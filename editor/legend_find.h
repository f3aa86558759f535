// Find in the legend ('/'): the status line asks "Find: " and what is typed,
// the legend scrolls to the first element of its list whose name holds the
// text (case aside), Up and Down step through the matches, Enter picks the
// match into the active button's value as a click on its row would, and Esc
// or a click on the map or the legend ends the search.

#pragma once

#include <string>
#include <vector>

constexpr int findTextLength = 20;

// The entries of the legend's list in use whose names hold `text`, ignoring
// the case of ASCII letters, in list order; none for an empty text.
std::vector<int> legendMatches(const std::string& text);

// The whole search, until Enter, Esc or a click ends it. Keys and clicks
// go nowhere else meanwhile; a click that ends it is dropped.
void findInLegend();
