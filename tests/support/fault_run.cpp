// Runs of the real program with the fault shim.

#include "support/fault_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/map_set_builder.h"

// Runs the program in a child process with a planned fault, collects its exit code and output, and
// checks what a later start makes of the files left behind. A run is started, may be waited on
// until it stops, and is then finished once, which reaps the child and removes its script and
// output files. FaultSession makes one run without faults to record the set before, the set after
// and the operations, in which a later plan can find the number of the operation to hit.
FaultRun startFaultRun(const std::string& folder, const std::string& drive,
                       const std::string& script, const FaultPlan& plan,
                       const std::string& tracePath, unsigned limitSeconds) {
    // Kept for the whole program, since a run's files are read after this call returns. The
    // counter keeps the files of runs open at the same time apart.
    static TempFolder work; // scripts and console output of the runs
    static int runNumber = 0;
    FaultRun run;
    const std::string base = work.file("run" + std::to_string(++runNumber));
    run.scriptPath = base + ".txt";
    run.outputPath = base + ".out";
    writeFile(run.scriptPath, script);
    const std::string& scriptPath = run.scriptPath;
    run.pid = fork();
    if (run.pid == 0) {
        // The child is a copy of the test program, so it leaves with _exit, which skips that
        // program's exit handlers and static destructors.
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("TILVANE_INPUT", scriptPath.c_str(), 1);
        setenv("TILVANE_DRIVE_X", drive.c_str(), 1);
        unsetenv("TILVANE_SCREENSHOT");
        unsetenv("TILVANE_DRIVE_C");
        unsetenv("TILVANE_DRIVE_D");
        // Takes effect at execl, so the shim does not count the opens below.
        setenv("LD_PRELOAD", TILVANE_FAULT_SHIM, 1);
        setenv("TILVANE_FAULT", plan.kind.c_str(), 1);
        setenv("TILVANE_FAULT_AT", std::to_string(plan.at).c_str(), 1);
        setenv("TILVANE_FAULT_ONLY", plan.only.c_str(), 1);
        setenv("TILVANE_FAULT_TIMES", std::to_string(plan.times).c_str(), 1);
        setenv("TILVANE_FAULT_TRACE", tracePath.c_str(), 1);
        int out = open(run.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int devNull = open("/dev/null", O_RDONLY);
        if (out < 0 || devNull < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || dup2(devNull, 0) < 0)
            _exit(126);
        // The timer outlives exec: a run that hangs gets SIGALRM.
        alarm(limitSeconds);
        execl(TILVANE_BINARY, TILVANE_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    return run;
}

// WUNTRACED makes the wait report a stopped child too. If the child ended instead, this call has
// collected its status and no later wait can.
bool waitStopped(const FaultRun& run) {
    int status = 0;
    return waitpid(run.pid, &status, WUNTRACED) == run.pid && WIFSTOPPED(status);
}

RunResult finishFaultRun(FaultRun& run) {
    int status = 0;
    // Tries again when a signal interrupts the wait. A stopped run is not reported here, so it
    // must be continued first.
    while (waitpid(run.pid, &status, 0) != run.pid) {}
    run.pid = -1;
    RunResult result;
    result.exitCode = exitCodeOf(status);
    result.output = readFile(run.outputPath);
    std::remove(run.outputPath.c_str());
    std::remove(run.scriptPath.c_str());
    return result;
}

RunResult runWithFault(const std::string& folder, const std::string& drive,
                       const std::string& script, const FaultPlan& plan,
                       const std::string& tracePath) {
    FaultRun run = startFaultRun(folder, drive, script, plan, tracePath);
    return finishFaultRun(run);
}

// The number on each line is dropped because the position gives it: operation n is at index n - 1,
// which matches relies on.
std::vector<FileOperation> readTrace(const std::string& tracePath) {
    std::vector<FileOperation> operations;
    std::istringstream lines(readFile(tracePath));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        long number;
        FileOperation operation;
        fields >> number >> operation.name;
        // Takes the rest of the line, so a path with spaces stays whole.
        std::getline(fields >> std::ws, operation.path);
        operations.push_back(operation);
    }
    return operations;
}

GameSet setIn(const std::string& folder) {
    return {readFile(folder + "/maphead.sod"), readFile(folder + "/GAMEMAPS.SOD")};
}

// The order matters, as checkNextStart compares this list as a whole with what folderEntries
// gives.
const std::vector<std::string> gameFolderFiles = {"GAMEMAPS.SOD", "mapdata.sod", "maphead.sod",
                                                  "objdata.sod"};

namespace {

bool tempFoldersInMemory() {
    if (access("/dev/shm", W_OK) != 0) return false;
    setenv("TMPDIR", "/dev/shm", 1);
    return true;
}

} // namespace

// `inMemory` is the first member, so TMPDIR is set before `original` and the folders below are
// made.
FaultSession::FaultSession(const std::string& session) : inMemory(tempFoldersInMemory()) {
    writeMapSetFiles(original.path, sampleMapSetSpec(21));
    copyElementFiles(original.path);
    oldSet = setIn(original.path);
    TempFolder game, drive, trace;
    fillGameFolder(game.path);
    // The empty plan makes nothing fail; the shim only lists the operations.
    RunResult run = runWithFault(game.path, drive.path, session, {}, trace.file("ops"));
    if (run.exitCode != 0) throw std::runtime_error("the session does not save: " + run.output);
    newSet = setIn(game.path);
    operations = readTrace(trace.file("ops"));
}

void FaultSession::fillGameFolder(const std::string& folder) const {
    for (const std::string& name : gameFolderFiles)
        std::filesystem::copy_file(original.file(name), folder + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

bool FaultSession::matches(long n, const std::string& name, const std::string& pathEnd) const {
    const FileOperation& op = operations[static_cast<size_t>(n - 1)];
    // The length is checked first, as a path shorter than the ending would make the subtraction
    // wrap round.
    return op.name == name && op.path.size() >= pathEnd.size() &&
           op.path.compare(op.path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0;
}

// Passing the last result as `after` gives the next match.
long FaultSession::find(const std::string& name, const std::string& pathEnd, long after) const {
    for (long n = after + 1; n <= static_cast<long>(operations.size()); ++n)
        if (matches(n, name, pathEnd)) return n;
    return 0;
}

void FaultSession::checkNextStart(const std::string& game, const std::string& drive,
                                  const std::string& script) const {
    // Edits a run left in a recovery file are offered after the drive letters
    // (the script's first two lines); taking them and then leaving without a
    // save drops the file.
    std::string keys = script;
    if (fileExists(game + "/TILVANE.REC")) {
        // Finds the second line break: in "key a\nkey b\nkey c" the breaks are at 5 and 11, so the
        // new key goes in at 12.
        size_t secondLine = keys.find('\n', keys.find('\n') + 1);
        keys.insert(secondLine == std::string::npos ? keys.size() : secondLine + 1, "key y\n");
    }
    RunResult next = runWithFault(game, drive, keys, {});
    ASSERT_NE(next.exitCode, hangExitCode) << next.output;
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.output.find("Error creating directory"), std::string::npos) << next.output;
    const GameSet after = setIn(game);
    // Head and map are compared as a pair, so a new head beside an old map fails.
    EXPECT_TRUE(after == oldSet || after == newSet) << "the set is neither the old nor the new";
    EXPECT_EQ(folderEntries(game), gameFolderFiles);
    EXPECT_TRUE(folderEntries(drive).empty());
}
