// The process: command line, memory blocks and the ends of the program.

#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/screenshot.h"

namespace {
// Keeps the program's arguments, hands out memory blocks and brings the program to its end.
// endProgram is the ordinary way out: it runs the registered clean-ups, the one for a started
// child first, and leaves the process without returning. The runtime errors give their code and
// then go through it. onEndingSignal is the other way: it runs a separate pair of clean-ups inside
// the handler and lets the signal itself end the process. The setters only fill the pointers these
// two ways read, and a null pointer is skipped.
std::vector<std::string> arguments;
bool ending = false;
bool cleanedUp = false;
void (*exitCleanup)() = nullptr;
// Volatile, as the handler may read it between any two steps of the program.
void (*volatile signalCleanup)() = nullptr;
void (*childExitCleanup)() = nullptr;
void (*volatile childSignalCleanup)() = nullptr;
int (*runtimeErrorReport)(int code) = nullptr;

constexpr size_t noteBytes = 256;
char noteBefore[noteBytes];
char noteAfter[noteBytes];
volatile sig_atomic_t noteShown = 0;

void copyNote(char* to, const std::string& text) {
    const size_t n = text.size() < noteBytes - 1 ? text.size() : noteBytes - 1;
    text.copy(to, n);
    to[n] = 0;
}

// Stops at the buffer's end even when no zero is found, and calls no library function because it
// runs in the signal handler.
size_t noteLength(const char* text) {
    size_t n = 0;
    while (n < noteBytes && text[n] != 0) ++n;
    return n;
}

// write(2) only: the note with the signal's number.
void writeSignalNote(int signal) {
    char number[12];
    size_t digits = 0;
    char reversed[12];
    // The digits come out last first and are turned round below: 15 gives '5', '1' and then "15".
    // The test for digits == 0 makes even 0 yield one digit.
    for (unsigned n = static_cast<unsigned>(signal); digits == 0 || n != 0; n /= 10)
        reversed[digits++] = static_cast<char>('0' + n % 10);
    for (size_t i = 0; i < digits; ++i) number[i] = reversed[digits - 1 - i];
    for (auto [text, length] : {std::pair<const char*, size_t>{noteBefore, noteLength(noteBefore)},
                                {number, digits},
                                {noteAfter, noteLength(noteAfter)},
                                {"\n", 1}})
        if (write(2, text, length) < 0) return;
}

// Only calls that are safe in a signal handler: the terminal's settings, the
// note, the registered clean-up, and the signal again with its default action.
void onEndingSignal(int signal) {
    restoreTerminal();
    if (noteShown) writeSignalNote(signal);
    if (void (*cleanup)() = childSignalCleanup) cleanup();
    if (void (*cleanup)() = signalCleanup) cleanup();
    // With the default action back, the raised signal ends the process, so the parent sees a death
    // by signal and not an exit code.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
} // namespace

void keepStandardStreamsOpen() {
    // Goes upwards because open gives the lowest free descriptor, which is then normally fd
    // itself; dup2 covers the case where it is not.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
}

void setCommandLine(int argc, char** argv) {
    arguments.assign(argv, argv + argc);
}

std::string commandArgument(int n) {
    return n >= 0 && n < static_cast<int>(arguments.size()) ? arguments[n] : std::string();
}

uint8_t* allocateBlock(size_t size) {
    // malloc(0) may give null, which would be taken for memory running out, so a block of size 0
    // asks for one byte.
    auto* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!block) runtimeError(203);
    return block;
}

void releaseBlock(uint8_t*& block) {
    std::free(block);
    block = nullptr;
}

void setExitCleanup(void (*atExit)(), void (*inSignal)()) {
    exitCleanup = atExit;
    signalCleanup = inSignal;
}

void setChildCleanup(void (*atExit)(), void (*inSignal)()) {
    childExitCleanup = atExit;
    childSignalCleanup = inSignal;
}

void installSignalHandlers() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, onEndingSignal);
}

void setSignalNote(const std::string& before, const std::string& after) {
    // Off before the texts change, so that a signal during the copying prints no half-written
    // note. The caller has to turn the note on again with showSignalNote.
    noteShown = 0;
    copyNote(noteBefore, before);
    copyNote(noteAfter, after);
}

void showSignalNote(bool on) {
    noteShown = on ? 1 : 0;
}

void endProgram(int code) {
    // A failure while ending (the clean-up or the screenshot) must not loop
    // back here.
    if (!cleanedUp) {
        cleanedUp = true;
        if (childExitCleanup) childExitCleanup();
        if (exitCleanup) exitCleanup();
    }
    if (!ending) {
        ending = true;
        if (const char* shot = std::getenv("TILVANE_SCREENSHOT"); shot && *shot)
            writeScreenPng(shot);
    }
    restoreTerminal();
    // _Exit flushes no stdio buffer and runs no destructors of static objects, so console output
    // still buffered would be lost without this.
    std::fflush(stdout);
    std::_Exit(code);
}

void setRuntimeErrorReport(int (*report)(int code)) {
    runtimeErrorReport = report;
}

namespace {

void writeRuntimeErrorLine(int code) {
    // endProgram does not return, so the console line below is written only when no report is set.
    if (runtimeErrorReport) endProgram(runtimeErrorReport(code));
    char line[32];
    std::snprintf(line, sizeof line, "Runtime error %03d", code);
    endHalfWrittenLine();
    writeLine(line);
}

} // namespace

void runtimeError(int code) {
    writeRuntimeErrorLine(code);
    endProgram(code);
}

void runtimeErrorBecause(int code, const std::string& why) {
    writeRuntimeErrorLine(code);
    writeErrorLine(why);
    endProgram(code);
}
