// The undo histories. An edit is kept as the cell-by-cell exclusive or of the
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
// than 16 KB and one level's history stays below 3.3 MB. Each level has a
// ring of its own; a running sum of the bytes held tells when the memory
// limit is passed, and the levels' visit numbers which edits go then.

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
    // An exchange: the clipboard's content before and after it.
    uint32_t clipBefore, clipAfter;
};

// A ring of entries: `count` of them from `first` on, the oldest first; the
// first `done` are done, the others undone.
struct LevelHistory {
    HistoryEntry entries[undoHistoryDepth];
    int first, count, done;
    uint64_t visit; // when the level was last visited; 0: never
};

LevelHistory histories[maxLevels + 1];
size_t bytesHeld = 0;
size_t memoryLimit = undoMemoryLimit;
uint64_t lastVisit = 0;

bool editOpen = false;
EditKind openKind = EditKind::rectangle;
uint32_t clipboardAtBegin = 0;
Plane mapBefore, objectsBefore;

uint16_t difference[cellCount];
uint16_t tokens[cellCount];

int levelIndex(int level) {
    return level >= 0 && level <= maxLevels ? level : 0;
}

LevelHistory& historyOf(int level) {
    return histories[levelIndex(level)];
}

LevelHistory& currentHistory() {
    return historyOf(currentLevel);
}

HistoryEntry& entryAt(LevelHistory& h, int n) {
    return h.entries[(h.first + n) % undoHistoryDepth];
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

size_t entryBytes(const HistoryEntry& entry) {
    return sizeof(uint16_t) * entry.wordCount;
}

void releaseEntry(HistoryEntry& entry) {
    bytesHeld -= entryBytes(entry);
    releaseBlock(entry.block);
    entry.wordCount = 0;
}

HistoryEntry storedDifference(EditKind kind) {
    int count = encodeTokens();
    bool raw = count == cellCount;
    HistoryEntry entry{
        kind, raw, static_cast<uint32_t>(count), nullptr, clipboardAtBegin, clipboardContent()};
    size_t bytes = entryBytes(entry);
    entry.block = allocateBlock(bytes);
    std::memcpy(entry.block, raw ? difference : tokens, bytes);
    bytesHeld += bytes;
    return entry;
}

void dropOldestOf(LevelHistory& h) {
    if (h.done == 0) {
        // Only edits undone: the last to be redone goes, so that the others
        // can still be redone in their order.
        releaseEntry(entryAt(h, --h.count));
        return;
    }
    releaseEntry(entryAt(h, 0));
    h.first = (h.first + 1) % undoHistoryDepth;
    --h.count;
    --h.done;
}

// The history that gives up an edit to the memory limit: of the levels not
// being edited, the one least recently visited; then the level being edited,
// down to its newest edit. Null when none can.
LevelHistory* historyToShorten() {
    LevelHistory* chosen = nullptr;
    LevelHistory& current = currentHistory();
    for (LevelHistory& h : histories)
        if (&h != &current && h.count > 0 && (!chosen || h.visit < chosen->visit)) chosen = &h;
    if (!chosen && current.count > 1) chosen = &current;
    return chosen;
}

void keepWithinLimit() {
    while (bytesHeld >= memoryLimit)
        if (LevelHistory* h = historyToShorten())
            dropOldestOf(*h);
        else
            return;
}

void dropHistory(LevelHistory& h) {
    for (int n = 0; n < h.count; ++n) releaseEntry(entryAt(h, n));
    h.first = h.count = h.done = 0;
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
// planes hold before they change back, while it still holds what the
// exchange's other side left there.
void applyEntry(const HistoryEntry& entry, bool undo) {
    if (entry.kind == EditKind::exchange) {
        const uint32_t expected = undo ? entry.clipAfter : entry.clipBefore;
        if (clipboardContent() == expected)
            restoreClipboard(mapPlane, objectPlane, undo ? entry.clipBefore : entry.clipAfter);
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
    clipboardAtBegin = clipboardContent();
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
    LevelHistory& h = currentHistory();
    while (h.count > h.done) releaseEntry(entryAt(h, --h.count));
    if (h.count == undoHistoryDepth) {
        releaseEntry(entryAt(h, 0));
        h.first = (h.first + 1) % undoHistoryDepth;
        --h.count;
    }
    entryAt(h, h.count++) = storedDifference(openKind);
    h.done = h.count;
    keepWithinLimit();
    return true;
}

bool undoEdit(EditKind& kind) {
    LevelHistory& h = currentHistory();
    if (h.done == 0) return false;
    const HistoryEntry& entry = entryAt(h, --h.done);
    applyEntry(entry, true);
    kind = entry.kind;
    return true;
}

bool redoEdit(EditKind& kind) {
    LevelHistory& h = currentHistory();
    if (h.done == h.count) return false;
    const HistoryEntry& entry = entryAt(h, h.done++);
    applyEntry(entry, false);
    kind = entry.kind;
    return true;
}

void visitLevelHistory(int level) {
    historyOf(level).visit = ++lastVisit;
}

void dropLevelHistory(int level) {
    dropHistory(historyOf(level));
}

void dropUndoHistory() {
    for (LevelHistory& h : histories) dropHistory(h);
    editOpen = false;
}

void setUndoMemoryLimit(size_t bytes) {
    memoryLimit = bytes;
    keepWithinLimit();
}

int undoableEdits() {
    return currentHistory().done;
}

int redoableEdits() {
    const LevelHistory& h = currentHistory();
    return h.count - h.done;
}

size_t undoHistoryBytes() {
    return bytesHeld;
}
