// A small linear congruential generator for the test support, the tools and
// the benchmarks: the same numbers on every platform, so the levels and blocks
// made from a seed are the same everywhere.

#pragma once

#include <cstdint>

struct Random {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
    uint8_t byte() { return static_cast<uint8_t>(next()); }
};
