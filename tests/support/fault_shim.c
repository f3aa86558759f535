/* Fault injection for the end-to-end tests: a shared library loaded into the
 * real tilvane with LD_PRELOAD. It wraps the C library's file calls, counts
 * the file operations the program makes, and makes one of them fail. Only
 * descriptors the program opened itself count: the standard streams, the
 * terminal, and files the libraries open inside (the input script, the
 * screenshot) are left out.
 * Driven by the environment:
 *   TILVANE_FAULT_AT=N        the number of the operation to hit, from 1
 *   TILVANE_FAULT=KIND        enospc or eio: it fails with that error;
 *                             short: a write writes half of its bytes and the
 *                             next write fails with ENOSPC (a disk filling up);
 *                             kill: the process gets SIGKILL before it;
 *                             term: the process gets SIGTERM before it (and
 *                             goes on with it while the signal is held);
 *                             stop: the process stops (SIGSTOP) before it and
 *                             goes on with it when continued
 *   TILVANE_FAULT_ONLY=NAME   count for the fault only operations of that
 *                             name ("rename", "write", ...): N is then the Nth
 *                             of them
 *   TILVANE_FAULT_PATH=TEXT   count for the fault only operations on a path
 *                             that holds TEXT ("COMMIT.$$T"); with
 *                             TILVANE_FAULT_ONLY, both must match
 *   TILVANE_FAULT_TIMES=K     the fault hits K operations in a row (1)
 *   TILVANE_FAULT_TRACE=FILE  one line per operation: its number, its name
 *                             ("create" is an open that may make the file) and
 *                             its path; without a fault it only counts
 * The shim writes its trace with raw system calls, so it never counts itself.
 */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

enum { noFault, failEnospc, failEio, shortWrite, killHere, termHere, stopHere };

static long operations = 0;
static long counted = 0; /* the operations the fault is counted in */
static long faultAt = -1;
static long faultTimes = 1;
static const char* faultOnly = 0;
static const char* faultPath = 0;
static int faultKind = noFault;
static int traceFd = -1;
static int enospcNext = 0; /* after a short write, the next write finds the disk full */

#define maxFds 1024
#define pathBytes 256
static char fdPaths[maxFds][pathBytes];
static char fdKnown[maxFds];

__attribute__((constructor)) static void readPlan(void) {
    const char* at = getenv("TILVANE_FAULT_AT");
    const char* kind = getenv("TILVANE_FAULT");
    const char* trace = getenv("TILVANE_FAULT_TRACE");
    const char* only = getenv("TILVANE_FAULT_ONLY");
    const char* times = getenv("TILVANE_FAULT_TIMES");
    const char* onPath = getenv("TILVANE_FAULT_PATH");
    if (at && *at) faultAt = atol(at);
    if (only && *only) faultOnly = only;
    if (onPath && *onPath) faultPath = onPath;
    if (times && *times) faultTimes = atol(times);
    if (kind) {
        if (strcmp(kind, "enospc") == 0) faultKind = failEnospc;
        if (strcmp(kind, "eio") == 0) faultKind = failEio;
        if (strcmp(kind, "short") == 0) faultKind = shortWrite;
        if (strcmp(kind, "kill") == 0) faultKind = killHere;
        if (strcmp(kind, "term") == 0) faultKind = termHere;
        if (strcmp(kind, "stop") == 0) faultKind = stopHere;
    }
    if (trace && *trace)
        traceFd = (int)syscall(SYS_openat, AT_FDCWD, trace,
                               O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

static void traceLine(long n, const char* name, const char* path) {
    char line[pathBytes + 64];
    if (traceFd < 0) return;
    int length = snprintf(line, sizeof line, "%ld %s %s\n", n, name, path ? path : "");
    if (length > (int)sizeof line - 1) length = (int)sizeof line - 1;
    syscall(SYS_write, traceFd, line, (size_t)length);
}

static const char* pathOf(int fd) {
    return fd >= 0 && fd < maxFds ? fdPaths[fd] : "";
}

static int isKnown(int fd) {
    return fd >= 0 && fd < maxFds && fdKnown[fd];
}

static void rememberPath(int fd, const char* path) {
    if (fd < 0 || fd >= maxFds) return;
    snprintf(fdPaths[fd], pathBytes, "%s", path);
    fdKnown[fd] = 1;
}

/* Counts the operation; gives the fault to make of it, if any. */
static int countOperation(const char* name, const char* path) {
    long n = ++operations;
    traceLine(n, name, path);
    if (faultOnly && strcmp(faultOnly, name) != 0) return noFault;
    if (faultPath && (!path || !strstr(path, faultPath))) return noFault;
    long c = ++counted;
    if (c < faultAt || c >= faultAt + faultTimes) return noFault;
    if (faultKind == killHere) kill(getpid(), SIGKILL);
    if (faultKind == termHere) {
        kill(getpid(), SIGTERM);
        return noFault;
    }
    if (faultKind == stopHere) {
        kill(getpid(), SIGSTOP);
        return noFault;
    }
    return faultKind;
}

static int failWith(int fault) {
    errno = fault == failEio ? EIO : ENOSPC;
    return -1;
}

static int isFailure(int fault) {
    return fault == failEnospc || fault == failEio;
}

/* The C library's own function of that name. */
#define REAL(name)                                                                                 \
    static __typeof__(&name) real_##name;                                                          \
    if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

static mode_t modeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

static int openCommon(int dirFd, const char* path, int flags, mode_t mode) {
    REAL(openat);
    int fault = countOperation(flags & O_CREAT ? "create" : "open", path);
    if (isFailure(fault)) return failWith(fault);
    int fd = real_openat(dirFd, path, flags, mode);
    rememberPath(fd, path);
    return fd;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon(AT_FDCWD, path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon(dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon(dirFd, path, flags, mode);
}

int __open_2(const char* path, int flags) {
    return openCommon(AT_FDCWD, path, flags, 0);
}

int __open64_2(const char* path, int flags) {
    return openCommon(AT_FDCWD, path, flags, 0);
}

ssize_t read(int fd, void* buffer, size_t count) {
    REAL(read);
    if (!isKnown(fd)) return real_read(fd, buffer, count);
    int fault = countOperation("read", pathOf(fd));
    if (isFailure(fault)) return failWith(fault);
    return real_read(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    REAL(write);
    if (!isKnown(fd)) return real_write(fd, buffer, count);
    int fault = countOperation("write", pathOf(fd));
    if (isFailure(fault)) return failWith(fault);
    if (enospcNext) {
        enospcNext = 0;
        return failWith(failEnospc);
    }
    if (fault == shortWrite) {
        enospcNext = 1;
        if (count < 2) return failWith(failEnospc);
        return real_write(fd, buffer, count / 2);
    }
    return real_write(fd, buffer, count);
}

off_t lseek(int fd, off_t offset, int whence) {
    REAL(lseek);
    if (!isKnown(fd)) return real_lseek(fd, offset, whence);
    int fault = countOperation("lseek", pathOf(fd));
    if (isFailure(fault)) return failWith(fault);
    return real_lseek(fd, offset, whence);
}

off_t lseek64(int fd, off_t offset, int whence) {
    return lseek(fd, offset, whence);
}

int fsync(int fd) {
    REAL(fsync);
    if (!isKnown(fd)) return real_fsync(fd);
    int fault = countOperation("fsync", pathOf(fd));
    if (isFailure(fault)) return failWith(fault);
    return real_fsync(fd);
}

int fdatasync(int fd) {
    REAL(fdatasync);
    if (!isKnown(fd)) return real_fdatasync(fd);
    int fault = countOperation("fdatasync", pathOf(fd));
    if (isFailure(fault)) return failWith(fault);
    return real_fdatasync(fd);
}

int close(int fd) {
    REAL(close);
    if (!isKnown(fd)) return real_close(fd);
    fdKnown[fd] = 0;
    int fault = countOperation("close", pathOf(fd));
    if (isFailure(fault)) {
        /* The descriptor goes all the same, as a failed close leaves it. */
        real_close(fd);
        return failWith(fault);
    }
    return real_close(fd);
}

int flock(int fd, int operation) {
    REAL(flock);
    if (!isKnown(fd)) return real_flock(fd, operation);
    int fault = countOperation("flock", pathOf(fd));
    if (isFailure(fault)) return failWith(fault);
    return real_flock(fd, operation);
}

int fchmod(int fd, mode_t mode) {
    REAL(fchmod);
    if (!isKnown(fd)) return real_fchmod(fd, mode);
    int fault = countOperation("fchmod", pathOf(fd));
    if (isFailure(fault)) return failWith(fault);
    return real_fchmod(fd, mode);
}

int rename(const char* from, const char* to) {
    REAL(rename);
    int fault = countOperation("rename", from);
    if (isFailure(fault)) return failWith(fault);
    return real_rename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    REAL(renameat);
    int fault = countOperation("rename", from);
    if (isFailure(fault)) return failWith(fault);
    return real_renameat(fromDir, from, toDir, to);
}

int unlink(const char* path) {
    REAL(unlink);
    int fault = countOperation("unlink", path);
    if (isFailure(fault)) return failWith(fault);
    return real_unlink(path);
}

int unlinkat(int dirFd, const char* path, int flags) {
    REAL(unlinkat);
    int fault = countOperation("unlink", path);
    if (isFailure(fault)) return failWith(fault);
    return real_unlinkat(dirFd, path, flags);
}

int mkdir(const char* path, mode_t mode) {
    REAL(mkdir);
    int fault = countOperation("mkdir", path);
    if (isFailure(fault)) return failWith(fault);
    return real_mkdir(path, mode);
}

int rmdir(const char* path) {
    REAL(rmdir);
    int fault = countOperation("rmdir", path);
    if (isFailure(fault)) return failWith(fault);
    return real_rmdir(path);
}
