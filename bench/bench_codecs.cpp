// Benchmarks of the plane codecs: expanding and compressing one plane of
// rooms and corridors as the game's levels have them, and the worst cases
// (no runs at all; the largest block, tags and escaped words alternating),
// beside a plain copy of the plane's 8 KB as the floor.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "gamedata/plane_codecs.h"
#include "platform/process.h"

namespace {

void fillRect(Plane& plane, int x1, int y1, int x2, int y2, uint16_t code) {
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) plane.cells[x][y] = code;
}

// Walls all round, a grid of rooms with doors, corridors between them.
Plane roomsAndCorridors() {
    Plane plane;
    fillRect(plane, 0, 0, 63, 63, 1);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const int x = 2 + column * 15, y = 2 + row * 15;
            const uint16_t floor = static_cast<uint16_t>(0x6C + row * 4 + column);
            fillRect(plane, x, y, x + 11, y + 11, floor);
            plane.cells[x + 12][y + 5] = 0x5A; // door to the corridor east
            fillRect(plane, x + 13, y + 4, x + 13, y + 6, 0x6B);
        }
    for (int x = 1; x < 63; x += 3) plane.cells[x][0] = 2; // a textured wall
    return plane;
}

Plane alternating(uint16_t a, uint16_t b) {
    Plane plane;
    for (int s = 0; s < 4096; ++s) plane.cells[s % 64][s / 64] = s % 2 ? b : a;
    return plane;
}

const Plane samples[] = {roomsAndCorridors(), alternating(1, 2), alternating(0xABCD, 0xA701)};
const char* const sampleNames[] = {"rooms", "no runs", "largest block"};

void BM_ExpandPlane(benchmark::State& state) {
    PlaneBlock block = compressPlane(samples[state.range(0)]);
    Plane plane;
    for (auto _ : state) {
        expandPlane(block, plane);
        benchmark::DoNotOptimize(plane);
    }
    state.SetLabel(std::string(sampleNames[state.range(0)]) + ", " + std::to_string(block.length) +
                   " bytes");
    releaseBlock(block.data);
}
BENCHMARK(BM_ExpandPlane)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_CompressPlane(benchmark::State& state) {
    for (auto _ : state) {
        PlaneBlock block = compressPlane(samples[state.range(0)]);
        benchmark::DoNotOptimize(block.data);
        releaseBlock(block.data);
    }
    state.SetLabel(sampleNames[state.range(0)]);
}
BENCHMARK(BM_CompressPlane)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_CopyPlaneFloor(benchmark::State& state) {
    static Plane to;
    for (auto _ : state) {
        std::memcpy(&to, &samples[0], sizeof to);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPlaneFloor)->Unit(benchmark::kMicrosecond);

} // namespace
