// Fuzz target: any bytes as a headless input script, parsed by the real
// reader in this process. A script is either taken whole (then active) or
// refused with the message naming one of its lines. Its events are not run:
// a "shot" line would write a file wherever it names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string error = useInputScript(text);
    if (error.empty() != scriptActive()) __builtin_trap();
    if (!error.empty() && error.rfind("Input script line ", 0) != 0) __builtin_trap();
    return 0;
}
