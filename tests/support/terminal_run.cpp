// The real program on a pseudo-terminal.

#include "support/terminal_run.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/harness.h"

// Runs the program as the child of a pseudo-terminal and gathers what it writes in `output`, which
// grows for the whole run. The waits go through waitFor, which reads and searches at once, so a
// text that came earlier matches immediately. waitExit reaps the child and clears `pid`; otherwise
// the destructor kills and reaps it.
TerminalRun::TerminalRun(const std::string& folder, const std::vector<std::string>& environment) {
    pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("TILVANE_DRIVE_C", (folder + "/.drive-c").c_str(), 1);
        unsetenv("TILVANE_INPUT");
        unsetenv("TILVANE_SCREENSHOT");
        // putenv keeps the pointer it is given, hence the copy. Coming after the lines above, an
        // entry here can override them.
        for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
        execl(TILVANE_BINARY, TILVANE_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
}

TerminalRun::~TerminalRun() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (terminal >= 0) close(terminal);
}

bool TerminalRun::waitFor(const std::string& text, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (output.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        pollfd p{terminal, POLLIN, 0};
        // The short poll lets the deadline be looked at even while the program is silent.
        if (poll(&p, 1, 50) > 0) {
            char buffer[1024];
            ssize_t n = read(terminal, buffer, sizeof buffer);
            // Nothing more can be read, so what has been gathered decides.
            if (n <= 0) return output.find(text) != std::string::npos;
            output.append(buffer, static_cast<size_t>(n));
        }
    }
    return true;
}

bool TerminalRun::waitForKeyMode(std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    auto end = std::chrono::steady_clock::now() + limit;
    while (settings().c_lflag & ICANON) {
        if (std::chrono::steady_clock::now() > end) return false;
        // A text not expected in the output makes waitFor read on until its limit.
        waitFor("\x01never", 10ms); // keeps draining the terminal
    }
    return true;
}

bool TerminalRun::type(const std::string& keys) {
    return write(terminal, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

int TerminalRun::waitExit(std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        waitFor("\x01never", 50ms); // keeps draining the terminal
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Once reaped, the number may belong to another process, so the destructor must not
            // signal it.
            pid = -1;
            // Output written just before the exit can still be waiting in the terminal.
            waitFor("\x01never", 100ms);
            return exitCodeOf(status);
        }
        if (std::chrono::steady_clock::now() > end) return -1;
    }
}

termios TerminalRun::settings() const {
    termios t{};
    tcgetattr(terminal, &t);
    return t;
}
