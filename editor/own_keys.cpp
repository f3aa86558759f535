// The table of Tilvane's own keys, grouped, one line each. The page of
// Tilvane's own keys (F2) and the README's table are both made from it, group
// by group in the order of KeyGroup, and within a group in the order here.
// A row's words follow the full help page's for the same things ("Quit",
// "Scroll Legend", "clipboard"); keys, " - " and what it does fit the 56
// characters of a line of the map area.

#include "editor/own_keys.h"

const OwnKey ownKeys[] = {
    {KeyGroup::editing, "Ctrl+Z, Ctrl+Y", "Undo / Redo the last edit of the level"},
    {KeyGroup::editing, "/", "Find an element of the legend by name"},
    {KeyGroup::editing, "G", "Go to a level by its number"},
    {KeyGroup::editing, "U", "Outline mode on/off: rectangles paint their border"},
    {KeyGroup::saving, "Ctrl+S", "Save the current levels to disk, go on editing"},
    {KeyGroup::regions, "B", "Select mode on/off (Esc also leaves it)"},
    {KeyGroup::regions, "Drag, select mode", "Select an area; right press drops it"},
    {KeyGroup::regions, "Drag inside the selection", "Move the area"},
    {KeyGroup::regions, "Ctrl+C, Ctrl+X, Del", "Copy, cut or empty the selection"},
    {KeyGroup::regions, "Ctrl+V", "Paste: the area floats until a click places it"},
    {KeyGroup::regions, "H, V, [, ]", "Pasting: flip sideways, upside down; turn"},
    {KeyGroup::checks, "F4", "Check view on/off: findings outlined on the map"},
    {KeyGroup::checks, "Tab, Shift+Tab", "Next / previous finding, pointer on it"},
    {KeyGroup::playing, "F9", "Play the level in the game (TILVANE_PLAY)"},
    {KeyGroup::playing, "Shift+F9", "Play it from the floor cell under the pointer"},
    {KeyGroup::playing, "F8", "Step the skill: baby, easy, normal, hard"},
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
