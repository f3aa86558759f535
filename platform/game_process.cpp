// The game's process and its folder of one run, through POSIX. The folder is
// "tilvane-play-XXXXXX" in TMPDIR (else /tmp), its record the same name with
// ".own" beside it, made first and exclusively and held locked by this
// process; the game inherits the lock, so a folder stays while a game started
// by an editor that died still runs. Nothing in the folder is ever followed:
// it holds links to the user's own files, and its removal unlinks them.
// The host paths and the game's group are kept in fixed storage, so that the
// clean-up of a signal handler only sends a signal.

#include "platform/game_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/process.h"

extern char** environ;

const char* const gameLogFileName = "TILVANE.LOG";

namespace {

constexpr const char* folderPrefix = "tilvane-play-";
constexpr const char* recordSuffix = ".own";
constexpr size_t randomPart = 6; // the XXXXXX of mkdtemp
constexpr size_t pathBytes = 4096;
constexpr int maxDepth = 32;          // deeper folders made by the game stay
constexpr size_t commandBytes = 4096; // of the play file's first line
constexpr size_t logTailBytes = 4096; // where the last line is looked for
constexpr long endingWaitMs = 2000;   // SIGTERM, then SIGKILL after this
constexpr long endingStepMs = 10;

char folderHost[pathBytes];
char recordHost[pathBytes];
int recordFd = -1;
pid_t gamePid = 0;
volatile sig_atomic_t gameGroup = 0;
bool cleanupRegistered = false;

std::string reason(int error) {
    return std::strerror(error);
}

std::string temporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

bool copyPath(char* to, const std::string& from) {
    if (from.size() >= pathBytes) return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

bool isRecordName(const char* name) {
    const size_t prefix = std::strlen(folderPrefix), suffix = std::strlen(recordSuffix);
    const size_t length = std::strlen(name);
    return length == prefix + randomPart + suffix &&
           std::strncmp(name, folderPrefix, prefix) == 0 &&
           std::strcmp(name + prefix + randomPart, recordSuffix) == 0;
}

// Removes the entry `name` of the folder `parent` and, for a folder (never a
// link to one), everything in it first. Never follows a link.
bool removeEntry(int parent, const char* name, int depth) {
    struct stat st;
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return unlinkat(parent, name, 0) == 0 || errno == ENOENT;
    if (depth >= maxDepth) return false;
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    bool removed = true;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        removed = removeEntry(fd, entry->d_name, depth + 1) && removed;
    }
    closedir(dir);
    return removed && unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

// A folder at a host path, with all it holds, never through a link.
bool removeTree(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool removed = removeEntry(fd, name.c_str(), 0);
    close(fd);
    return removed;
}

// The record whose name is `record` in `root`: when no live process holds it
// and it and its folder are this user's, the folder goes, then the record.
void removeIfStale(const std::string& root, const char* record) {
    const std::string recordPath = root + "/" + record;
    const std::string folderPath =
        recordPath.substr(0, recordPath.size() - std::strlen(recordSuffix));
    const int fd = open(recordPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held, named, folder;
    const bool stale = fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
                       flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       lstat(recordPath.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
                       named.st_ino == held.st_ino;
    if (stale) {
        if (lstat(folderPath.c_str(), &folder) != 0) {
            if (errno == ENOENT) unlink(recordPath.c_str());
        } else if (S_ISDIR(folder.st_mode) && folder.st_uid == geteuid() &&
                   removeTree(folderPath)) {
            unlink(recordPath.c_str());
        }
    }
    close(fd);
}

void sleepMs(long ms) {
    struct timespec step = {0, ms * 1000000L};
    while (nanosleep(&step, &step) != 0 && errno == EINTR) {}
}

// Whether the game's group still has a member, its leader reaped or not.
bool groupAlive(pid_t group) {
    return kill(-group, 0) == 0 || errno == EPERM;
}

// The folder and the record go, the record last: a folder that cannot be
// removed keeps its record, unlocked, and is stale for the next start.
void removeOwnFolder() {
    if (folderHost[0] != 0 && removeTree(folderHost)) unlink(recordHost);
    if (recordFd >= 0) close(recordFd);
    recordFd = -1;
    folderHost[0] = 0;
}

bool writeAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// The log copied into the current folder (the game folder) as a new file,
// flushed, then renamed over the name in one step; an entry of the name in
// another case is the one replaced.
void keepLog(const std::string& log) {
    std::string target = gameLogFileName;
    if (DIR* dir = opendir(".")) {
        while (dirent* entry = readdir(dir))
            if (strcasecmp(entry->d_name, gameLogFileName) == 0) target = entry->d_name;
        closedir(dir);
    }
    const int in = open(log.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return;
    char temp[] = ".TILVANE.LOG.XXXXXX";
    const int out = mkostemp(temp, O_CLOEXEC);
    if (out < 0) {
        close(in);
        return;
    }
    static char buffer[65536];
    bool copied = true;
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) copied = false;
        if (n <= 0) break;
        copied = writeAll(out, buffer, static_cast<size_t>(n));
        if (!copied) break;
    }
    close(in);
    copied = fchmod(out, 0644) == 0 && fsync(out) == 0 && copied;
    copied = close(out) == 0 && copied;
    if (!copied || rename(temp, target.c_str()) != 0) unlink(temp);
}

// The last line of the log that holds more than blanks, its control
// characters made blanks, without blanks at either end.
std::string lastLogLine(const std::string& log) {
    const int fd = open(log.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st;
    std::string tail;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const off_t start = st.st_size > static_cast<off_t>(logTailBytes)
                                ? st.st_size - static_cast<off_t>(logTailBytes)
                                : 0;
        static char bytes[logTailBytes];
        const ssize_t n = pread(fd, bytes, sizeof bytes, start);
        if (n > 0) tail.assign(bytes, static_cast<size_t>(n));
    }
    close(fd);
    for (char& c : tail)
        if (c != '\n' && (static_cast<unsigned char>(c) < 32 || c == 127)) c = ' ';
    size_t end = tail.size();
    while (end > 0) {
        const size_t start = tail.rfind('\n', end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string line = tail.substr(from, end - from);
        const size_t first = line.find_first_not_of(" \n");
        if (first != std::string::npos) {
            const size_t last = line.find_last_not_of(" \n");
            return line.substr(first, last - first + 1);
        }
        if (start == std::string::npos) break;
        end = start;
    }
    return {};
}

// What a wait status says of the game's end, the log read and kept, the
// folder removed.
GameEnd finishGame(int status) {
    GameEnd end;
    end.ended = true;
    if (WIFEXITED(status)) {
        end.exitCode = WEXITSTATUS(status);
        end.failed = end.exitCode != 0;
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
        end.failed = true;
    }
    gamePid = 0;
    gameGroup = 0;
    const std::string log = std::string(folderHost) + "/" + gameLogFileName;
    if (folderHost[0] != 0) {
        end.lastLine = lastLogLine(log);
        if (end.failed) keepLog(log);
    }
    removeOwnFolder();
    return end;
}

// The normal end of the program: a game that ended by itself is finished as
// at any look; one still running gets SIGTERM, and SIGKILL when its group
// has not gone 2 seconds later. Then its folder goes.
void endGameOnExit() {
    if (gamePid > 0) {
        const pid_t pid = gamePid, group = gamePid;
        int status = 0;
        pid_t waited;
        while ((waited = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {}
        if (waited == pid) {
            finishGame(status);
        } else {
            gameGroup = 0;
            gamePid = 0;
            kill(-group, SIGTERM);
            bool reaped = waited < 0;
            for (long waitedMs = 0; waitedMs < endingWaitMs; waitedMs += endingStepMs) {
                if (!reaped && waitpid(pid, &status, WNOHANG) == pid) reaped = true;
                if (reaped && !groupAlive(group)) break;
                sleepMs(endingStepMs);
            }
            if (groupAlive(group)) kill(-group, SIGKILL);
            if (!reaped)
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }
    }
    removeOwnFolder();
}

// Safe in a signal handler: one signal to the group, and nothing else.
void endGameInSignal() {
    if (const pid_t group = gameGroup; group > 0) kill(-group, SIGTERM);
}

} // namespace

std::string readPlayCommand() {
    if (const char* command = std::getenv("TILVANE_PLAY"); command && *command) return command;
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else
        return {};
    const std::string file = config + "/tilvane/play";
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st;
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        static char bytes[commandBytes];
        ssize_t n;
        while ((n = read(fd, bytes, sizeof bytes)) < 0 && errno == EINTR) {}
        if (n > 0) text.assign(bytes, static_cast<size_t>(n));
    }
    close(fd);
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

void removeStalePlayFolders() {
    const std::string root = temporaryRoot();
    DIR* dir = opendir(root.c_str());
    if (!dir) return;
    std::vector<std::string> records;
    while (dirent* entry = readdir(dir))
        if (isRecordName(entry->d_name)) records.push_back(entry->d_name);
    closedir(dir);
    for (const std::string& record : records) removeIfStale(root, record.c_str());
}

std::string makePlayFolder(std::string& why) {
    removeStalePlayFolders();
    if (!cleanupRegistered) {
        setChildCleanup(endGameOnExit, endGameInSignal);
        cleanupRegistered = true;
    }
    const std::string root = temporaryRoot();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string pattern = root + "/" + folderPrefix + "XXXXXX" + recordSuffix;
        if (pattern.size() >= pathBytes) {
            why = reason(ENAMETOOLONG);
            return {};
        }
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        const int fd =
            mkostemps(name.data(), static_cast<int>(std::strlen(recordSuffix)), O_CLOEXEC);
        if (fd < 0) {
            why = reason(errno);
            return {};
        }
        const std::string record = name.data();
        const std::string folder = record.substr(0, record.size() - std::strlen(recordSuffix));
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || mkdir(folder.c_str(), 0700) != 0) {
            const int error = errno;
            unlink(record.c_str());
            close(fd);
            if (error == EEXIST) continue;
            why = reason(error);
            return {};
        }
        copyPath(folderHost, folder);
        copyPath(recordHost, record);
        recordFd = fd;
        return folder;
    }
    why = reason(EEXIST);
    return {};
}

bool linkGameFolderEntries(const std::string& folder, bool (*leftOut)(const std::string& name),
                           std::string& why) {
    char here[pathBytes];
    if (!getcwd(here, sizeof here)) {
        why = reason(errno);
        return false;
    }
    DIR* dir = opendir(".");
    if (!dir) {
        why = reason(errno);
        return false;
    }
    bool linked = true;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || leftOut(name)) continue;
        const std::string target = std::string(here) + "/" + name;
        if (symlink(target.c_str(), (folder + "/" + name).c_str()) != 0) {
            why = name + ": " + reason(errno);
            linked = false;
            break;
        }
    }
    closedir(dir);
    return linked;
}

bool startGame(const std::vector<std::string>& words, std::string& why) {
    if (words.empty() || folderHost[0] == 0) {
        why = reason(ENOENT);
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const std::string log = std::string(folderHost) + "/" + gameLogFileName;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addchdir_np(&actions, folderHost);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, signal);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);

    // A SIGCHLD ignored by whoever started the editor would have the game
    // reaped unseen, its failure lost: this process waits for it.
    std::signal(SIGCHLD, SIG_DFL);
    // The game holds the record's lock too, through a descriptor of its own
    // that the exec keeps.
    const int inherited = recordFd >= 0 ? fcntl(recordFd, F_DUPFD, 3) : -1;
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    if (inherited >= 0) close(inherited);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        why = reason(error);
        return false;
    }
    gamePid = pid;
    gameGroup = pid;
    return true;
}

bool gameRunning() {
    return gamePid > 0;
}

GameEnd checkGame() {
    if (gamePid <= 0) return {};
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(gamePid, &status, WNOHANG)) < 0 && errno == EINTR) {}
    if (waited == 0) return {};
    if (waited < 0) status = 0; // not this process's child any more: nothing to tell of it
    return finishGame(status);
}

void removePlayFolder() {
    removeOwnFolder();
}
