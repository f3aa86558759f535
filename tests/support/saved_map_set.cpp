// Saved map sets read back for end-to-end tests.

#include "support/saved_map_set.h"

#include <cctype>
#include <stdexcept>

#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/harness.h"
#include "support/map_set_builder.h"

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only the folder's entry is lowered, so `name` must come in lower case; the file is then opened
// under its own spelling. The first match wins, and no match throws.
std::string fileOf(const std::string& folder, const std::string& name) {
    for (const std::string& entry : folderEntries(folder))
        if (lowerCase(entry) == name) return readFile(folder + "/" + entry);
    throw std::runtime_error("no " + name + " in " + folder);
}

// at() throws on a file too short for the field. The top byte is widened before its shift because
// a byte of 0x80 or more shifted by 24 would not fit an int.
uint32_t word32(const std::string& b, size_t at) {
    return uint8_t(b.at(at)) | uint8_t(b.at(at + 1)) << 8 | uint8_t(b.at(at + 2)) << 16 |
           uint32_t(uint8_t(b.at(at + 3))) << 24;
}

uint16_t word16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(uint8_t(b.at(at)) | uint8_t(b.at(at + 1)) << 8);
}

} // namespace

Plane savedPlane(const std::string& folder, int level, int plane) {
    std::string head = fileOf(folder, "maphead.sod"), map = fileOf(folder, "gamemaps.sod");
    // The head file starts with the two-byte run tag, then holds four bytes per level: level 3's
    // offset is at byte 10.
    uint32_t header = word32(head, 2 + 4 * (level - 1));
    // The header holds the planes' four-byte starts from byte 0 and their two-byte lengths from
    // byte 12, so plane 1 uses bytes 4 and 14.
    PlaneBlock block =
        blockOf(map.substr(word32(map, header + 4 * plane), word16(map, header + 12 + 2 * plane)));
    Plane expanded;
    // As the game does: with the run tag the head file gives.
    expandPlane(block, expanded, word16(head, 0));
    // blockOf leaves the release to its caller; the cells are already in `expanded`.
    releaseBlock(block.data);
    return expanded;
}

std::vector<LevelPlanes> savedLevels(const std::string& folder, int count) {
    std::vector<LevelPlanes> levels;
    for (int n = 1; n <= count; ++n)
        levels.push_back({savedPlane(folder, n, 0), savedPlane(folder, n, 1)});
    return levels;
}

// Shared levels are compared before the counts, so a differing cell is reported ahead of a missing
// level. Within a plane the cells go column by column.
std::string firstDifference(const std::vector<LevelPlanes>& a, const std::vector<LevelPlanes>& b) {
    for (size_t n = 0; n < a.size() && n < b.size(); ++n)
        for (int k = 0; k < 2; ++k) {
            const Plane& pa = k ? a[n].objects : a[n].map;
            const Plane& pb = k ? b[n].objects : b[n].map;
            for (int x = 0; x < planeSize; ++x)
                for (int y = 0; y < planeSize; ++y)
                    if (pa.cells[x][y] != pb.cells[x][y])
                        return "level " + std::to_string(n + 1) + " plane " + std::to_string(k) +
                               " cell " + std::to_string(x) + "," + std::to_string(y) + ": " +
                               std::to_string(pa.cells[x][y]) + " against " +
                               std::to_string(pb.cells[x][y]);
        }
    return a.size() == b.size() ? "" : "the sets hold different numbers of levels";
}
