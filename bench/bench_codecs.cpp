// Benchmarks of the plane codecs. Expansion runs on blocks shaped like the
// game's own (levels of rooms and corridors, of long repeated patterns, a
// maze; walls and objects; coded with near, far and overlapping copies; one
// set over an RLEW layer that writes runs of 3 as literals; objects planes
// of few objects), on the plain blocks compressPlane writes (rooms, no runs
// at all, the largest block, and the plane of one value that every level's
// unused third plane is), and on a map set of 21 such levels with their
// three planes each. Each set holds 64 different planes (the map set 63), as
// many as the game's levels have, so that the branch predictor cannot learn
// them. Every turn of a benchmark expands the whole set four ways, one after
// the other: expandPlane, the loader-style reference decoder, the expansion
// as it was before its copies became block moves, and a plain copy of each
// plane's 8 KB. The time is expandPlane's per plane; the counters are
//   x_reference    how many times faster than the reference decoder it is;
//   x_before       how many times faster than the expansion before;
//   x_copy         how many 8 KB copies take as long as one expansion;
//   reference_us, copy_us   the times of the reference and the copy, per plane.
// BM_ExpandPlaneOverAndOver times the same sets one plane at a time, each
// expanded over and over, so that the predictor learns it, and again with
// the two decoders in turns on each plane. Compression
// reports its time beside the compression of before (x_before) and the 8 KB
// copy in the same way.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/block_encoder.h"
#include "support/codec_reference_today.h"
#include "support/game_planes.h"
#include "support/reference_decoder.h"

namespace {

// A set of planes of one kind and their blocks.
struct Sample {
    std::string name;
    std::vector<Plane> planes;
    std::vector<PlaneBlock> blocks;
};

constexpr int seedsPerSample = 64;

Plane alternating(uint16_t a, uint16_t b) {
    Plane plane;
    for (int s = 0; s < planeCells; ++s) plane.cells[s % 64][s / 64] = s % 2 ? b : a;
    return plane;
}

PlaneBlock blockOf(const std::string& bytes) {
    PlaneBlock block;
    block.length = static_cast<uint16_t>(bytes.size());
    block.data = allocateBlock(bytes.size());
    std::memcpy(block.data, bytes.data(), bytes.size());
    return block;
}

enum class Form { withCopies, shortRunsAsLiterals, plain };

PlaneBlock stored(const Plane& plane, Form form) {
    switch (form) {
    case Form::withCopies: return blockOf(blockWithCopies(plane));
    case Form::shortRunsAsLiterals: return blockOf(wrapWithCopies(rlewLayer(plane, 4)));
    case Form::plain: return compressPlane(plane);
    }
    return {};
}

Sample gameLike(LevelKind kind, bool objects, Form form, const std::string& note = "") {
    Sample sample{
        std::string(levelKindName(kind)) + (objects ? " objects" : " walls") + note, {}, {}};
    for (uint32_t seed = 1; seed <= seedsPerSample; ++seed) {
        const GameLevel level = gameLevel(kind, seed);
        sample.planes.push_back(objects ? level.objects : level.walls);
        sample.blocks.push_back(stored(sample.planes.back(), form));
    }
    return sample;
}

// Objects planes of `objects` objects each on a level of 0, with copies.
Sample fewObjects(int objects) {
    Sample sample{"objects, " + std::to_string(objects) + " on a plane of 0", {}, {}};
    for (uint32_t seed = 1; seed <= seedsPerSample; ++seed) {
        sample.planes.push_back(sparsePlane(seed, objects));
        sample.blocks.push_back(stored(sample.planes.back(), Form::withCopies));
    }
    return sample;
}

// One plane, taken 16 times a turn.
Sample single(const std::string& name, const Plane& plane) {
    Sample sample{name, {}, {}};
    for (int i = 0; i < 16; ++i) {
        sample.planes.push_back(plane);
        sample.blocks.push_back(compressPlane(plane));
    }
    return sample;
}

// A map set as the game's: 21 levels of each kind in turn, every level with
// its walls, its objects and its unused third plane (of one value).
Sample mapSet() {
    Sample sample{"map set: 21 levels, walls, objects and third plane", {}, {}};
    for (uint32_t level = 0; level < 21; ++level) {
        const GameLevel game = gameLevel(levelKinds[level % std::size(levelKinds)], level + 1);
        for (const Plane& plane : {game.walls, game.objects, uniformPlane(0)}) {
            sample.planes.push_back(plane);
            sample.blocks.push_back(stored(plane, Form::withCopies));
        }
    }
    return sample;
}

std::vector<Sample> makeSamples() {
    std::vector<Sample> samples;
    for (LevelKind kind : levelKinds)
        for (bool objects : {false, true})
            samples.push_back(gameLike(kind, objects, Form::withCopies));
    samples.push_back(
        gameLike(LevelKind::rooms, false, Form::shortRunsAsLiterals, ", runs of 3 as literals"));
    samples.push_back(fewObjects(100));
    samples.push_back(gameLike(LevelKind::rooms, false, Form::plain, ", plain"));
    samples.push_back(single("no runs, plain", alternating(1, 2)));
    samples.push_back(single("largest block, plain", alternating(0xABCD, 0xA701)));
    samples.push_back(single("one value, as every level's third plane", uniformPlane(0)));
    samples.push_back(mapSet());
    return samples;
}

const std::vector<Sample> samples = makeSamples();

using Clock = std::chrono::steady_clock;
constexpr int iterations = 300; // turns over a set

double secondsOf(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Times `work` on every plane of the sample; gives seconds per plane.
template <typename Work> double timeTurn(const Sample& sample, Work&& work) {
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < sample.planes.size(); ++i) {
        work(i);
        benchmark::ClobberMemory();
    }
    return secondsOf(Clock::now() - start) / static_cast<double>(sample.planes.size());
}

benchmark::Counter perPlaneMicroseconds(double seconds) {
    return benchmark::Counter(seconds * 1e6);
}

void copyPlane(const Plane& from) {
    static Plane to;
    std::memcpy(&to, &from, sizeof to);
    benchmark::DoNotOptimize(&to);
}

size_t averageLength(const Sample& sample) {
    size_t total = 0;
    for (const PlaneBlock& block : sample.blocks) total += block.length;
    return total / sample.blocks.size();
}

Plane expanded;
uint16_t expandedRows[planeCells];

void expandWithOurs(const PlaneBlock& block) {
    expandPlane(block, expanded);
    benchmark::DoNotOptimize(&expanded);
}

void expandWithReference(const PlaneBlock& block) {
    referenceExpand(block, expandedRows);
    benchmark::DoNotOptimize(expandedRows);
}

void BM_ExpandPlane(benchmark::State& state) {
    const Sample& sample = samples[static_cast<size_t>(state.range(0))];
    double ours = 0, reference = 0, before = 0, copy = 0;
    for (auto _ : state) {
        const double one = timeTurn(sample, [&](size_t i) { expandWithOurs(sample.blocks[i]); });
        reference += timeTurn(sample, [&](size_t i) { expandWithReference(sample.blocks[i]); });
        before += timeTurn(sample, [&](size_t i) {
            codecToday::expandPlane(sample.blocks[i], expanded);
            benchmark::DoNotOptimize(&expanded);
        });
        copy += timeTurn(sample, [&](size_t i) { copyPlane(sample.planes[i]); });
        ours += one;
        state.SetIterationTime(one);
    }
    const double turns = static_cast<double>(state.iterations());
    state.counters["x_reference"] = reference / ours;
    state.counters["x_before"] = before / ours;
    state.counters["x_copy"] = ours / copy;
    state.counters["reference_us"] = perPlaneMicroseconds(reference / turns);
    state.counters["copy_us"] = perPlaneMicroseconds(copy / turns);
    state.SetLabel(sample.name + ", " + std::to_string(averageLength(sample)) + " bytes");
}
BENCHMARK(BM_ExpandPlane)
    ->DenseRange(0, static_cast<int>(samples.size()) - 1)
    ->UseManualTime()
    ->Iterations(iterations)
    ->Unit(benchmark::kMicrosecond);

// Times one call of `expand` on `block`, in seconds.
double timeOne(void (*expand)(const PlaneBlock&), const PlaneBlock& block) {
    const Clock::time_point start = Clock::now();
    expand(block);
    benchmark::ClobberMemory();
    return secondsOf(Clock::now() - start);
}

// The same sets, but each plane expanded `repeats` times over by one decoder
// before the next plane, as a benchmark of one plane at a time does: the
// predictor learns each plane's branches, and the reference decoder, whose
// mispredictions are most of expandPlane's lead, gains most. The time is
// expandPlane's per expansion; x_reference as above. x_reference_by_turns
// is the same lead when the two decoders take turns on each plane, one call
// each, `repeats` times, every call timed on its own: the predictor learns
// the plane just as well.
void BM_ExpandPlaneOverAndOver(benchmark::State& state) {
    constexpr int repeats = 20;
    const Sample& sample = samples[static_cast<size_t>(state.range(0))];
    const auto overAndOver = [&](void (*expand)(const PlaneBlock&)) {
        return timeTurn(sample,
                        [&](size_t i) {
                            for (int r = 0; r < repeats; ++r) expand(sample.blocks[i]);
                        }) /
               repeats;
    };
    double ours = 0, reference = 0, oursByTurns = 0, referenceByTurns = 0;
    for (auto _ : state) {
        const double one = overAndOver(expandWithOurs);
        reference += overAndOver(expandWithReference);
        ours += one;
        state.SetIterationTime(one);
        for (const PlaneBlock& block : sample.blocks)
            for (int r = 0; r < repeats; ++r) {
                oursByTurns += timeOne(expandWithOurs, block);
                referenceByTurns += timeOne(expandWithReference, block);
            }
    }
    state.counters["x_reference"] = reference / ours;
    state.counters["x_reference_by_turns"] = referenceByTurns / oursByTurns;
    state.counters["reference_us"] =
        perPlaneMicroseconds(reference / static_cast<double>(state.iterations()));
    state.SetLabel(sample.name);
}
BENCHMARK(BM_ExpandPlaneOverAndOver)
    ->DenseRange(0, static_cast<int>(samples.size()) - 1)
    ->UseManualTime()
    ->Iterations(iterations / 10)
    ->Unit(benchmark::kMicrosecond);

void BM_CompressPlane(benchmark::State& state) {
    const Sample& sample = samples[static_cast<size_t>(state.range(0))];
    const auto compressWith = [&](PlaneBlock (*compress)(const Plane&, uint16_t)) {
        return [&sample, compress](size_t i) {
            PlaneBlock block = compress(sample.planes[i], gameRunTag);
            benchmark::DoNotOptimize(block.data);
            releaseBlock(block.data);
        };
    };
    double ours = 0, before = 0, copy = 0;
    for (auto _ : state) {
        const double one = timeTurn(sample, compressWith(compressPlane));
        before += timeTurn(sample, compressWith(codecToday::compressPlane));
        copy += timeTurn(sample, [&](size_t i) { copyPlane(sample.planes[i]); });
        ours += one;
        state.SetIterationTime(one);
    }
    state.counters["x_before"] = before / ours;
    state.counters["x_copy"] = ours / copy;
    state.counters["copy_us"] =
        perPlaneMicroseconds(copy / static_cast<double>(state.iterations()));
    state.SetLabel(sample.name);
}
BENCHMARK(BM_CompressPlane)
    ->DenseRange(0, static_cast<int>(samples.size()) - 1)
    ->UseManualTime()
    ->Iterations(iterations)
    ->Unit(benchmark::kMicrosecond);

} // namespace
