// The heap report's figure: one sum of what the editor holds, part by part.

#include "editor/memory_use.h"

#include "editor/undo_history.h"
#include "levelstore/level_store.h"

uint32_t editorBytesHeld() {
    return levelStoreBytesHeld() + static_cast<uint32_t>(undoHistoryBytes());
}

uint32_t heapBytesFree() {
    uint32_t held = editorBytesHeld();
    return held < heapBudget ? heapBudget - held : 0;
}
