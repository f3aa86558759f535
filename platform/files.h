// Files and folders as the program sees them: DOS-style paths (".\NAME" for
// the current folder, "C:\DIR\NAME" on a drive letter) mapped onto the host's
// file system, names matched whatever their case on disk, and the DOS error
// codes of every failure. Operations named "try..." report their outcome;
// every other one ends the program with the runtime error on failure.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct FileHandle {
    int fd = -1;
};

// DOS error codes used by the program.
namespace dosError {
constexpr int fileNotFound = 2, pathNotFound = 3, accessDenied = 5, shortRead = 100,
              shortWrite = 101, outOfMemory = 203;
}

// The host path a DOS path stands for. The last part of the path is matched
// against the folder's entries ignoring case; without a match it stays as
// written. Returns an empty text for a drive that does not exist.
std::string hostPath(std::string_view dosPath);
// The host folder of a drive letter: TILVANE_DRIVE_<LETTER> when set, else
// the temporary folder for C; empty for every other drive.
std::string driveFolder(char letter);

// Whether an entry of that name (any kind) exists; gives its name on disk.
bool lookUpEntry(std::string_view dosPath, std::string* nameOnDisk = nullptr);

// Opens an existing regular file; for writing too when forWriting (a file
// without write permission then fails, whoever runs the program). Links to a
// regular file are followed; a named pipe, a device or a folder fails as
// access denied, and nothing is ever waited on.
bool tryOpenFile(std::string_view dosPath, bool forWriting, FileHandle& file);
// Creates the file, or empties it when it exists: an existing file must be a
// regular one that tryOpenFile would open for writing. A link that points to
// no file is never followed to create one.
bool tryCreateFile(std::string_view dosPath, FileHandle& file);
// Whether both paths reach one existing file, however each reaches it (a
// link followed, a second hard link): the same device and inode.
bool isSameFile(std::string_view dosPathA, std::string_view dosPathB);
// Which file the path reaches now, links followed: its device and inode, or
// zeros when there is none. A file put in its place by a rename has another.
struct FileIdentity {
    uint64_t device = 0, inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity fileIdentity(std::string_view dosPath);
// The DOS error code of the last failed try...; 0 after a success.
int lastFileError();
// Why it failed, as the host says it ("Permission denied", "No space left on
// device"), or in words of its own where the host gave no reason ("not a
// regular file", "no write permission", "the file ends too soon"); empty
// after a success.
std::string lastFileErrorReason();
// Why no entry of that name is there ("No such file or directory"), or
// empty when there is one.
std::string whyNoEntry(std::string_view dosPath);
// A host path from the root: the current folder's path put in front of a
// relative one. fullHostPath: the same for the host path of a DOS path
// (empty for a drive that does not exist).
std::string absolutePath(std::string_view hostPath);
std::string fullHostPath(std::string_view dosPath);

void seekFile(FileHandle file, uint32_t offset);
// Reads exactly count bytes; a short read is fatal (100).
void readBytes(FileHandle file, void* buffer, size_t count);
// Reads up to count bytes and gives how many came.
size_t readUpTo(FileHandle file, void* buffer, size_t count);
// Writes exactly count bytes; a short write is fatal (101).
void writeBytes(FileHandle file, const void* buffer, size_t count);
// Writes up to count bytes and gives how many went (fewer on a full disk).
size_t writeUpTo(FileHandle file, const void* buffer, size_t count);
// Flushes the data to the disk, then closes.
void syncAndClose(FileHandle& file);
void closeFile(FileHandle& file);

void deleteFile(std::string_view dosPath);
// Replaces `to` with `from` in one step.
void renameFile(std::string_view fromDosPath, std::string_view toDosPath);
// 0 on success, else the DOS code (3 path not found, 5 access denied or
// already there, others as they come). The folder is readable by its owner only.
int makeDirectory(std::string_view dosPath);
void removeDirectory(std::string_view dosPath);

// Counterparts that report instead of ending the run: each gives false on a
// failure, with lastFileError() the DOS code (100 for a read that comes up
// short, 101 for a write that does, a full disk included). A path here is a
// DOS path or a host path as finalFilePath gives it.
bool tryReadAll(FileHandle file, void* buffer, size_t count);
// Reads up to count bytes into `got`; false only on an error.
bool tryReadUpTo(FileHandle file, void* buffer, size_t count, size_t& got);
// Reads exactly count bytes from byte `offset`.
bool tryReadAt(FileHandle file, uint32_t offset, void* buffer, size_t count);
bool tryWriteAll(FileHandle file, const void* buffer, size_t count);
// Flushes the data to the disk.
bool trySyncFile(FileHandle file);
// Closes the handle, whatever the outcome.
bool tryCloseFile(FileHandle& file);
bool tryDeleteFile(std::string_view path);
bool tryRenameFile(std::string_view fromPath, std::string_view toPath);
// Flushes a folder's entries (names made, renamed, deleted) to the disk.
bool trySyncFolder(std::string_view folderPath);
// Creates a file that must not exist yet, never through a link. With
// `permissions` of 0 or more the file gets exactly those bits; otherwise the
// usual ones.
bool tryCreateNewFile(std::string_view path, int permissions, FileHandle& file);

// The host path of the file a path leads to: for a link, the file at the end
// of it (a full path); otherwise the path as hostPath gives it.
std::string finalFilePath(std::string_view path);
// The permission bits of the file a path leads to, or -1 when there is none.
int filePermissions(std::string_view path);
// The DOS code of a host error number.
int dosCodeOfHostError(int hostError);

// For tests: every write after the next `bytes` bytes fails as on a full disk.
// A negative value turns the failure off.
void failWritesAfter(long bytes);
