// Runs of the real tilvane with the fault shim (support/fault_shim.c) loaded:
// the Nth file operation fails, stops or kills the process, or every
// operation is only written down. Each run has a time limit, so a hang ends
// as a failure of its own and never holds the tests up.

#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "support/harness.h"

// What the shim does; an empty kind only counts.
struct FaultPlan {
    std::string kind; // "enospc", "eio", "short", "kill", "term", "stop", or ""
    long at;          // the operation, from 1
    std::string only; // counts only operations of this name for `at` ("rename")
    int times;        // how many operations in a row the fault hits
    FaultPlan(std::string kind = "", long at = 0, std::string only = "", int times = 1)
        : kind(std::move(kind)), at(at), only(std::move(only)), times(times) {}
};

// The exit code of a run that went past its time limit.
constexpr int hangExitCode = 128 + 14; // SIGALRM

struct FaultRun {
    pid_t pid = -1;
    std::string scriptPath, outputPath;
};

// Starts tilvane in `folder` with `script` as its input script and `drive`
// as drive X; `tracePath`, when not empty, gets the shim's list of the
// operations. The run is killed after `limitSeconds`.
FaultRun startFaultRun(const std::string& folder, const std::string& drive,
                       const std::string& script, const FaultPlan& plan,
                       const std::string& tracePath = "", unsigned limitSeconds = 60);
// Waits until the run has stopped at a "stop" fault; false when it ended.
bool waitStopped(const FaultRun& run);
// Waits for the end of the run: its exit code (128 + the signal for a killed
// run) and its console output.
RunResult finishFaultRun(FaultRun& run);
RunResult runWithFault(const std::string& folder, const std::string& drive,
                       const std::string& script, const FaultPlan& plan,
                       const std::string& tracePath = "");

// One operation of a trace: its name ("open", "create", "read", "write",
// "rename", ...) and its path.
struct FileOperation {
    std::string name, path;
};
std::vector<FileOperation> readTrace(const std::string& tracePath);

// The head and map file of a game folder, as read.
struct GameSet {
    std::string head, map;
    bool operator==(const GameSet&) const = default;
};
GameSet setIn(const std::string& folder);

// What a game folder holds: the two files of the set and the element files.
extern const std::vector<std::string> gameFolderFiles;

// The session a walk of faults goes over: a sample set of
// 21 levels as first written, the set the session saves when nothing fails,
// and that session's operations. Its temporary folders go to a memory file
// system when there is one: thousands of runs sync their files, which costs
// nothing there.
struct FaultSession {
    bool inMemory;
    TempFolder original;
    GameSet oldSet, newSet;
    std::vector<FileOperation> operations;

    // Runs `session` (which must save) once without faults.
    explicit FaultSession(const std::string& session);
    // Puts the set as first written into `folder`.
    void fillGameFolder(const std::string& folder) const;
    // Whether operation n (from 1) has that name and a path with that ending.
    bool matches(long n, const std::string& name, const std::string& pathEnd) const;
    // The first such operation after operation `after`; 0 when there is none.
    long find(const std::string& name, const std::string& pathEnd, long after = 0) const;
    // Starts again in `game` with `script` (which must leave without saving):
    // that start must find the old set or the new one, leave the game folder
    // holding nothing but its files and `drive` nothing at all.
    void checkNextStart(const std::string& game, const std::string& drive,
                        const std::string& script) const;
};
