// The keys and mouse actions Tilvane adds to the editor's own, as one table:
// the page of Tilvane's own keys and the README's key table are both made
// from it.

#pragma once

enum class KeyGroup { editing, saving, regions, checks, playing, window };
constexpr int keyGroupCount = 6;

struct OwnKey {
    KeyGroup group;
    const char* keys; // as the user types them: "Ctrl+Z, Ctrl+Y"
    const char* does;
};

extern const OwnKey ownKeys[];
extern const int ownKeyCount;

// "Editing", "Saving", "Regions", "Checks", "Playing", "Window".
const char* keyGroupName(KeyGroup group);
