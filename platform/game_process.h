// The game a level is played in: its folder of one run (a new folder in the
// system's temporary folder, with an owner record beside it that this process
// holds locked, as the swap folder has), the links there to the game folder's
// files, the game started in it as a process group of its own with no shell,
// a look at it that never waits, and its end: when it ends by itself, when
// the editor ends (SIGTERM, then SIGKILL after 2 seconds) and when a signal
// ends the editor (one SIGTERM). A folder whose record no live process holds
// was left by an editor that died and is removed, never through a link.

#pragma once

#include <string>
#include <vector>

// The log of the game's output, in its folder; kept in the game folder under
// the same name when the game fails.
extern const char* const gameLogFileName; // "TILVANE.LOG"

// The game command: TILVANE_PLAY when set and not empty, else the first line
// of $XDG_CONFIG_HOME/tilvane/play (~/.config/tilvane/play); empty when there
// is neither.
std::string readPlayCommand();

// Removes every play folder, with its record, that was left by an editor that
// is gone. Called at the start and before each new play folder.
void removeStalePlayFolders();

// Makes a new play folder (its owner record first) and registers the clean-up
// of the game for every way out of the program. Gives its host path, or an
// empty text with `why` the reason.
std::string makePlayFolder(std::string& why);

// A symbolic link in `folder` to every entry of the current folder (the game
// folder) whose name `leftOut` does not take; false with `why` at the first
// link that cannot be made.
bool linkGameFolderEntries(const std::string& folder, bool (*leftOut)(const std::string& name),
                           std::string& why);

// Starts `words` (the program, found on PATH as a shell would, then its
// arguments) in the play folder as its own process group: standard input from
// /dev/null, standard output and error to the log there. False with `why` the
// reason when the program cannot be started; the folder stays then.
bool startGame(const std::vector<std::string>& words, std::string& why);

// Whether a game started by startGame is still running.
bool gameRunning();

struct GameEnd {
    bool ended = false;  // the game has ended since the last look
    bool failed = false; // with an exit code other than 0, or by a signal
    int exitCode = 0;
    int signal = 0;       // the signal that ended it, or 0
    std::string lastLine; // the log's last line that holds more than blanks
};

// A look at the game that never waits. When it has ended: the log's last
// line, the log copied into the game folder as gameLogFileName when it failed
// (as a new file put in place in one step), then the play folder and its
// record removed.
GameEnd checkGame();

// Removes the play folder of a game that could not be started.
void removePlayFolder();
