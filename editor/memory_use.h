// The memory the editor holds, as the heap report of the debug mode shows it:
// a fixed budget less the bytes held at the moment, so the figure moves with
// what the editor keeps in memory and with nothing else on the machine.

#pragma once

#include <cstdint>

// The budget the report counts down from: 16 MiB, more than 60 levels of
// blocks held in memory at their largest would take.
constexpr uint32_t heapBudget = 16u * 1024 * 1024;

// Every byte the editor holds: the level store's blocks in memory and its
// fixed planes, and the stored edits of every level's undo history.
uint32_t editorBytesHeld();
// The report's figure: the budget less what is held, never below 0.
uint32_t heapBytesFree();
