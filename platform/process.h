// The process: the command line, memory blocks, and the two ways the program
// ends: normally with an exit code, or with the runtime error report.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Opens /dev/null on each of the three standard streams that is closed, so
// that no file the program opens later takes its place. The first call of
// both programs.
void keepStandardStreamsOpen();

void setCommandLine(int argc, char** argv);
// Argument n (1 is the first after the program's name); empty when absent.
std::string commandArgument(int n);

// A block of memory; running out is fatal (203).
uint8_t* allocateBlock(size_t size);
void releaseBlock(uint8_t*& block);

// Ends the program: runs the clean-up of the way out, writes the headless
// screenshot if one is wanted, puts the terminal back and exits with the code.
[[noreturn]] void endProgram(int code);
// "Runtime error " and the code in three digits on a console line of its own
// (a half-written line is ended first), then ends the program with the code
// as exit status.
[[noreturn]] void runtimeError(int code);
// The same, with why on a line of standard error after it (writeErrorLine);
// a program that reports its runtime errors its own way gets the code alone.
[[noreturn]] void runtimeErrorBecause(int code, const std::string& why);

// For a program that reports its errors its own way (the command-line tool):
// a runtime error then calls `report` with its code in place of the console
// line, and the program ends with the exit status `report` gives.
void setRuntimeErrorReport(int (*report)(int code));

// The clean-up of every way out of the program. `atExit` runs once in
// endProgram, and so after every runtime error; a failure inside it must not
// end in runtimeError, and endProgram never runs it twice. `inSignal` runs in
// the handlers of SIGINT, SIGTERM and SIGHUP and may only make calls that are
// safe in a signal handler. Either may be null.
void setExitCleanup(void (*atExit)(), void (*inSignal)());
// A second clean-up of the same kind, for a process the program started (the
// game a level is played in): it runs before the one above on every way out.
void setChildCleanup(void (*atExit)(), void (*inSignal)());
// SIGINT, SIGTERM and SIGHUP end the program at once, as the DOS break key
// did: nothing is stored, the clean-up of the way out runs, the terminal is
// put back and the signal ends the process.
void installSignalHandlers();
// While on, the handlers of the ending signals write one line to standard
// error: `before`, the signal's number, `after`. Each text is cut to 255
// characters.
void setSignalNote(const std::string& before, const std::string& after);
void showSignalNote(bool on);
