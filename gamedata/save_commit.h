// The one step that puts a saved map set in place. The new files are first
// written under pending names of their own; then a commit record that lists
// each of them, the file it replaces, and its length and checksum is written
// under a temporary name, synced and renamed into place. From that moment the
// new set counts as saved: the renames follow, then a sync of the folders and
// the record's removal, and whatever stops them, the next save or start does
// the renames still to do. A record that does not check out counts as absent,
// and pending files without a valid record are deleted.
//
// Paths are relative to the game folder (the current folder) or full host
// paths, as finalFilePath (platform/files.h) gives them: a game file that is a
// link is replaced at the link's target, so its pending file lies beside that
// target and the link itself stays.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One new file of a save and the file it replaces.
struct PendingFile {
    std::string pendingPath; // "GAMEMAPS.$$$", or beside a link's target
    std::string targetPath;  // "gamemaps.sod", or a link's target
    uint32_t length = 0;
    uint32_t checksum = 0; // crc32 of the whole file
};

// Where the pending file of the game file `gameFileDosPath` (".\GAMEMAPS.SOD")
// goes, named `pendingName`, and what it replaces.
PendingFile pendingFileFor(const std::string& gameFileDosPath, const char* pendingName);

// Writes the commit record of `files` under COMMIT.$$T, syncs it, renames it
// to COMMIT.$$$ and syncs the folder. Gives 0 or the DOS code of the failed
// step, with `failedFile` the bare name it worked on ("." for the folder).
// `inPlace` tells whether the record is there under its final name.
// With `dropsRecovery` the record also says that the recovery file goes
// once the new files are in place, before the record itself.
int writeCommitRecord(const std::vector<PendingFile>& files, bool& inPlace, std::string& failedFile,
                      bool dropsRecovery = false);

struct CommitRecovery {
    bool finished = false;  // a saved set was put in place
    bool discarded = false; // pending files, or a record that did not check out, were deleted
    int dosCode = 0;        // not 0: a file operation failed (of `failedFile`); the record stays
    std::string failedFile; // bare name
};

// Finishes the save a valid commit record describes, or deletes what an
// incomplete save left: the startup does it before it looks for the map set,
// and the writer before every save. Safe to call at any time; writes nothing
// on the console.
CommitRecovery finishInterruptedSave();

// Whether a commit record is in place under its final name.
bool commitRecordInPlace();
