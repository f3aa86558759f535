// The loader-style reference decoder. It is compiled with the same
// optimisation as the codecs, so that a comparison of the two measures the
// method and not the compiler's settings.

#include "support/reference_decoder.h"

namespace {

constexpr uint16_t nearTag = 0xA7, farTag = 0xA8;

// The outer layer of the largest block: E is at most 65535 bytes.
uint16_t carmackOutput[65536 / 2];

} // namespace

void referenceExpand(const PlaneBlock& block, uint16_t* rowCells, uint16_t runTag) {
    const uint8_t* source = block.data;
    const uint16_t expandedBytes = static_cast<uint16_t>(source[0] | source[1] << 8);
    source += 2;

    // Outer layer: a word at a time, and a copy a word at a time.
    uint16_t* out = carmackOutput;
    uint16_t* const end = carmackOutput + expandedBytes / 2;
    while (out < end) {
        uint16_t word = static_cast<uint16_t>(source[0] | source[1] << 8);
        source += 2;
        const uint16_t high = word >> 8;
        if (high == nearTag || high == farTag) {
            unsigned count = word & 0xFF;
            if (count == 0) {
                *out++ = static_cast<uint16_t>(word | *source++);
            } else {
                const uint16_t* copy;
                if (high == nearTag) {
                    copy = out - *source++;
                } else {
                    copy = carmackOutput + (source[0] | source[1] << 8);
                    source += 2;
                }
                while (count--) *out++ = *copy++;
            }
        } else {
            *out++ = word;
        }
    }

    // RLEW layer, after the plane's byte length.
    const uint16_t* word = carmackOutput + 1;
    uint16_t* cell = rowCells;
    uint16_t* const lastCell = rowCells + planeCells;
    while (cell < lastCell) {
        const uint16_t value = *word++;
        if (value == runTag) {
            unsigned count = *word++;
            const uint16_t repeated = *word++;
            while (count--) *cell++ = repeated;
        } else {
            *cell++ = value;
        }
    }
}
