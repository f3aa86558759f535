// A level drawn as the editor draws it: its planes expanded into the working
// planes, the view state set as the editor starts a level, then the editor's
// own filter command for the view chosen, which redraws the map into the
// screen array. Nothing here opens a window or waits for input.

#pragma once

#include <string_view>

struct View {
    const char* name;  // as given to --view
    const char* keys;  // the editor's key for it
    void (*command)(); // the editor's command behind the key
    const char* shows;
};

extern const View views[];
extern const int viewCount;

// The view of that name, or null.
const View* findView(std::string_view name);

// Makes the program's drawing run without a window and without input: a
// redraw is never cut short by a key. Call once before drawLevel.
void startDrawing();
// Clears the screen and draws level n in the view, frames included; false
// when the level's planes are not in memory.
bool drawLevel(int level, const View& view);
