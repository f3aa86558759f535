// The real tilvane on a pseudo-terminal, as a user starts it from a shell:
// what it writes, keys typed to it one by one, its exit status, and the
// terminal's settings as it leaves them.

#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

struct TerminalRun {
    pid_t pid = -1;
    int terminal = -1; // the controlling side
    std::string output;

    // Starts tilvane in `folder` with drive C at `folder`/.drive-c and the
    // environment entries (NAME=VALUE) added; no input script.
    TerminalRun(const std::string& folder, const std::vector<std::string>& environment = {});
    ~TerminalRun();
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // Reads the terminal until `text` shows, or gives false when time is up.
    bool waitFor(const std::string& text,
                 std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits until the program takes keys one at a time (the terminal out of
    // line mode), so that what is typed next is neither echoed nor held back.
    bool waitForKeyMode(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Writes the bytes as typed keys.
    bool type(const std::string& keys);
    // The exit status (128 + the signal for a killed run), -1 when time is up.
    int waitExit(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The terminal's settings as they are now.
    termios settings() const;
};
