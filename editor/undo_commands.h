// Undo and redo as commands of the command loop (Ctrl+Z and Ctrl+Y), and the
// edits that feed the history: a command run as one edit, or a mouse press
// opened with beginEdit and closed with finishEdit.

#pragma once

#include "editor/undo_history.h"

// Ends the open edit; when it changed a cell the set is marked unsaved.
void finishEdit();
// Runs `command` as one edit of the given kind.
void recordEdit(EditKind kind, void (*command)());

// Undo or redo of one edit, the map redrawn in the view that is on (with the
// statistics when they are shown), and "Undo: <edit>", "Redo: <edit>",
// "Nothing to undo" or "Nothing to redo" in the status line's place. A step
// that was taken marks the set unsaved, as an edit does.
void undoCommand();
void redoCommand();
