// Benchmark of a change of level as the Up key makes it: the level left is
// compressed into its swap file, the next one read back and expanded, and the
// map redrawn in full. The swap space is a temporary folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/map_view.h"
#include "editor/statistics.h"
#include "gamedata/element_tables.h"
#include "gamedata/plane_codecs.h"
#include "levelstore/level_store.h"
#include "platform/files.h"
#include "platform/script.h"

namespace {

// A busy level: walls round rooms of floor codes, and objects on a third of
// the cells.
void makeLevel(int level) {
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            bool wall = x % 9 == 0 || y % 7 == 0 || x == 63 || y == 63;
            mapPlane.cells[x][y] =
                static_cast<uint16_t>(wall ? 1 + (x + level) % 40 : 108 + (x / 9 + y / 7) % 30);
            objectPlane.cells[x][y] =
                static_cast<uint16_t>((x * 3 + y * 5 + level) % 3 == 0 ? 23 + (x + y) % 200 : 0);
        }
    Plane empty{};
    levels[level].planes[0] = compressPlane(mapPlane);
    levels[level].planes[1] = compressPlane(objectPlane);
    levels[level].planes[2] = compressPlane(empty);
    levels[level].name = "Bench level";
    writeSwapFile(level);
}

void BM_LevelChange(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "tilvane-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("TILVANE_DRIVE_C", folder.c_str(), 1);
    swapDir = "C:\\virodor.dir";
    makeDirectory(swapDir);
    useInputScript("idle 100000000\n");
    for (int code = 0; code < elementCodeCount; ++code) {
        mapElements.glyphs[code] = code < 106 ? "7010" : "8090";
        objectElements.glyphs[code] = code % 2 ? "e0bA" : "c00G";
    }
    levelCount = 2;
    makeLevel(1);
    makeLevel(2);
    showObjects = showFloor = true;
    resetFilters();
    currentLevel = 1;
    loadLevel(currentLevel);
    for (auto _ : state) {
        storeLevel(currentLevel);
        currentLevel = 3 - currentLevel;
        loadLevel(currentLevel);
        redrawMap();
    }
    storeLevel(currentLevel);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LevelChange)->Unit(benchmark::kMicrosecond);

} // namespace
