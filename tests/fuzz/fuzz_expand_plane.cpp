// Fuzz target: any bytes as a plane block. Expanding and the checking walk
// must stay inside the buffers, and the plane it gives must come back
// unchanged from a round trip through compressPlane.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gamedata/block_check.h"
#include "gamedata/plane_codecs.h"
#include "platform/process.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) size = 0xFFFF; // a block's length is 16-bit
    PlaneBlock block;
    block.length = static_cast<uint16_t>(size);
    block.data = allocateBlock(size);
    if (size) std::memcpy(block.data, data, size);

    static Plane plane, again;
    checkBlock(block);
    expandPlane(block, plane);
    if (std::memcmp(block.data, data, size) != 0) __builtin_trap(); // the block is read only

    PlaneBlock compressed = compressPlane(plane);
    expandPlane(compressed, again);
    if (std::memcmp(&plane, &again, sizeof plane) != 0) __builtin_trap();

    releaseBlock(compressed.data);
    releaseBlock(block.data);
    return 0;
}
