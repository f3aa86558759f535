// CRC-32, reflected, polynomial 0xEDB88320, from a table of the 256 bytes.

#include "gamedata/checksum.h"

#include <array>

namespace {

// Computes CRC-32 with one table lookup per byte, the table being filled at compile time by
// shifting each byte value through eight steps.
constexpr std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> crcTable = makeTable();

} // namespace

uint32_t crc32(const void* bytes, size_t count, uint32_t crc) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    // Takes back the inversion of the earlier result, so a sum can go on across calls.
    crc = ~crc;
    for (size_t i = 0; i < count; ++i) crc = crcTable[(crc ^ at[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
