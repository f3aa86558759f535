// What a run owns on disk: the lock on the game folder, which keeps a second
// editor (or any other program that takes the same lock) out of it, and the
// run's own folder on the swap drive, with an owner record beside it that
// says a live process uses the folder. Both go with the process however it
// ends; the folder is removed on every way out.

#pragma once

#include <string>
#include <string_view>
#include <vector>

// Takes an exclusive lock on the current folder (the game folder) for the
// life of the process. Nothing is made on disk, and the lock goes with the
// process however it ends. Gives false when another process holds it; a
// folder that cannot even be opened gives true (no one can lock it then).
bool lockGameFolder();

struct RunFolderResult {
    int code = 0;              // 0, or as makeDirectory: 3 path not found, 5 access denied or
                               // there already, others as they come
    bool staleRemoved = false; // a folder left behind by a run that is gone was removed first
    std::string reason;        // when it failed, why: the full path and the host's reason
    int ownerProcess = 0;      // not 0: the folder is a live run's, of this process id
};

// Makes the folder `folderPath` (a DOS path) for this run, readable by its
// owner only, with its owner record `recordPath` beside it: the record is
// made first, exclusively and never through a link, and this process holds a
// lock on it until it ends; it holds the process id in decimal.
//
// A folder whose record no live process holds is stale and is removed first,
// when the record and the folder belong to this user, the folder is no link
// and it holds nothing but entries named in `entryNames`: those entries, then
// the folder, then the record. A record without its folder is deleted alone.
// Anything else is left as it is, and the folder then cannot be made (5).
//
// From then on the folder, the entries of `entryNames` in it and the record
// are removed on every way out of the program: endProgram, runtimeError,
// SIGINT, SIGTERM and SIGHUP.
RunFolderResult makeRunFolder(std::string_view folderPath, std::string_view recordPath,
                              const std::vector<std::string>& entryNames);

// What removeRunFolder gives for a folder that holds entries still.
constexpr int runFolderHoldsOthers = -1;

// Removes the folder, which must be empty by then, and when it is the run
// folder, its record after it; a folder already gone counts as removed.
// Gives 0, runFolderHoldsOthers when entries are left in it, or the DOS code
// when it cannot be removed: the record then stays, so that the next run
// finds the folder stale (and refuses one that holds others' files), and
// `why`, when given, gets the folder's full path and the system's reason.
int removeRunFolder(std::string_view folderPath, std::string* why = nullptr);
