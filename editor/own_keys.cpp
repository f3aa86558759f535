// The table of Tilvane's own keys, grouped, one line each. The page of
// Tilvane's own keys (F2) and the README's table are both made from it, group
// by group in the order of KeyGroup, and within a group in the order here.
// A row's words follow the full help page's for the same things ("Quit",
// "Scroll Legend", "clipboard"); keys, " - " and what it does fit the 56
// characters of a line of the map area.

#include "editor/own_keys.h"

const OwnKey ownKeys[] = {
    {KeyGroup::editing, "Ctrl+Z, Ctrl+Y", "Undo / Redo the last edit of the level"},
    {KeyGroup::saving, "Ctrl+S", "Save the current levels to disk, go on editing"},
    {KeyGroup::window, "F2", "Page of Tilvane's own keys"},
    {KeyGroup::window, "Mouse wheel on the legend", "Scroll Legend"},
    {KeyGroup::window, "Alt+Enter", "Full screen on/off"},
    {KeyGroup::window, "Closing the window", "Quit (the save question)"},
};
const int ownKeyCount = sizeof ownKeys / sizeof ownKeys[0];

const char* keyGroupName(KeyGroup group) {
    static const char* const names[keyGroupCount] = {"Editing", "Saving",  "Regions",
                                                     "Checks",  "Playing", "Window"};
    return names[static_cast<int>(group)];
}
