// Fuzz target: a whole map set from arbitrary bytes. The input is cut into a
// head file and a map file; offsets, plane starts and lengths are then folded
// into the map file's size, since a read past the end is a fatal error the
// program reports (code 100) and ends with, not a fault. Each set is read into
// a swap folder, every level is loaded and stored, and the set is written
// back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gamedata/map_set.h"
#include "levelstore/level_store.h"
#include "platform/files.h"
#include "scratch_folder.h"

namespace {

constexpr int fuzzLevels = 21;
constexpr uint32_t headerBytes = 42;

uint32_t get(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

void put(std::string& bytes, size_t at, int size, uint32_t value) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Folds the fields of every level into the map file; true when each level's
// header and blocks then lie inside it (headers may overlap one another, so
// folding one can spoil another: a few passes, then give up on the input).
bool foldIntoMapFile(std::string& head, std::string& map) {
    const uint32_t size = static_cast<uint32_t>(map.size());
    for (int n = 0; n < fuzzLevels; ++n)
        put(head, 2 + 4 * n, 4, get(head, 2 + 4 * n, 4) % (size - headerBytes + 1));
    for (int pass = 0; pass < 4; ++pass) {
        bool changed = false;
        for (int n = 0; n < fuzzLevels; ++n) {
            const uint32_t header = get(head, 2 + 4 * n, 4);
            for (int k = 0; k < 3; ++k) {
                uint32_t length = get(map, header + 12 + 2 * k, 2);
                uint32_t start = get(map, header + 4 * k, 4);
                const uint32_t newLength = length > size ? length % (size + 1) : length;
                const uint32_t newStart =
                    start > size - newLength ? start % (size - newLength + 1) : start;
                if (newLength != length || newStart != start) changed = true;
                put(map, header + 12 + 2 * k, 2, newLength);
                put(map, header + 4 * k, 4, newStart);
            }
        }
        if (!changed) return true;
    }
    return false;
}

void enterGameFolder() {
    static bool entered = false;
    if (entered) return;
    entered = true;
    enterScratchFolder();
    gameHeadFileName = "maphead.sod";
    gameMapFileName = "GAMEMAPS.SOD";
    swapDir = "C:\\virodor.dir";
    if (makeDirectory(swapDir) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterGameFolder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t headSize = 2 + 4 * fuzzLevels;
    std::string head = input.substr(0, headSize);
    head.resize(headSize, '\0');
    std::string map = size > headSize ? input.substr(headSize) : std::string();
    if (map.size() < headerBytes) map.resize(headerBytes, '\0');
    if (map.size() > 0xFFFFFF || !foldIntoMapFile(head, map)) return 0;
    // The head file's tag is never read: its first byte picks how many levels
    // the set has, so that short sets run fast.
    levelCount = 1 + static_cast<uint8_t>(head[0]) % fuzzLevels;
    writeHostFile("maphead.sod", head);
    writeHostFile("gamemaps.sod", map);

    readMapSet(nullptr);
    for (int n = 1; n <= levelCount; ++n) {
        loadLevel(n);
        storeLevel(n);
    }
    writeMapSet({[](int level, int& dosCode) { return takeParkedLevel(level, dosCode, nullptr); },
                 returnParkedLevel, nullptr});
    return 0;
}
