// The game's map set: finding it at startup, the names of its two files, and
// reading it into the swap space and writing it back.
//
// Head file: the RLEW run tag (2 bytes), then the 32-bit offset of every level's
// header in the map file. Map file: "TED5v1.0", then the levels: each a
// header (three plane starts, three plane lengths, width, height, a 16-byte
// name, "!ID!") and three compressed plane blocks, wherever the offsets say.

#pragma once

#include <cstdint>
#include <string>

#include "levelstore/level_store.h"

extern const char* const programVersion; // "1.1"
// Where the build installs the element files, with a trailing slash
// ("/usr/share/tilvane/").
extern const char* const installedDataFolder;
extern std::string gameMapFileName;  // "GAMEMAPS.SOD"
extern std::string gameHeadFileName; // "maphead.sod"
// The run tag of the set's blocks, as its head file gives it (gameRunTag, the
// game's own, until a set is read): the game expands every block with it, so
// the level store's codecs take it both ways and the writer writes it back.
extern uint16_t mapSetRunTag;

// Banner, the game folder's lock, the recovery of an interrupted save, map
// set discovery, variant check, element tables, swap drive. Returns with
// everything set up, or ends the program.
void startUp();

// The head file's run tag into mapSetRunTag, then every level of the set
// into its swap file; `progress` is called with each
// level's number before it is read (the editor draws its progress text there).
void readMapSet(void (*progress)(int level));

// Level n's three blocks read again from the game's two files (their last
// saved state) into `record`, whose blocks must be absent; its name, width
// and height are left alone. Gives 0, or the DOS code of the failure (100 for
// a file that comes up short), with no block left allocated; `failedFile`
// then names the game file that failed.
int readLevelFromMapSet(int level, LevelRecord& record, std::string* failedFile = nullptr);

// ---- Writing the set -------------------------------------------------------
//
// writeMapSet writes the whole set, levels 1..levelCount, in one step: both
// game files are written under pending names ("MAPHEAD.$$$", "GAMEMAPS.$$$",
// beside the files they replace; for a game file that is a link, beside the
// link's target), synced, listed in the commit record, and only then renamed
// over the game files, which keep their permission bits. Whatever happens, the
// game files hold either the old set or the new one: a failure before the
// commit record is in place leaves them as they were and deletes the pending
// files; after it, the writer finishes the commit at once if it can, and
// otherwise the next save or start does (finishInterruptedSave,
// gamedata/save_commit.h). The writer neither writes on the console nor ends
// the run; it calls nothing but the file layer and `source`.
//
// How to call it:
//   MapSetSource source{takeLevel, returnLevel, progress};
//   SaveOutcome outcome = writeMapSet(source);
//   if (outcome.failedStep != SaveStep::none) {
//       ... saveFailureText(outcome, 0) and (outcome, 1) tell the user;
//       outcome.committed: the new set is in place all the same;
//       outcome.commitLeft: it is complete and goes in at the next save or start;
//       neither: the game files are as they were.
//   }
// The current folder must be the game folder, and gameMapFileName,
// gameHeadFileName and levelCount must be set (startUp does all that; a
// program of its own does it itself, and takes lockGameFolder first).

// Where the writer takes the levels from: the swap space, or a set held in
// memory.
struct MapSetSource {
    // Level n with its three blocks in memory (the width, height and name of
    // the record are written too), or null when they cannot be had, with
    // `dosCode` set to why. The writer reads the record only until it calls
    // returnLevel for the level. Called once per level, in level order.
    const LevelRecord* (*takeLevel)(int level, int& dosCode);
    // The writer is done with level n's blocks; may be null.
    void (*returnLevel)(int level);
    // Called once per level, just before takeLevel, for a progress display;
    // may be null.
    void (*progress)(int level);
    // The editor's saves: the recovery file (gamedata/recovery_file.h), whose
    // edits the new set holds, goes as part of the commit. A program of its
    // own leaves it for the editor that wrote it.
    bool dropsRecoveryFile = false;
};

// The step of a save that failed.
enum class SaveStep : uint8_t {
    none,         // nothing failed
    earlierSave,  // finishing the commit an earlier save left
    takeLevel,    // a level's blocks could not be had (`level`)
    createFile,   // creating a pending file or the record (`fileName`)
    writeFile,    // writing it
    flushFile,    // syncing or closing it
    renameFile,   // renaming it into place
    syncFolder,   // syncing the folder's entries
    deleteRecord, // deleting the commit record once the set is in place
};

struct SaveOutcome {
    SaveStep failedStep = SaveStep::none;
    std::string fileName;    // the bare name of the file the failed step worked on
    int level = 0;           // the level, for SaveStep::takeLevel
    int dosCode = 0;         // the DOS error code of the failure
    bool committed = false;  // the new set is in place (always so when nothing failed)
    bool commitLeft = false; // not in place, but complete and recorded: the next save or
                             // start puts it in place
    std::string reason;      // the failed file's full path and the system's reason ("/games/
                             // sod/GAMEMAPS.$$$: No space left on device"); empty for takeLevel
};

SaveOutcome writeMapSet(const MapSetSource& source);

// The whole set as a copy for the game to play: `mapFile` and `headFile`
// (paths in a folder of the caller's own, which must not hold them yet) get
// the very bytes writeMapSet would give the game folder from the same source,
// with no commit record and nothing of the game folder touched. A failure is
// given back as writeMapSet gives it, and the files it made are deleted.
SaveOutcome writeMapSetCopy(const MapSetSource& source, const std::string& mapFile,
                            const std::string& headFile);

// The two lines of at most 32 characters each that tell the user about a
// failed save: what failed with its DOS code ("Error 101 writing
// GAMEMAPS.$$$."), then what became of the set, the edits being kept ("Not
// saved; your edits are kept.").
std::string saveFailureText(const SaveOutcome& outcome, int line);

std::string upperCase(std::string text);
