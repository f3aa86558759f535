// The undo history. An edit is kept as the cell-by-cell exclusive or of the
// working planes before and after it: applying it once more turns either
// state into the other, so undo and redo are the same operation. The
// difference of both planes (the map plane's 4096 cells, then the object
// plane's, each column by column) is stored as tokens of 16-bit words:
//
//   skip  how many unchanged cells come first
//   head  a run: 0x8000 + count, then one word, the difference of all of them;
//         literal words: count, then that many words
//
// Runs of 4 or more equal words become runs; shorter ones stay inside the
// literal words. When the tokens would not be shorter than the difference
// itself, the 8192 words are stored as they are, so no edit ever takes more
// than 16 KB and the whole history stays below 3.3 MB.

#include "editor/undo_history.h"

#include <cstring>

#include "levelstore/clipboard.h"
#include "levelstore/level_store.h"
#include "platform/process.h"

namespace {

constexpr int planeCells = planeSize * planeSize;
constexpr int cellCount = 2 * planeCells;
constexpr int minRun = 4;
constexpr uint16_t runBit = 0x8000;

const char* const editKindNames[] = {"rectangle", "stroke",   "replace all", "room fill",
                                     "clear",     "transfer", "exchange",    "outline",
                                     "cut",       "delete",   "paste",       "move"};

struct HistoryEntry {
    EditKind kind;
    bool raw;           // the words are the difference itself, not tokens
    uint32_t wordCount; // 16-bit words in the block
    uint8_t* block;
};

// A ring of entries: `historyCount` of them from `historyFirst` on, the
// oldest first; the first `historyDone` are done, the others undone.
HistoryEntry history[undoHistoryDepth];
int historyFirst = 0, historyCount = 0, historyDone = 0;

bool editOpen = false;
EditKind openKind = EditKind::rectangle;
Plane mapBefore, objectsBefore;

uint16_t difference[cellCount];
uint16_t tokens[cellCount];

HistoryEntry& entryAt(int n) {
    return history[(historyFirst + n) % undoHistoryDepth];
}

uint16_t& workingCell(int i) {
    Plane& plane = i < planeCells ? mapPlane : objectPlane;
    int at = i % planeCells;
    return plane.cells[at / planeSize][at % planeSize];
}

const uint16_t& cellBefore(int i) {
    const Plane& plane = i < planeCells ? mapBefore : objectsBefore;
    int at = i % planeCells;
    return plane.cells[at / planeSize][at % planeSize];
}

// Fills `difference`; false when no cell changed.
bool takeDifference() {
    bool changed = false;
    for (int i = 0; i < cellCount; ++i) {
        difference[i] = workingCell(i) ^ cellBefore(i);
        changed |= difference[i] != 0;
    }
    return changed;
}

int sameWordsFrom(int at) {
    int end = at + 1;
    while (end < cellCount && difference[end] == difference[at]) ++end;
    return end - at;
}

// The tokens of `difference` into `tokens`; gives their number, or
// cellCount when they would be no shorter than the difference.
int encodeTokens() {
    int count = 0;
    auto put = [&count](int word) {
        if (count < cellCount) tokens[count] = static_cast<uint16_t>(word);
        ++count;
    };
    int at = 0;
    while (at < cellCount && count < cellCount) {
        int skipped = 0;
        while (at < cellCount && difference[at] == 0) {
            ++at;
            ++skipped;
        }
        if (at == cellCount) break;
        put(skipped);
        int run = sameWordsFrom(at);
        if (run >= minRun) {
            put(runBit | run);
            put(difference[at]);
            at += run;
            continue;
        }
        int start = at;
        while (at < cellCount && (run = sameWordsFrom(at)) < minRun) at += run;
        put(at - start);
        for (int i = start; i < at; ++i) put(difference[i]);
    }
    return count < cellCount ? count : cellCount;
}

void releaseEntry(HistoryEntry& entry) {
    releaseBlock(entry.block);
    entry.wordCount = 0;
}

HistoryEntry storedDifference(EditKind kind) {
    int count = encodeTokens();
    bool raw = count == cellCount;
    HistoryEntry entry{kind, raw, static_cast<uint32_t>(count), nullptr};
    size_t bytes = sizeof(uint16_t) * entry.wordCount;
    entry.block = allocateBlock(bytes);
    std::memcpy(entry.block, raw ? difference : tokens, bytes);
    return entry;
}

void applyDifference(const HistoryEntry& entry) {
    // The block is the one storedDifference filled, so each word is aligned.
    const auto* words = reinterpret_cast<const uint16_t*>(entry.block);
    if (entry.raw) {
        for (int i = 0; i < cellCount; ++i) workingCell(i) ^= words[i];
        return;
    }
    uint32_t next = 0;
    int at = 0;
    while (next + 2 <= entry.wordCount) {
        at += words[next++];
        uint16_t head = words[next++];
        int count = head & ~runBit;
        bool run = head & runBit;
        if (at + count > cellCount || next + (run ? 1 : count) > entry.wordCount) return;
        for (int i = 0; i < count; ++i) workingCell(at + i) ^= run ? words[next] : words[next + i];
        next += run ? 1 : count;
        at += count;
    }
}

// Undo and redo alike: an exchange gives the clipboard what the working
// planes hold before they change back.
void applyEntry(const HistoryEntry& entry) {
    if (entry.kind == EditKind::exchange) {
        clipMapPlane = mapPlane;
        clipObjectPlane = objectPlane;
    }
    applyDifference(entry);
}

} // namespace

const char* editKindName(EditKind kind) {
    return editKindNames[static_cast<int>(kind)];
}

void beginEdit(EditKind kind) {
    mapBefore = mapPlane;
    objectsBefore = objectPlane;
    openKind = kind;
    editOpen = true;
}

void renameEdit(EditKind kind) {
    if (editOpen) openKind = kind;
}

bool endEdit() {
    if (!editOpen) return false;
    editOpen = false;
    if (!takeDifference()) return false;
    while (historyCount > historyDone) releaseEntry(entryAt(--historyCount));
    if (historyCount == undoHistoryDepth) {
        releaseEntry(entryAt(0));
        historyFirst = (historyFirst + 1) % undoHistoryDepth;
        --historyCount;
    }
    entryAt(historyCount++) = storedDifference(openKind);
    historyDone = historyCount;
    return true;
}

bool undoEdit(EditKind& kind) {
    if (historyDone == 0) return false;
    const HistoryEntry& entry = entryAt(--historyDone);
    applyEntry(entry);
    kind = entry.kind;
    return true;
}

bool redoEdit(EditKind& kind) {
    if (historyDone == historyCount) return false;
    const HistoryEntry& entry = entryAt(historyDone++);
    applyEntry(entry);
    kind = entry.kind;
    return true;
}

void dropUndoHistory() {
    for (int n = 0; n < historyCount; ++n) releaseEntry(entryAt(n));
    historyFirst = historyCount = historyDone = 0;
    editOpen = false;
}

int undoableEdits() {
    return historyDone;
}

int redoableEdits() {
    return historyCount - historyDone;
}

size_t undoHistoryBytes() {
    size_t bytes = 0;
    for (int n = 0; n < historyCount; ++n) bytes += sizeof(uint16_t) * entryAt(n).wordCount;
    return bytes;
}
