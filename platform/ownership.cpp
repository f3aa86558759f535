// The game folder's lock and the run folder with its owner record. Both
// rest on flock: a lock goes with the process that holds it, so a record
// that nobody holds locked was left by a run that is gone. The host paths of
// the run folder are worked out once, when it is made, so that the clean-up
// of a signal handler only unlinks and removes.

#include "platform/ownership.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/process.h"

namespace {

constexpr int maxEntries = 64;
constexpr size_t pathBytes = 4096;

int gameFolderLock = -1;

// The run folder, for its removal on every way out.
char folderHost[pathBytes];
char recordHost[pathBytes];
char entryHost[maxEntries][pathBytes];
int entryCount = 0;
int recordFd = -1;
volatile sig_atomic_t folderOwned = 0;
volatile sig_atomic_t recordOwned = 0;

void removeRecord() {
    if (unlink(recordHost) == 0 || errno == ENOENT) recordOwned = 0;
}

// Safe in a signal handler: unlink, rmdir and flags.
void removeRunFolderOnExit() {
    if (folderOwned) {
        for (int i = 0; i < entryCount; ++i) unlink(entryHost[i]);
        if (rmdir(folderHost) != 0 && errno != ENOENT) return; // the record stays: stale next time
        folderOwned = 0;
    }
    if (recordOwned) removeRecord();
}

bool copyPath(char* to, const std::string& from) {
    if (from.size() >= pathBytes) return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

bool sameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isNamed(const char* name, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

// Deletes the entries of a stale folder and the folder, never through a
// link; false when it holds anything else or something cannot be removed.
bool removeStaleFolder(const std::string& folder, const std::vector<std::string>& names) {
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return false;
    struct stat st;
    if (fstat(dirFd, &st) != 0 || st.st_uid != geteuid()) {
        close(dirFd);
        return false;
    }
    std::vector<std::string> found;
    int listFd = dup(dirFd);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    bool onlyOwn = dir != nullptr;
    while (dir && onlyOwn) {
        dirent* entry = readdir(dir);
        if (!entry) break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat entrySt;
        onlyOwn = isNamed(entry->d_name, names) &&
                  fstatat(dirFd, entry->d_name, &entrySt, AT_SYMLINK_NOFOLLOW) == 0 &&
                  S_ISREG(entrySt.st_mode);
        found.push_back(entry->d_name);
    }
    if (dir)
        closedir(dir);
    else if (listFd >= 0)
        close(listFd);
    for (size_t i = 0; onlyOwn && i < found.size(); ++i)
        onlyOwn = unlinkat(dirFd, found[i].c_str(), 0) == 0;
    close(dirFd);
    return onlyOwn && rmdir(folder.c_str()) == 0;
}

// The process id a live run's record holds, or 0 when it holds none.
int recordedProcess(int fd) {
    char text[24];
    ssize_t got = read(fd, text, sizeof text - 1);
    if (got <= 0) return 0;
    long id = 0;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9' && id < 100000000; ++i)
        id = id * 10 + (text[i] - '0');
    return static_cast<int>(id);
}

// A record no live process holds: its folder goes (when it holds only the
// run's own entries), then the record. Gives whether a folder was removed;
// `owner` gets the process id of a live run that holds it.
bool removeStaleRun(const std::string& folder, const std::string& record,
                    const std::vector<std::string>& names, int& owner) {
    int fd = open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held, named, folderSt;
    const bool ours = fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid();
    const bool unlocked = ours && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (ours && !unlocked && errno == EWOULDBLOCK) owner = recordedProcess(fd);
    bool stale = unlocked &&
                 // Still the record of that name: not one a new run has made
                 // since another one removed this.
                 lstat(record.c_str(), &named) == 0 && sameEntry(held, named);
    bool folderRemoved = false;
    if (stale) {
        if (lstat(folder.c_str(), &folderSt) != 0) {
            if (errno == ENOENT) unlink(record.c_str()); // a record left without its folder
        } else if (S_ISDIR(folderSt.st_mode) && removeStaleFolder(folder, names)) {
            folderRemoved = true;
            unlink(record.c_str());
        }
    }
    close(fd);
    return folderRemoved;
}

int pathCode(int error) {
    // A missing folder on the way is a path that does not exist.
    return error == ENOENT || error == ENOTDIR ? dosError::pathNotFound : dosCodeOfHostError(error);
}

// "path: the host's reason".
std::string reasonFor(const std::string& path, int error) {
    return absolutePath(path) + ": " + std::strerror(error);
}

// "path: in use by a running Tilvane (process N)".
std::string reasonOwnedBy(const std::string& record, int process) {
    return absolutePath(record) + ": in use by a running Tilvane (process " +
           std::to_string(process) + ")";
}

// Makes the record, then the folder, and registers both for removal: 0, or
// the code of what failed, with why in `reason` (nothing is left made then).
int makeRecordAndFolder(const std::string& folder, const std::string& record,
                        const std::vector<std::string>& entryNames, std::string& reason) {
    int fd = open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = reasonFor(record, errno);
        return pathCode(errno);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || mkdir(folder.c_str(), 0700) != 0) {
        int error = errno;
        reason = reasonFor(folder, error);
        unlink(record.c_str());
        close(fd);
        return pathCode(error);
    }
    // For another editor that finds the folder taken; the lock alone is what
    // counts, so a failure here changes nothing.
    const std::string id = std::to_string(getpid()) + "\n";
    if (write(fd, id.data(), id.size()) < 0) {}

    // A folder of an earlier call in this process is not this run's any more.
    folderOwned = 0;
    recordOwned = 0;
    if (recordFd >= 0) close(recordFd);
    recordFd = fd;
    bool fits = copyPath(folderHost, folder) && copyPath(recordHost, record);
    entryCount = 0;
    for (const std::string& name : entryNames)
        if (entryCount < maxEntries && copyPath(entryHost[entryCount], folder + "/" + name))
            ++entryCount;
    if (fits) {
        folderOwned = 1;
        recordOwned = 1;
        setExitCleanup(removeRunFolderOnExit, removeRunFolderOnExit);
    }
    return 0;
}

} // namespace

bool lockGameFolder() {
    if (gameFolderLock >= 0) return true;
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error != EWOULDBLOCK;
    }
    gameFolderLock = fd;
    return true;
}

RunFolderResult makeRunFolder(std::string_view folderPath, std::string_view recordPath,
                              const std::vector<std::string>& entryNames) {
    RunFolderResult result;
    const std::string folder = hostPath(folderPath), record = hostPath(recordPath);
    if (folder.empty() || record.empty()) {
        result.code = dosError::pathNotFound;
        const char letter = folderPath.empty() ? '?' : folderPath[0];
        result.reason = std::string("no folder stands for drive ") + letter + " (TILVANE_DRIVE_" +
                        static_cast<char>(std::toupper(letter)) + " names one)";
        return result;
    }
    result.staleRemoved = removeStaleRun(folder, record, entryNames, result.ownerProcess);

    // The ending signals wait until the record and the folder are registered
    // for removal: one that came between their making and that would end the
    // run and leave them behind.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    result.code = makeRecordAndFolder(folder, record, entryNames, result.reason);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (result.code != 0 && result.ownerProcess != 0)
        result.reason = reasonOwnedBy(record, result.ownerProcess);
    return result;
}

int removeRunFolder(std::string_view folderPath, std::string* why) {
    const std::string folder = hostPath(folderPath);
    if (folder.empty()) return dosError::pathNotFound;
    if (rmdir(folder.c_str()) != 0 && errno != ENOENT) {
        const int error = errno;
        if (why) *why = reasonFor(folder, error);
        return error == ENOTEMPTY || error == EEXIST ? runFolderHoldsOthers
                                                     : dosCodeOfHostError(error);
    }
    if (folderOwned && folder == folderHost) {
        folderOwned = 0;
        removeRecord(); // when it fails, the way out tries again
        close(recordFd);
        recordFd = -1;
    }
    return 0;
}
