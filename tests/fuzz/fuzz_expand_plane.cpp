// Fuzz target: any bytes as a plane block. Expanding and the checking walk
// must stay inside the buffers; each build of the codecs the host can run
// must give the very plane and RLEW layer the expansion of before gave
// (codec_reference_today), and a plane that comes back unchanged from a round
// trip through its compressPlane.
// make_fuzz_seeds writes game-like blocks to start from.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gamedata/block_check.h"
#include "gamedata/plane_codec_builds.h"
#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/codec_reference_today.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) size = 0xFFFF; // a block's length is 16-bit
    PlaneBlock block;
    block.length = static_cast<uint16_t>(size);
    block.data = allocateBlock(size);
    if (size) std::memcpy(block.data, data, size);

    static Plane plane, before, again;
    checkBlock(block);
    codecToday::expandPlane(block, before);
    PlaneBlock layerBefore = codecToday::carmackExpand(block);
    for (const PlaneCodecBuild* codecs : {&narrowPlaneCodecs(), widePlaneCodecs()}) {
        if (!codecs) continue;
        codecs->expandPlane(block, plane, gameRunTag);
        if (std::memcmp(block.data, data, size) != 0) __builtin_trap(); // the block is read only
        if (std::memcmp(&plane, &before, sizeof plane) != 0) __builtin_trap();

        PlaneBlock layer = codecs->carmackExpand(block);
        if (layer.length != layerBefore.length ||
            std::memcmp(layer.data, layerBefore.data, layer.length) != 0)
            __builtin_trap();
        releaseBlock(layer.data);

        PlaneBlock compressed = codecs->compressPlane(plane, gameRunTag);
        codecs->expandPlane(compressed, again, gameRunTag);
        if (std::memcmp(&plane, &again, sizeof plane) != 0) __builtin_trap();
        releaseBlock(compressed.data);
    }
    releaseBlock(layerBefore.data);

    releaseBlock(block.data);
    return 0;
}
