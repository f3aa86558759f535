// The mark for unsaved work and the window title that shows it.

#include "editor/unsaved_mark.h"

#include "editor/recovery.h"
#include "platform/display.h"

bool unsavedWork = false;

void markSetEdited() {
    markSetUnsaved();
    noteLevelEdit();
}

void markSetUnsaved() {
    unsavedWork = true;
    setTitleMark(true);
}

void markSetSaved() {
    unsavedWork = false;
    setTitleMark(false);
}
