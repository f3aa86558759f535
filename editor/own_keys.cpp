// The table of Tilvane's own keys, grouped, one line each, in the order the
// page and the README list them.

#include "editor/own_keys.h"

const OwnKey ownKeys[] = {
    {KeyGroup::editing, "Ctrl+Z, Ctrl+Y", "undo the last edit of the level, redo it"},
    {KeyGroup::editing, "/", "find an element of the legend by name"},
    {KeyGroup::editing, "G", "go to a level by its number"},
    {KeyGroup::editing, "U", "outline mode on/off: rectangles paint only their border"},
    {KeyGroup::saving, "Ctrl+S", "save the whole map set and go on editing"},
    {KeyGroup::checks, "F4", "check view on/off: findings outlined on the map"},
    {KeyGroup::checks, "Tab, Shift+Tab", "next / previous finding, the pointer on it"},
    {KeyGroup::playing, "F9", "play the level in the game (TILVANE_PLAY)"},
    {KeyGroup::playing, "Shift+F9", "play it from the floor cell under the pointer"},
    {KeyGroup::playing, "F8", "step the skill: baby, easy, normal, hard"},
    {KeyGroup::regions, "B", "select mode on/off (Esc also leaves it)"},
    {KeyGroup::regions, "drag on the map in select mode", "select an area; right button: drop it"},
    {KeyGroup::regions, "drag inside the selection", "move the area"},
    {KeyGroup::regions, "Ctrl+C, Ctrl+X, Del", "copy, cut or empty the selected area"},
    {KeyGroup::regions, "Ctrl+V", "paste: the area floats until a click places it"},
    {KeyGroup::regions, "H, V, [, ] while pasting", "mirror left-right, top-bottom; turn"},
    {KeyGroup::window, "Alt+Enter", "full screen on/off"},
    {KeyGroup::window, "closing the window", "quit, with the save question"},
};
const int ownKeyCount = sizeof ownKeys / sizeof ownKeys[0];

const char* keyGroupName(KeyGroup group) {
    static const char* const names[] = {"Editing", "Saving",  "Regions",
                                        "Checks",  "Playing", "Window"};
    return names[static_cast<int>(group)];
}
