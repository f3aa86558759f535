// Fuzz target: any bytes as a floor file, read by the real floor read into
// the clipboard. A file of 16384 bytes or more fills both clipboard planes
// with its first 16384 bytes (written back by W they come out the same); a
// shorter one leaves the clipboard exactly as it was.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "levelstore/clipboard.h"
#include "scratch_folder.h"

namespace {

constexpr size_t floorBytes = 2 * sizeof(Plane);

void fillPattern(Plane& plane, uint16_t seed) {
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y)
            plane.cells[x][y] = static_cast<uint16_t>(seed * 7919u + x * 64u + y);
}

std::string hostFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterScratchFolder();
    static Plane before[2];
    fillPattern(before[0], 1);
    fillPattern(before[1], 2);
    clipMapPlane = before[0];
    clipObjectPlane = before[1];
    clipboardFull = false;
    writeHostFile("FUZZ.FLR", std::string(reinterpret_cast<const char*>(data), size));

    const bool read = readFloorPlanes("FUZZ.FLR");
    if (read != (size >= floorBytes) || clipboardFull != read) __builtin_trap();
    if (!read) {
        if (std::memcmp(&clipMapPlane, &before[0], sizeof(Plane)) != 0 ||
            std::memcmp(&clipObjectPlane, &before[1], sizeof(Plane)) != 0)
            __builtin_trap();
        return 0;
    }
    transferLevel();
    if (!writeFloorPlanes("BACK.FLR")) __builtin_trap();
    const std::string back = hostFile("BACK.FLR");
    if (back.size() != floorBytes || std::memcmp(back.data(), data, floorBytes) != 0)
        __builtin_trap();
    return 0;
}
