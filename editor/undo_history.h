// The undo history of the loaded level: for each of the last edits, what it
// changed in the two working planes, kept as the difference between the
// planes before and after it and compressed as runs where that pays. Undo
// and redo walk the history back and forth; a new edit drops what could be
// redone; the history is dropped when the level is left.

#pragma once

#include <cstddef>
#include <cstdint>

// The kinds of edit, as the undo and redo messages name them.
enum class EditKind : uint8_t {
    rectangle,
    stroke,
    replaceAll,
    roomFill,
    clear,
    transfer,
    exchange,
    outline,
    cutArea,
    deleteArea,
    pasteArea,
    moveArea
};

// Edits kept; an edit beyond them drops the oldest.
constexpr int undoHistoryDepth = 200;

// "rectangle", "stroke", "replace all", "room fill", "clear", "transfer",
// "exchange", "outline", "cut", "delete", "paste", "move".
const char* editKindName(EditKind kind);

// Starts an edit: remembers the working planes as they are now. An edit
// already open is forgotten.
void beginEdit(EditKind kind);
// Gives the open edit another kind (a press that turned into a replace-all);
// nothing without an open edit.
void renameEdit(EditKind kind);
// Ends the open edit. When it changed at least one cell it becomes the newest
// entry of the history, the entries that could be redone are dropped, and the
// result is true; otherwise nothing is kept and the history stays as it was.
bool endEdit();

// Undoes the newest edit not yet undone, or redoes the oldest one undone:
// both working planes become what they were before, or after, it, and for an
// exchange the clipboard too. False (and nothing changes) when there is none;
// else `kind` names it.
bool undoEdit(EditKind& kind);
bool redoEdit(EditKind& kind);

// Forgets every edit, and the open one.
void dropUndoHistory();

int undoableEdits();
int redoableEdits();
// Heap memory the history holds, in bytes.
size_t undoHistoryBytes();
