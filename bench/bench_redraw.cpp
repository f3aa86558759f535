// Benchmark of a full map redraw: every one of the 4096 cells of a busy level
// cleared and drawn with a map glyph and an object glyph of every shape, the
// statistics panel counted and drawn, the frames twice. No key is waiting, so
// the redraw runs to the end. Beside them, the floor: the whole screen
// written once.

#include <benchmark/benchmark.h>

#include <cstring>

#include "editor/map_view.h"
#include "editor/statistics.h"
#include "gamedata/element_tables.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/script.h"

namespace {

void fillBusyLevel() {
    const char shapes[] = "0123456789abcdef";
    for (int code = 0; code < elementCodeCount; ++code) {
        char shape = shapes[code % 16];
        char colour = shapes[code % 15 + 1];
        char second = shapes[code % 8];
        mapElements.glyphs[code] = std::string{colour, second, '1', 'W'};
        objectElements.glyphs[code] = std::string{colour, second, shape, 'A'};
    }
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            mapPlane.cells[x][y] = static_cast<uint16_t>((x * 7 + y * 3) % 150);
            objectPlane.cells[x][y] = static_cast<uint16_t>((x * 13 + y * 5) % 260 + 1);
        }
}

void BM_RedrawBusyLevel(benchmark::State& state) {
    useInputScript("idle 100000000\n");
    fillBusyLevel();
    showObjects = showFloor = true;
    resetFilters();
    statsVisible = true;
    for (auto _ : state) redrawMap();
}
BENCHMARK(BM_RedrawBusyLevel)->Unit(benchmark::kMicrosecond);

void BM_RedrawCategoryView(benchmark::State& state) {
    useInputScript("idle 100000000\n");
    fillBusyLevel();
    showObjects = showFloor = true;
    resetFilters();
    showLevel1Guards = showLevel3Guards = showLevel4Guards = showSuperGuards = true;
    viewMode = viewCategories;
    statsVisible = true;
    for (auto _ : state) redrawMap();
}
BENCHMARK(BM_RedrawCategoryView)->Unit(benchmark::kMicrosecond);

// The floor of a redraw: every pixel of the screen written once.
void BM_FillScreenFloor(benchmark::State& state) {
    for (auto _ : state) {
        std::memset(screenPixels, 7, sizeof screenPixels);
        benchmark::DoNotOptimize(screenPixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillScreenFloor)->Unit(benchmark::kMicrosecond);

} // namespace
