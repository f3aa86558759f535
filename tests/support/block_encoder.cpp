// The block encoder with copies. The RLEW layer is written here the way
// compressPlane writes it (the codec tests hold the two to the same words).
// Earlier words are found through chains of the places where each pair of
// words occurs, newest first, so the search stays exhaustive without
// comparing every earlier place.

#include "support/block_encoder.h"

#include <algorithm>

namespace {

constexpr uint8_t nearTag = 0xA7;
constexpr uint8_t farTag = 0xA8;
constexpr size_t maxCopyWords = 255;
constexpr size_t maxNearDistance = 255;
constexpr size_t nearCopyBytes = 3, farCopyBytes = 4;

bool needsEscape(uint16_t word) {
    const int high = word >> 8;
    return high == nearTag || high == farTag;
}

size_t literalBytes(uint16_t word) {
    return needsEscape(word) ? 3 : 2;
}

void putWord(std::string& out, uint16_t word) {
    out += static_cast<char>(word & 0xFF);
    out += static_cast<char>(word >> 8);
}

void putLiteral(std::string& out, uint16_t word) {
    if (needsEscape(word)) {
        out += '\0';
        out += static_cast<char>(word >> 8);
        out += static_cast<char>(word & 0xFF);
    } else {
        putWord(out, word);
    }
}

// How many words from `at` on repeat those from `from` on, copying word by
// word, so that the source may run into the words being made.
size_t matchLength(const std::vector<uint16_t>& words, size_t from, size_t at) {
    const size_t limit = std::min(maxCopyWords, words.size() - at);
    size_t length = 0;
    while (length < limit && words[from + length] == words[at + length]) ++length;
    return length;
}

// Places of word pairs: for every place, the previous place of the same pair.
struct PairChains {
    std::vector<int32_t> newest = std::vector<int32_t>(1 << 16, -1);
    std::vector<int32_t> previous;

    static size_t key(const std::vector<uint16_t>& words, size_t at) {
        return (words[at] * 31u + words[at + 1] * 0x9E37u) & 0xFFFF;
    }
    void add(const std::vector<uint16_t>& words, size_t at) {
        if (at + 1 >= words.size()) return;
        const size_t k = key(words, at);
        previous[at] = newest[k];
        newest[k] = static_cast<int32_t>(at);
    }
};

struct Match {
    size_t length = 0, from = 0;
};

Match longestMatch(const std::vector<uint16_t>& words, const PairChains& chains, size_t at) {
    Match best;
    if (at + 1 >= words.size()) return best;
    const size_t limit = std::min(maxCopyWords, words.size() - at);
    for (int32_t from = chains.newest[PairChains::key(words, at)]; from >= 0;
         from = chains.previous[static_cast<size_t>(from)]) {
        const size_t length = matchLength(words, static_cast<size_t>(from), at);
        if (length > best.length) {
            best = {length, static_cast<size_t>(from)};
            if (length == limit) break;
        }
    }
    return best;
}

} // namespace

std::vector<uint16_t> rlewLayer(const Plane& plane, int shortestRun, uint16_t runTag) {
    std::vector<uint16_t> words = {2 * planeSize * planeSize};
    int s = 0;
    const auto cell = [&](int at) { return plane.cells[at % planeSize][at / planeSize]; };
    while (s < planeSize * planeSize) {
        const uint16_t value = cell(s);
        int run = 1;
        while (s + run < planeSize * planeSize && cell(s + run) == value) ++run;
        if (run >= shortestRun || value == runTag)
            words.insert(words.end(), {runTag, static_cast<uint16_t>(run), value});
        else
            words.insert(words.end(), static_cast<size_t>(run), value);
        s += run;
    }
    return words;
}

std::string wrapWithCopies(const std::vector<uint16_t>& words, CopyCounts* counts) {
    std::string out;
    putWord(out, static_cast<uint16_t>(2 * words.size()));
    PairChains chains;
    chains.previous.assign(words.size(), -1);
    CopyCounts made;
    size_t at = 0;
    while (at < words.size()) {
        const Match match = longestMatch(words, chains, at);
        const bool near = at - match.from <= maxNearDistance;
        size_t literalCost = 0;
        for (size_t i = 0; i < match.length; ++i) literalCost += literalBytes(words[at + i]);
        const bool worthIt =
            match.length >= 2 && (near ? nearCopyBytes : farCopyBytes) < literalCost;
        if (!worthIt) {
            putLiteral(out, words[at]);
            chains.add(words, at++);
            continue;
        }
        out += static_cast<char>(match.length);
        if (near) {
            out += static_cast<char>(nearTag);
            out += static_cast<char>(at - match.from);
            ++made.nearCopies;
        } else {
            out += static_cast<char>(farTag);
            putWord(out, static_cast<uint16_t>(match.from));
            ++made.farCopies;
        }
        made.overlapping += match.from + match.length > at;
        for (size_t i = 0; i < match.length; ++i) chains.add(words, at++);
    }
    if (counts) *counts = made;
    return out;
}

std::string blockWithCopies(const Plane& plane, CopyCounts* counts, uint16_t runTag) {
    return wrapWithCopies(rlewLayer(plane, 3, runTag), counts);
}
