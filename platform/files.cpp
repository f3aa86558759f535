// Files and folders: DOS paths on the host's file system, names matched
// ignoring case, and host errors turned into DOS error codes.

#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process.h"

namespace {

int lastError = 0;
// Why the last try... failed: the host's error number, or words of our own
// where the host had none (a refusal, a file that ends too soon).
int lastHostError = 0;
const char* lastOwnWords = "";
int lastWriteStop = 0; // the host error that ended the last short write, 0 for none
long writeBudget = -1; // bytes still allowed before writes fail; -1 without limit

struct ErrnoCode {
    int err, dos;
};
// Host errors the program can meet, as the DOS codes of the same failure.
// Anything else is reported as access denied.
const ErrnoCode errnoCodes[] = {
    {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},    {EACCES, 5},  {EPERM, 5},
    {EROFS, 5},  {EEXIST, 5},  {EISDIR, 5},       {ETXTBSY, 5},  {EMFILE, 4},  {ENFILE, 4},
    {EBADF, 6},  {ENOMEM, 8},  {ENOSPC, 101},     {EDQUOT, 101}, {EFBIG, 101}, {EIO, 29},
};

int dosCodeOf(int err) {
    for (const ErrnoCode& e : errnoCodes)
        if (e.err == err) return e.dos;
    return dosError::accessDenied;
}

constexpr const char noDriveWords[] = "no folder stands for that drive";
constexpr const char endsTooSoonWords[] = "the file ends too soon";

// The path of an open file as the system has it, or empty.
std::string pathOfOpenFile(int fd) {
    char link[32], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return {};
    return std::string(target, static_cast<size_t>(length));
}

// A file operation that failed for good: "Runtime error NNN", and on
// standard error the file in full and why.
[[noreturn]] void fatalFileError(int dosCode, const std::string& path, const char* why) {
    runtimeErrorBecause(dosCode, path.empty() ? std::string(why) : absolutePath(path) + ": " + why);
}
[[noreturn]] void fatalHostError(int err, const std::string& path) {
    fatalFileError(dosCodeOf(err), path, std::strerror(err));
}
// The same for the host error just met on an open file or at a path.
[[noreturn]] void fatalHostError(FileHandle file) {
    const int err = errno;
    fatalHostError(err, pathOfOpenFile(file.fd));
}
[[noreturn]] void fatalHostError(const std::string& path) {
    fatalHostError(errno, path);
}

// The DOS code of a host error, noted as the reason of the failure.
int hostFailure(int err) {
    lastHostError = err;
    lastOwnWords = "";
    return dosCodeOf(err);
}

// A failure the host gave no error number for, in words of our own.
int ownFailure(int dosCode, const char* words) {
    lastHostError = 0;
    lastOwnWords = words;
    return dosCode;
}

// Notes a failed try... and gives false.
bool fail(int dosCode) {
    lastError = dosCode;
    return false;
}
bool failHost(int err) {
    return fail(hostFailure(err));
}
bool failOwn(int dosCode, const char* words) {
    return fail(ownFailure(dosCode, words));
}
// A write that stopped short: the disk is full, or the host said why.
bool failShortWrite() {
    return failHost(lastWriteStop != 0 ? lastWriteStop : ENOSPC);
}

// Splits "folder/name" at the last slash; the folder of a bare name is ".".
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// Why a file with this status may not be opened (0 when it may): only a
// regular file is a file, and one without any write permission counts as
// read-only even for a user the system would let write it.
int refusalOf(const struct stat& st, bool forWriting) {
    if (S_ISDIR(st.st_mode)) return hostFailure(EISDIR);
    if (!S_ISREG(st.st_mode)) return ownFailure(dosError::accessDenied, "not a regular file");
    if (forWriting && (st.st_mode & 0222) == 0)
        return ownFailure(dosError::accessDenied, "no write permission");
    return 0;
}

// Opens a file just found to be regular without waiting on it (should a
// named pipe or a device have taken its place meanwhile, an ordinary open
// would block) and checks again what was opened. Gives the DOS code of a
// failure, 0 on success.
int openRegularFile(const std::string& path, int flags, FileHandle& file) {
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return hostFailure(errno);
    struct stat st;
    int refusal =
        fstat(fd, &st) != 0 ? hostFailure(errno) : refusalOf(st, (flags & O_ACCMODE) != O_RDONLY);
    // Reads and writes of the file then behave as on any open file.
    if (refusal == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refusal = hostFailure(errno);
    if (refusal != 0) {
        close(fd);
        return refusal;
    }
    file.fd = fd;
    return 0;
}

} // namespace

std::string driveFolder(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return {};
    std::string variable = std::string("TILVANE_DRIVE_") + letter;
    if (const char* folder = std::getenv(variable.c_str()); folder && *folder) return folder;
    if (letter != 'C') return {};
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string hostPath(std::string_view dosPath) {
    std::string path;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        path = driveFolder(dosPath[0]);
        if (path.empty()) return {};
        dosPath.remove_prefix(2);
        if (!dosPath.empty() && dosPath[0] != '\\') path += '/';
    } else if (dosPath.substr(0, 2) == ".\\") {
        dosPath.remove_prefix(2);
    }
    for (char c : dosPath) path += c == '\\' ? '/' : c;
    if (path.empty()) return path;

    std::string folder, name;
    splitPath(path, folder, name);
    if (name.empty() || access(path.c_str(), F_OK) == 0) return path;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (strcasecmp(entry->d_name, name.c_str()) == 0) {
                if (folder == ".")
                    path.clear();
                else if (folder != "/")
                    path = folder + '/';
                else
                    path = "/";
                path.append(entry->d_name);
                break;
            }
        }
        closedir(dir);
    }
    return path;
}

bool lookUpEntry(std::string_view dosPath, std::string* nameOnDisk) {
    std::string path = hostPath(dosPath);
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0) return false;
    if (nameOnDisk) {
        std::string folder;
        splitPath(path, folder, *nameOnDisk);
    }
    return true;
}

int lastFileError() {
    return lastError;
}

bool tryOpenFile(std::string_view dosPath, bool forWriting, FileHandle& file) {
    std::string path = hostPath(dosPath);
    file.fd = -1;
    if (path.empty()) return failOwn(dosError::pathNotFound, noDriveWords);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return failHost(errno);
    lastError = refusalOf(st, forWriting);
    if (lastError == 0) lastError = openRegularFile(path, forWriting ? O_RDWR : O_RDONLY, file);
    return lastError == 0;
}

bool tryCreateFile(std::string_view dosPath, FileHandle& file) {
    std::string path = hostPath(dosPath);
    file.fd = -1;
    if (path.empty()) return failOwn(dosError::pathNotFound, noDriveWords);
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        // An existing file is emptied only once it is known to be a regular
        // file that may be written.
        lastError = refusalOf(st, true);
        if (lastError == 0) lastError = openRegularFile(path, O_WRONLY, file);
        if (lastError == 0 && ftruncate(file.fd, 0) != 0) {
            lastError = hostFailure(errno);
            close(file.fd);
            file.fd = -1;
        }
        return lastError == 0;
    }
    if (errno != ENOENT) return failHost(errno);
    // O_EXCL: a new file is never made through a link, not even one that
    // points to a name that does not exist yet.
    file.fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0644);
    lastError = file.fd < 0 ? hostFailure(errno) : 0;
    return file.fd >= 0;
}

FileIdentity fileIdentity(std::string_view dosPath) {
    std::string path = hostPath(dosPath);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool isSameFile(std::string_view dosPathA, std::string_view dosPathB) {
    const FileIdentity a = fileIdentity(dosPathA);
    return a.inode != 0 && a == fileIdentity(dosPathB);
}

void seekFile(FileHandle file, uint32_t offset) {
    if (lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) fatalHostError(file);
}

size_t readUpTo(FileHandle file, void* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = read(file.fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fatalHostError(file);
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void readBytes(FileHandle file, void* buffer, size_t count) {
    if (readUpTo(file, buffer, count) != count)
        fatalFileError(dosError::shortRead, pathOfOpenFile(file.fd), endsTooSoonWords);
}

namespace {

// Writes up to count bytes; a full disk ends it early. Gives the bytes
// written, and in `error` the host error that stopped it (0 when none did).
size_t writeSome(FileHandle file, const void* buffer, size_t count, int& error) {
    size_t done = 0;
    error = 0;
    lastWriteStop = 0;
    while (done < count) {
        size_t want = count - done;
        if (writeBudget >= 0) {
            if (writeBudget == 0) break;
            want = std::min<size_t>(want, static_cast<size_t>(writeBudget));
        }
        ssize_t n = write(file.fd, static_cast<const char*>(buffer) + done, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
            lastWriteStop = errno;
            break;
        }
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
        if (writeBudget >= 0) writeBudget -= n;
    }
    return done;
}

} // namespace

size_t writeUpTo(FileHandle file, const void* buffer, size_t count) {
    int error;
    size_t done = writeSome(file, buffer, count, error);
    if (error != 0) fatalHostError(error, pathOfOpenFile(file.fd));
    return done;
}

void writeBytes(FileHandle file, const void* buffer, size_t count) {
    if (writeUpTo(file, buffer, count) != count)
        fatalFileError(dosError::shortWrite, pathOfOpenFile(file.fd),
                       std::strerror(lastWriteStop != 0 ? lastWriteStop : ENOSPC));
}

void syncAndClose(FileHandle& file) {
    if (fsync(file.fd) != 0 && errno != EINVAL) fatalHostError(file);
    closeFile(file);
}

void closeFile(FileHandle& file) {
    const int fd = file.fd;
    file.fd = -1;
    const std::string path = pathOfOpenFile(fd); // the descriptor goes even when close fails
    if (close(fd) != 0) fatalHostError(path);
}

void deleteFile(std::string_view dosPath) {
    std::string path = hostPath(dosPath);
    if (path.empty()) runtimeError(dosError::pathNotFound);
    if (unlink(path.c_str()) != 0) fatalHostError(path);
}

void renameFile(std::string_view fromDosPath, std::string_view toDosPath) {
    std::string from = hostPath(fromDosPath), to = hostPath(toDosPath);
    if (from.empty() || to.empty()) runtimeError(dosError::pathNotFound);
    if (rename(from.c_str(), to.c_str()) != 0) fatalHostError(from);
}

int makeDirectory(std::string_view dosPath) {
    std::string path = hostPath(dosPath);
    if (path.empty()) return dosError::pathNotFound;
    if (mkdir(path.c_str(), 0700) == 0) return 0;
    // A missing parent folder is a path that does not exist.
    return errno == ENOENT ? dosError::pathNotFound : dosCodeOf(errno);
}

void removeDirectory(std::string_view dosPath) {
    std::string path = hostPath(dosPath);
    if (path.empty()) runtimeError(dosError::pathNotFound);
    if (rmdir(path.c_str()) != 0) fatalHostError(path);
}

void failWritesAfter(long bytes) {
    writeBudget = bytes < 0 ? -1 : bytes;
}

bool tryReadUpTo(FileHandle file, void* buffer, size_t count, size_t& got) {
    got = 0;
    while (got < count) {
        ssize_t n = read(file.fd, static_cast<char*>(buffer) + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failHost(errno);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    lastError = 0;
    return true;
}

bool tryReadAll(FileHandle file, void* buffer, size_t count) {
    size_t got;
    if (!tryReadUpTo(file, buffer, count, got)) return false;
    return got == count || failOwn(dosError::shortRead, endsTooSoonWords);
}

bool tryReadAt(FileHandle file, uint32_t offset, void* buffer, size_t count) {
    if (lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) return failHost(errno);
    return tryReadAll(file, buffer, count);
}

bool tryWriteAll(FileHandle file, const void* buffer, size_t count) {
    int error;
    size_t done = writeSome(file, buffer, count, error);
    if (error != 0) return failHost(error);
    return done == count || failShortWrite();
}

bool trySyncFile(FileHandle file) {
    // A file system that cannot sync (EINVAL) has nothing more to flush.
    return fsync(file.fd) == 0 || errno == EINVAL || failHost(errno);
}

bool tryCloseFile(FileHandle& file) {
    int fd = file.fd;
    file.fd = -1;
    return close(fd) == 0 || failHost(errno);
}

bool tryDeleteFile(std::string_view path) {
    std::string host = hostPath(path);
    if (host.empty()) return failOwn(dosError::pathNotFound, noDriveWords);
    return unlink(host.c_str()) == 0 || failHost(errno);
}

bool tryRenameFile(std::string_view fromPath, std::string_view toPath) {
    std::string from = hostPath(fromPath), to = hostPath(toPath);
    if (from.empty() || to.empty()) return failOwn(dosError::pathNotFound, noDriveWords);
    return rename(from.c_str(), to.c_str()) == 0 || failHost(errno);
}

bool trySyncFolder(std::string_view folderPath) {
    std::string host = folderPath == "." ? std::string(".") : hostPath(folderPath);
    if (host.empty()) return failOwn(dosError::pathNotFound, noDriveWords);
    int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failHost(errno);
    bool synced = fsync(fd) == 0 || errno == EINVAL;
    int error = errno;
    bool closed = close(fd) == 0;
    if (!synced) return failHost(error);
    return closed || failHost(errno);
}

bool tryCreateNewFile(std::string_view path, int permissions, FileHandle& file) {
    std::string host = hostPath(path);
    file.fd = -1;
    if (host.empty()) return failOwn(dosError::pathNotFound, noDriveWords);
    const mode_t mode = permissions >= 0 ? static_cast<mode_t>(permissions) & 07777 : 0644;
    file.fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (file.fd < 0) return failHost(errno);
    // The mask of the process must not take bits the replaced file had.
    if (permissions >= 0 && fchmod(file.fd, mode) != 0) {
        int error = errno;
        close(file.fd);
        file.fd = -1;
        unlink(host.c_str());
        return failHost(error);
    }
    lastError = 0;
    return true;
}

std::string finalFilePath(std::string_view path) {
    std::string host = hostPath(path);
    struct stat st;
    if (host.empty() || lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
    char* resolved = realpath(host.c_str(), nullptr);
    if (!resolved) return host;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

int filePermissions(std::string_view path) {
    std::string host = hostPath(path);
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

int dosCodeOfHostError(int hostError) {
    return dosCodeOf(hostError);
}

std::string lastFileErrorReason() {
    if (lastError == 0) return {};
    return lastHostError != 0 ? std::strerror(lastHostError) : lastOwnWords;
}

std::string absolutePath(std::string_view path) {
    if (path.empty() || path[0] == '/') return std::string(path);
    while (path.substr(0, 2) == "./") path.remove_prefix(2);
    if (path == ".") path = {};
    char here[4096];
    if (!getcwd(here, sizeof here)) return std::string(path);
    std::string full = here;
    if (!path.empty() && full != "/") full += '/';
    return full.append(path);
}

std::string fullHostPath(std::string_view dosPath) {
    return absolutePath(hostPath(dosPath));
}

std::string whyNoEntry(std::string_view dosPath) {
    const std::string path = hostPath(dosPath);
    struct stat st;
    if (path.empty()) return noDriveWords;
    if (lstat(path.c_str(), &st) == 0) return {};
    return std::strerror(errno);
}
