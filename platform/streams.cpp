// Standard output and standard error.

#include "platform/streams.h"

#include <cstdio>
#include <unistd.h>

// Writes text by its length, flushing only standard error at once; the terminal test looks at
// standard output alone.
void writeOut(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void writeError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool outputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}
