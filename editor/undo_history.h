// The undo histories, one for every level, kept for the whole run: for each
// of a level's last edits, what it changed in the two working planes, kept as
// the difference between the planes before and after it and compressed as
// runs where that pays. Undo and redo walk the history of the level being
// edited (`currentLevel`) back and forth; a new edit drops what could be
// redone. All the histories together stay below a memory limit: past it, the
// oldest edits of the level least recently visited go first.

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

// Edits kept for each level; an edit beyond them drops the level's oldest.
constexpr int undoHistoryDepth = 200;
// What all the histories together keep below, unless told otherwise.
constexpr size_t undoMemoryLimit = size_t{64} << 20;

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
// both working planes become what they were before, or after, it. For an
// exchange the clipboard gets back what it held before, or after, it too,
// but only while it holds what the exchange (or its last undo or redo) left
// there; once M, E or a floor file gave it something else, it stays as it
// is. False (and nothing changes) when there is none; else `kind` names it.
bool undoEdit(EditKind& kind);
bool redoEdit(EditKind& kind);

// The level is being edited now: its history is the last to lose edits to
// the memory limit.
void visitLevelHistory(int level);
// Forgets the level's edits: its planes no longer follow from them (the
// level came back from somewhere else, such as the game's map file or a
// recovered copy).
void dropLevelHistory(int level);
// Forgets every edit of every level, and the open one.
void dropUndoHistory();
// What all the histories keep below from now on (undoMemoryLimit at the
// start); edits go at once while they are over it, though never the level
// being edited's last one.
void setUndoMemoryLimit(size_t bytes);

// Of the level being edited.
int undoableEdits();
int redoableEdits();
// Heap memory all the histories hold, in bytes.
size_t undoHistoryBytes();
