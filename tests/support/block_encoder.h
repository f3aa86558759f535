// The block encoder the game's own tools had, for tests, benchmarks and the
// sample map set: the RLEW layer exactly as compressPlane writes it, then the
// outer layer coded again with copies. At every word the longest earlier
// match of 2 to 255 words is taken (the nearest of equal ones), overlapping
// the words it makes where that is longest: a near copy when it starts at
// most 255 words back, a far copy (from any earlier word) when that saves
// bytes over literals. Words whose high byte is a copy tag are escaped.
//
//   CopyCounts counts;
//   std::string block = blockWithCopies(plane, &counts);

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levelstore/level_store.h"

struct CopyCounts {
    int nearCopies = 0;
    int farCopies = 0;
    int overlapping = 0; // copies whose source runs into the words they make
};

// The RLEW layer of the plane, as words: with the default `shortestRun` of 3
// exactly the layer compressPlane writes; a larger one writes shorter runs
// as literal cells (a form of the layer the expansion must take as well).
// Runs are marked by `runTag`, 0xABCD in the game's own sets.
std::vector<uint16_t> rlewLayer(const Plane& plane, int shortestRun = 3, uint16_t runTag = 0xABCD);

// A block whose outer layer holds `words` (any words, not only an RLEW
// layer, at most 32767 of them) with copies; its length word is their byte
// length.
std::string wrapWithCopies(const std::vector<uint16_t>& words, CopyCounts* counts = nullptr);

// The plane's block with copies: it expands to the same plane as the block
// compressPlane makes, but is shorter.
std::string blockWithCopies(const Plane& plane, CopyCounts* counts = nullptr,
                            uint16_t runTag = 0xABCD);
