// The mark for unsaved work and the window title that shows it.

#include "editor/unsaved_mark.h"

#include "platform/display.h"

bool unsavedWork = false;

void markSetEdited() {
    unsavedWork = true;
    setTitleMark(true);
}

void markSetSaved() {
    unsavedWork = false;
    setTitleMark(false);
}
