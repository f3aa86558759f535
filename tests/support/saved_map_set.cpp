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

std::string fileOf(const std::string& folder, const std::string& name) {
    for (const std::string& entry : folderEntries(folder))
        if (lowerCase(entry) == name) return readFile(folder + "/" + entry);
    throw std::runtime_error("no " + name + " in " + folder);
}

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
    uint32_t header = word32(head, 2 + 4 * (level - 1));
    PlaneBlock block =
        blockOf(map.substr(word32(map, header + 4 * plane), word16(map, header + 12 + 2 * plane)));
    Plane expanded;
    // As the game does: with the run tag the head file gives.
    expandPlane(block, expanded, word16(head, 0));
    releaseBlock(block.data);
    return expanded;
}
