// The undo and redo commands and the edits of the command loop: each runs as
// one entry of the undo history and marks the set unsaved when it changed a
// cell. What the commands did is written where the status line goes.

#include "editor/undo_commands.h"

#include <string>

#include "editor/map_view.h"
#include "editor/status_line.h"
#include "editor/unsaved_mark.h"

namespace {

void stepHistory(bool (*step)(EditKind&), const char* done, const char* nothing) {
    EditKind kind;
    if (!step(kind)) {
        // Keys in a row (a held Ctrl+Z) cut short the redraw of the step
        // before: the level is drawn again, so that it shows once they stop.
        if (!mapRedrawFinished()) redrawMap();
        showStatusMessage(nothing);
        return;
    }
    // The level now differs from what a save before the step wrote.
    markSetEdited();
    redrawMap();
    showStatusMessage(std::string(done) + editKindName(kind));
}

} // namespace

void finishEdit() {
    if (endEdit()) markSetEdited();
}

void recordEdit(EditKind kind, void (*command)()) {
    beginEdit(kind);
    command();
    finishEdit();
}

void undoCommand() {
    stepHistory(undoEdit, "Undo: ", "Nothing to undo");
}

void redoCommand() {
    stepHistory(redoEdit, "Redo: ", "Nothing to redo");
}
