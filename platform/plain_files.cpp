// Files by ordinary host paths, through POSIX.

#include "platform/plain_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string reason() {
    return std::strerror(errno);
}

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

uint64_t fileSize(FileHandle file) {
    struct stat st;
    if (fstat(file.fd, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

PlainRead readPlainFileStart(const std::string& path, uint8_t* buffer, size_t count,
                             std::string& why) {
    // Opening without waiting, so that a pipe or a device named by mistake
    // is refused rather than waited on.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        why = reason();
        return PlainRead::cannotOpen;
    }
    struct stat st;
    PlainRead result = PlainRead::read;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = PlainRead::notRegularFile;
    } else if (static_cast<uint64_t>(st.st_size) < count) {
        result = PlainRead::tooShort;
    } else {
        size_t done = 0;
        while (done < count) {
            ssize_t n = read(fd, buffer + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = reason();
                result = PlainRead::cannotRead;
            }
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done < count && result == PlainRead::read) result = PlainRead::tooShort;
    }
    close(fd);
    return result;
}

bool replacePlainFile(const std::string& path, const uint8_t* bytes, size_t count,
                      std::string& why) {
    // A link is followed: the file it names is the one replaced. A file
    // there already must be a regular one that may be written, and the new
    // one gets its permissions; otherwise those a newly made file would have.
    std::string target = path;
    const mode_t mask = umask(0);
    umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            why = "not a regular file";
            return false;
        }
        if ((st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0) {
            why = (st.st_mode & 0222) == 0 ? "read-only" : reason();
            return false;
        }
        mode = st.st_mode & 0777;
        if (char* real = realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    } else if (errno != ENOENT) {
        why = reason();
        return false;
    }

    // The new file is made beside the target under a short name of its own,
    // so that a target of the longest name a folder allows can be replaced.
    const size_t slash = target.rfind('/');
    std::string pattern =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
        ".tilvane-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        why = reason();
        return false;
    }
    bool written = writeAll(fd, bytes, count) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (!written) why = reason();
    if (close(fd) != 0 && written) {
        written = false;
        why = reason();
    }
    if (written && rename(name.data(), target.c_str()) != 0) {
        written = false;
        why = reason();
    }
    if (!written) unlink(name.data());
    return written;
}

bool sameFile(const std::string& path, std::string_view dosPath) {
    const std::string other = hostPath(dosPath);
    struct stat a, b;
    if (other.empty() || stat(path.c_str(), &a) != 0 || stat(other.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool makePlainFolder(const std::string& path, std::string& why) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        why = "not a folder";
        return false;
    }
    if (mkdir(path.c_str(), 0777) == 0) return true;
    why = reason();
    return false;
}
