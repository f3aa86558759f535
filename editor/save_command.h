// Ctrl+S: the whole map set saved without leaving the editor, with the same
// one-step commit as Q then Y, its progress and outcome where the status
// line goes and nothing on the console.

#pragma once

// Stores the current level, writes the whole set from the swap space (whose
// files stay), loads the level again and goes on editing with the same view
// and undo history. "Saving level N of 21" while it writes; then "Saved the
// map set to" and the two file names, or the failed save's two lines in
// light red with every edit and the unsaved mark kept. A swap file found
// gone or changed is named in the map area afterwards, with a key wait.
void saveCommand();
