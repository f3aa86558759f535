// Benchmarks of the undo history: 200 clears of a game-like level (rooms and
// corridors, doors, guards and decoration), alternating two floor codes, each
// an edit as the C key makes it; its memory is reported and must stay under
// 4 MB. The same 200 clears on each of the 21 levels of the sample map set,
// every level keeping its history, and the memory of all of them. Beside
// them, the worst case (200 edits of noise, stored as they are) and the time
// an undo and a redo of a clear take.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unistd.h>

#include "editor/map_view.h"
#include "editor/room_fill.h"
#include "editor/statistics.h"
#include "editor/undo_history.h"
#include "gamedata/element_tables.h"
#include "gamedata/map_set.h"
#include "gamedata/map_set_loader.h"
#include "gamedata/plane_codecs.h"
#include "levelstore/level_store.h"
#include "platform/script.h"

namespace {

constexpr size_t memoryTarget = 4u << 20;
constexpr int clears = 200;
constexpr uint16_t firstFloor = 108, firstClearValue = 108, secondClearValue = 110;

struct Random {
    uint32_t state;
    uint32_t below(uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }
};

struct Rect {
    int left, top, right, bottom; // the walls around a room, both included
};

// Cuts the rectangle into rooms again and again: a wall across it with a
// door, until the rooms are small; each room gets a floor code of its own
// and a few objects.
void splitIntoRooms(const Rect& r, Random& random) {
    int width = r.right - r.left, height = r.bottom - r.top;
    bool across = width >= height;
    int length = across ? width : height;
    if (length < 10 || (length < 18 && random.below(3) == 0)) {
        uint16_t floor = static_cast<uint16_t>(firstFloor + random.below(36));
        for (int x = r.left + 1; x < r.right; ++x)
            for (int y = r.top + 1; y < r.bottom; ++y) mapPlane.cells[x][y] = floor;
        for (int n = random.below(5); n > 0; --n)
            objectPlane
                .cells[r.left + 1 + random.below(width - 1)][r.top + 1 + random.below(height - 1)] =
                static_cast<uint16_t>(random.below(2) ? 23 + random.below(50)
                                                      : 108 + random.below(30));
        return;
    }
    int at = (across ? r.left : r.top) + 4 + random.below(length - 7);
    uint16_t wall = static_cast<uint16_t>(1 + random.below(20));
    int doorAt = (across ? r.top : r.left) + 1 + random.below((across ? height : width) - 1);
    for (int i = across ? r.top : r.left; i <= (across ? r.bottom : r.right); ++i)
        (across ? mapPlane.cells[at][i] : mapPlane.cells[i][at]) = wall;
    (across ? mapPlane.cells[at][doorAt] : mapPlane.cells[doorAt][at]) =
        static_cast<uint16_t>(across ? 90 : 91);
    Rect first = r, second = r;
    (across ? first.right : first.bottom) = at;
    (across ? second.left : second.top) = at;
    splitIntoRooms(first, random);
    splitIntoRooms(second, random);
}

void makeGameLevel(uint32_t seed) {
    mapPlane = {};
    objectPlane = {};
    for (int i = 0; i < planeSize; ++i)
        mapPlane.cells[i][0] = mapPlane.cells[i][63] = mapPlane.cells[0][i] =
            mapPlane.cells[63][i] = 1;
    Random random{seed};
    splitIntoRooms({0, 0, planeSize - 1, planeSize - 1}, random);
}

void setUpEditor() {
    useInputScript("idle 100000000\n");
    for (int code = 0; code < elementCodeCount; ++code) {
        mapElements.glyphs[code] = code < 106 ? "7010" : "8090";
        objectElements.glyphs[code] = code % 2 ? "e0bA" : "c00G";
    }
    showObjects = showFloor = true;
    statsVisible = false;
    resetFilters();
}

void BM_HistoryOf200Clears(benchmark::State& state) {
    setUpEditor();
    for (auto _ : state) {
        state.PauseTiming();
        dropUndoHistory();
        makeGameLevel(7);
        state.ResumeTiming();
        for (int n = 0; n < clears; ++n) {
            beginEdit(EditKind::clear);
            clearLevel(n % 2 ? secondClearValue : firstClearValue);
            endEdit();
        }
    }
    size_t bytes = undoHistoryBytes();
    state.counters["history_bytes"] = static_cast<double>(bytes);
    state.counters["edits_kept"] = undoableEdits();
    if (bytes >= memoryTarget) state.SkipWithError("the history of 200 clears takes 4 MB or more");
    dropUndoHistory();
}
BENCHMARK(BM_HistoryOf200Clears)->Unit(benchmark::kMillisecond);

// The sample map set, read into memory from the build's sample folder.
bool loadSampleMapSet() {
    if (chdir(TILVANE_SAMPLE_DIR) != 0) return false;
    gameHeadFileName = "maphead.sod";
    gameMapFileName = "gamemaps.sod";
    levelCount = 21;
    if (loadMapSetIntoMemory() != MapSetLoad::loaded) return false;
    for (int level = 1; level <= levelCount; ++level)
        if (!levelFullyRead(level)) return false;
    return true;
}

void BM_HistoriesOf200ClearsOnEveryLevel(benchmark::State& state) {
    setUpEditor();
    if (!loadSampleMapSet()) {
        state.SkipWithError("the sample map set cannot be read");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        dropUndoHistory();
        state.ResumeTiming();
        for (int level = 1; level <= levelCount; ++level) {
            currentLevel = level;
            visitLevelHistory(level);
            expandPlane(levels[level].planes[0], mapPlane);
            expandPlane(levels[level].planes[1], objectPlane);
            for (int n = 0; n < clears; ++n) {
                beginEdit(EditKind::clear);
                clearLevel(n % 2 ? secondClearValue : firstClearValue);
                endEdit();
            }
        }
    }
    int kept = 0;
    for (int level = 1; level <= levelCount; ++level) {
        currentLevel = level;
        kept += undoableEdits();
    }
    const size_t bytes = undoHistoryBytes();
    state.counters["history_bytes"] = static_cast<double>(bytes);
    state.counters["edits_kept"] = kept;
    if (kept != clears * levelCount)
        state.SkipWithError("the histories did not keep 200 clears a level");
    dropUndoHistory();
    releaseMapSetInMemory();
}
BENCHMARK(BM_HistoriesOf200ClearsOnEveryLevel)->Unit(benchmark::kMillisecond);

void BM_HistoryOf200EditsOfNoise(benchmark::State& state) {
    Random random{3};
    for (auto _ : state) {
        dropUndoHistory();
        for (int n = 0; n < clears; ++n) {
            beginEdit(EditKind::stroke);
            for (auto& column : mapPlane.cells)
                for (uint16_t& cell : column) cell = static_cast<uint16_t>(random.below(65536));
            for (auto& column : objectPlane.cells)
                for (uint16_t& cell : column) cell = static_cast<uint16_t>(random.below(65536));
            endEdit();
        }
    }
    state.counters["history_bytes"] = static_cast<double>(undoHistoryBytes());
    dropUndoHistory();
}
BENCHMARK(BM_HistoryOf200EditsOfNoise)->Unit(benchmark::kMillisecond);

void BM_UndoAndRedoOfAClear(benchmark::State& state) {
    setUpEditor();
    dropUndoHistory();
    makeGameLevel(7);
    beginEdit(EditKind::clear);
    clearLevel(firstClearValue);
    endEdit();
    EditKind kind;
    for (auto _ : state) {
        undoEdit(kind);
        redoEdit(kind);
    }
    dropUndoHistory();
}
BENCHMARK(BM_UndoAndRedoOfAClear)->Unit(benchmark::kMicrosecond);

} // namespace
