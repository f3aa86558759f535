// Runs of the real programs, and PNG pictures read back.

#include "support/maps_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/harness.h"

// The output files lie in a temporary folder, so they do not show up among the entries of the
// folder under test. A relative binary path is looked up from that folder, since the child changes
// into it before exec.
ToolRun runProgram(const std::string& binary, const std::string& folder,
                   const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
    TempFolder work;
    const std::string outPath = work.file("out.txt"), errPath = work.file("err.txt");
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        alarm(120); // a run that hangs ends, killed, as a failure of its own
        // Taken away before the list is applied, so that a test can still set any of the three
        // itself.
        for (const char* name : {"TILVANE_INPUT", "TILVANE_SCREENSHOT", "DISPLAY"}) unsetenv(name);
        for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        // Streams that cannot be set up end the child with 126, which keeps this apart from the
        // 127 of a failed exec.
        if (out < 0 || err < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        execProgram(binary, arguments);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ToolRun run;
    run.exitCode = exitCodeOf(status);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

// The binary's path is fixed when the tests are built.
ToolRun runMaps(const std::string& folder, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment) {
    return runProgram(TILVANE_MAPS_BINARY, folder, arguments, environment);
}
