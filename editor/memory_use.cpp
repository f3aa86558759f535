// The heap report's figure: one sum of what the editor holds, part by part.

#include "editor/memory_use.h"

#include "levelstore/level_store.h"

uint32_t editorBytesHeld() {
    uint32_t held = levelStoreBytesHeld();
    // Further parts the editor keeps in memory (an undo history, say) add
    // their bytes here.
    return held;
}

uint32_t heapBytesFree() {
    uint32_t held = editorBytesHeld();
    return held < heapBudget ? heapBudget - held : 0;
}
