// The mark for unsaved work: set by the first edit or rename after the map
// set was loaded or saved, shown as a "*" at the head of the window's title,
// and cleared only by a save (undoing the edits back leaves it set).

#pragma once

extern bool unsavedWork;

// An edit or a rename has changed the map set (the level being edited).
void markSetEdited();
// The set holds unsaved work that came from elsewhere (recovered edits).
void markSetUnsaved();
// The whole map set has been written to the game files.
void markSetSaved();
