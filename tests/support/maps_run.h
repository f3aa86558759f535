// Runs of tilvane-maps (and of tilvane without an input script) as a user
// starts them from a shell: in a folder, with arguments, standard output and
// standard error kept apart; and PNG pictures of any size read back.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/harness.h"

struct ToolRun {
    int exitCode = -1; // 128 + the signal for a killed run
    std::string out;   // standard output
    std::string err;   // standard error
};

// Runs `binary` in `folder`; standard input is empty; `environment` holds
// NAME=VALUE entries added, and TILVANE_INPUT, TILVANE_SCREENSHOT and DISPLAY
// are taken away unless it sets them. A run is killed after two minutes.
ToolRun runProgram(const std::string& binary, const std::string& folder,
                   const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});
ToolRun runMaps(const std::string& folder, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {});
