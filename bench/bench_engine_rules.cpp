// Benchmark of the engine's rules on one level, as the check view runs them
// after every edit: game-like levels of each kind, and a level of random
// codes, where nearly every cell is a finding and the findings are many.

#include <benchmark/benchmark.h>

#include <vector>

#include "gamedata/engine_rules.h"
#include "support/game_planes.h"

namespace {

void BM_EngineRulesGameLevel(benchmark::State& state) {
    const GameLevel level = gameLevel(levelKinds[state.range(0)], 7);
    std::vector<Finding> findings;
    for (auto _ : state) {
        findings.clear();
        checkEngineRules(1, level.walls, level.objects, findings);
        benchmark::DoNotOptimize(findings.data());
    }
    state.SetLabel(levelKindName(levelKinds[state.range(0)]));
}
BENCHMARK(BM_EngineRulesGameLevel)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_EngineRulesRandomCodes(benchmark::State& state) {
    const Plane map = randomPlane(1), objects = randomPlane(2);
    std::vector<Finding> findings;
    for (auto _ : state) {
        findings.clear();
        checkEngineRules(1, map, objects, findings);
        benchmark::DoNotOptimize(findings.data());
    }
    state.counters["findings"] = static_cast<double>(findings.size());
}
BENCHMARK(BM_EngineRulesRandomCodes)->Unit(benchmark::kMicrosecond);

} // namespace
