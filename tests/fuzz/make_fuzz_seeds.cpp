// Seed blocks for fuzz_expand_plane: `make_fuzz_seeds FOLDER` writes the
// planes of the game-like levels (rooms, patterns, a maze; walls and
// objects) as the game's tools coded them, with near, far and overlapping
// copies, and as compressPlane writes them.

#include <cstdio>
#include <string>

#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/block_encoder.h"
#include "support/game_planes.h"

namespace {

bool writeSeed(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && whole;
}

std::string plainBlock(const Plane& plane) {
    PlaneBlock block = compressPlane(plane);
    std::string bytes(reinterpret_cast<const char*>(block.data), block.length);
    releaseBlock(block.data);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (LevelKind kind : levelKinds)
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            const GameLevel level = gameLevel(kind, seed);
            const std::string name =
                folder + "/" + levelKindName(kind) + "-" + std::to_string(seed) + "-";
            const bool written = writeSeed(name + "walls", blockWithCopies(level.walls)) &&
                                 writeSeed(name + "objects", blockWithCopies(level.objects)) &&
                                 writeSeed(name + "walls-plain", plainBlock(level.walls));
            if (!written) {
                std::perror(folder.c_str());
                return 1;
            }
        }
    return 0;
}
