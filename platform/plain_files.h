// Files named by ordinary host paths, as a command-line tool gets them from
// its user (any length, any folder), beside the DOS-style paths of the
// editor's own files; and the size of an open file.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

// The size of the open file in bytes.
uint64_t fileSize(FileHandle file);

enum class PlainRead { read, cannotOpen, cannotRead, notRegularFile, tooShort };
// The first `count` bytes of the regular file at `path`; the bytes after them
// are not read. `why` gets the host's reason when the file cannot be opened
// or read.
PlainRead readPlainFileStart(const std::string& path, uint8_t* buffer, size_t count,
                             std::string& why);

// Writes `count` bytes as the whole new content of `path`: into a new file
// beside it, flushed to the disk, then put in its place in one step (through
// a link, in place of the file it names). A file already there must be a
// regular file with write permission (for every user, root too), and keeps
// its permissions. After a failure `path` is as it was and the new file is
// gone; `why` says what failed.
bool replacePlainFile(const std::string& path, const uint8_t* bytes, size_t count,
                      std::string& why);

// Whether `path` and the DOS path name one and the same existing file.
bool sameFile(const std::string& path, std::string_view dosPath);

// Makes the folder unless it is there already; false with `why` otherwise.
bool makePlainFolder(const std::string& path, std::string& why);
