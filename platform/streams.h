// Standard output and standard error as a command-line tool uses them:
// results on standard output, messages on standard error, and colour only
// for a terminal.

#pragma once

#include <string_view>

void writeOut(std::string_view text);
void writeError(std::string_view text);
bool outputIsTerminal();
