// The editor's state as the tests of its modules start from, and a look at
// the map area's cells on screen.

#pragma once

// Every code of both tables drawn as "0000" (nothing), both planes empty, the
// map legend, the normal view with floor and objects shown and no category
// filter or highlight, a black screen, and an input script in which the
// mouse rests and no key comes. Names and legend lists are left as they are.
void resetEditorState();

// The colour of the centre pixel of map cell (x, y).
int cellCentreColour(int x, int y);
