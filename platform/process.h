// The process: the command line, memory blocks, and the two ways the program
// ends: normally with an exit code, or with the runtime error report.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

void setCommandLine(int argc, char** argv);
// Argument n (1 is the first after the program's name); empty when absent.
std::string commandArgument(int n);

// A block of memory; running out is fatal (203).
uint8_t* allocateBlock(size_t size);
void releaseBlock(uint8_t*& block);

// Ends the program: writes the headless screenshot if one is wanted, puts the
// terminal back and exits with the code.
[[noreturn]] void endProgram(int code);
// "Runtime error " and the code in three digits on the console, then ends the
// program with the code as exit status.
[[noreturn]] void runtimeError(int code);
