// The text console: lines on standard output, and single keys from the
// terminal in raw mode, always put back as they were.

#include "platform/console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios savedTerminal;
volatile sig_atomic_t rawMode = 0;
bool lineHalfWritten = false;

void leaveRawMode() {
    if (rawMode) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        rawMode = 0;
    }
}

// The terminal stays in raw mode from the first key read on, until it is put
// back: a key typed while the program is busy between two reads is then
// neither echoed nor held back for a line. Ctrl+C at the terminal ends the
// program like the DOS break key, through the signal handlers of the
// process, which put the terminal back; so does every other end of the
// process, `exit` too.
void enterRawMode() {
    if (rawMode || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
    static bool putBackAtExit = false;
    if (!putBackAtExit) putBackAtExit = std::atexit(leaveRawMode) == 0;
    termios raw = savedTerminal;
    raw.c_lflag &= ~(ICANON | ECHO);
    // Ctrl+S and Ctrl+Z arrive as the keys 19 and 26, as they did on DOS,
    // rather than stopping the output or the program.
    raw.c_iflag &= ~IXON;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    rawMode = 1;
}

// Whether a byte can be read from the terminal within the time given, or
// whenever one comes (no time).
bool byteIn(timeval* wait) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(STDIN_FILENO, &set);
    return select(STDIN_FILENO + 1, &set, nullptr, nullptr, wait) > 0;
}
bool byteWithin(long microseconds) {
    timeval wait{0, microseconds};
    return byteIn(&wait);
}

// The next byte, or -1 at the end of the input and on an input that cannot
// be read at all (a folder, a closed terminal): either ends what waits on it.
int readByte() {
    unsigned char c;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        // An input left without waiting by another program waits here.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && byteIn(nullptr)) continue;
        return -1;
    }
}

// Whether another byte follows at once (the rest of an escape sequence).
bool byteFollows() {
    return byteWithin(30000);
}

int pendingScan = -1;

struct EscapeKey {
    const char* sequence;
    int scan;
};
// Terminal escape sequences of the keys without a character, by PC scan code.
const EscapeKey escapeKeys[] = {
    {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},   {"[H", 71},   {"[F", 79},
    {"[5~", 73},  {"[6~", 81},  {"[2~", 82},  {"[3~", 83},  {"OP", 59},   {"OQ", 60},
    {"OR", 61},   {"OS", 62},   {"[15~", 63}, {"[17~", 64}, {"[18~", 65}, {"[19~", 66},
    {"[20~", 67}, {"[21~", 68}, {"OH", 71},   {"OF", 79},
};

} // namespace

void clearScreen() {
    if (isatty(STDOUT_FILENO)) {
        std::fputs("\033[2J\033[H", stdout);
        std::fflush(stdout);
    }
}

void writeText(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    if (!text.empty()) lineHalfWritten = text.back() != '\n';
}

void writeLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    lineHalfWritten = false;
}

void endHalfWrittenLine() {
    if (lineHalfWritten) writeLine("");
}

void writeErrorLine(std::string_view text) {
    endHalfWrittenLine();
    std::fflush(stdout);
    std::fputs("Tilvane: ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

int readTerminalKey() {
    if (pendingScan >= 0) {
        int scan = pendingScan;
        pendingScan = -1;
        return scan;
    }
    enterRawMode();
    int c = readByte();
    if (c == 27 && rawMode && byteFollows()) {
        char sequence[8];
        int length = 0;
        while (length < 7 && byteFollows()) {
            int next = readByte();
            if (next < 0) break;
            sequence[length++] = static_cast<char>(next);
            if (length > 1 && (next == '~' || (next >= 'A' && next <= 'Z'))) break;
        }
        sequence[length] = 0;
        for (const EscapeKey& key : escapeKeys) {
            if (std::string_view(sequence) == key.sequence) {
                pendingScan = key.scan;
                return 0;
            }
        }
        pendingScan = 0; // an unknown sequence reads as an extended key of no use
        return 0;
    }
    // A zero byte (Ctrl+Space) would read as the start of an extended key and
    // take the next key with it: it is an extended key of no use instead.
    if (c == 0) pendingScan = 0;
    if (c == '\n') return 13;
    if (c == 127) return 8;
    return c;
}

void restoreTerminal() {
    leaveRawMode();
}

bool terminalKeyWaiting() {
    enterRawMode(); // a single key is there to be seen only in raw mode
    return pendingScan >= 0 || byteWithin(0);
}
