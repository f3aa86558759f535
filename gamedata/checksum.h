// CRC-32 (the polynomial of zip and PNG) of byte runs: the checksums the
// level directory keeps of parked blocks and the commit record keeps of the
// files a save puts in place.

#pragma once

#include <cstddef>
#include <cstdint>

// The checksum of `count` bytes; pass the checksum of the bytes before them
// as `crc` to go on from there (0 to start).
uint32_t crc32(const void* bytes, size_t count, uint32_t crc = 0);
