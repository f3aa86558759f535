// Fuzz target: any bytes as the recovery file TILVANE.REC, read through the
// file layer as a start reads it. The input is tried as it is, and again with
// its length field and checksum made right, so that the fuzzer reaches the
// fields behind the checksum. A file that reads as valid must be exactly what
// the writer makes of what was read; one that does not fills nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamedata/checksum.h"
#include "gamedata/recovery_file.h"
#include "scratch_folder.h"

namespace {

void check(const std::vector<uint8_t>& bytes) {
    writeHostFile(recoveryFileName, std::string(bytes.begin(), bytes.end()));
    RecoveryContents contents;
    const RecoveryRead read = readRecoveryFile(60, contents);
    if (read == RecoveryRead::none) std::abort();
    if (read == RecoveryRead::damaged) {
        if (!contents.levels.empty()) std::abort();
        return;
    }
    if (encodeRecovery(contents) != bytes) std::abort();
    for (const RecoveredLevel& level : contents.levels)
        if (level.level < 1 || level.level > contents.levelCount || level.name.size() > 16)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterScratchFolder();
    std::vector<uint8_t> bytes(data, data + size);
    check(bytes);
    if (size < 54) return 0;
    bytes.resize(size - 4);
    for (int i = 0; i < 4; ++i) bytes[10 + i] = static_cast<uint8_t>(size >> (8 * i));
    const uint32_t sum = crc32(bytes.data(), bytes.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    check(bytes);
    return 0;
}
