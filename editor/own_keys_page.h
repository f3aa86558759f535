// The page of Tilvane's own keys (F2): the table of editor/own_keys laid out
// in the map area the way the full help page is shown, group by group, a
// line for each key, on as many pages as the table takes.

#pragma once

#include <string>
#include <vector>

#include "editor/own_keys.h"

struct PageLine {
    int y;
    int colour;
    std::string text;
};
using OwnKeysPage = std::vector<PageLine>;

// The rows laid out below the page's title: a group's name, then its rows,
// each "keys - does" (a text wider than the map area goes on under itself);
// a group's name never ends a page, and a row never breaks across two.
std::vector<OwnKeysPage> layOutOwnKeys(const OwnKey* keys, int count);

// Shows the pages of the table one after the other, each until a key (Esc
// leaves at once), then gives the map area back to the map.
void showOwnKeysPage(const OwnKey* keys = ownKeys, int count = ownKeyCount);
