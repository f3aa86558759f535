// The recovery file TILVANE.REC in the game folder: while the editor runs it
// holds every level changed since the last save (its two edited planes,
// compressed as the swap files hold them, and its name), the level being
// edited, when it was written, a sequence number that grows with every
// write, and the length and checksum of the two game files as they were
// read. It is always written whole under a temporary name, synced, and
// renamed into place, so that it is the last complete write or the one
// before; a save deletes it once its commit record is in place.
//
// Layout, every number little-endian:
//   0   8  "TVRECOV" and 0x1A
//   8   2  version, 1
//   10  4  length of the whole file
//   14  4  sequence number
//   18  8  time of the write, seconds since 1970 (UTC)
//   26  2  levels in the set
//   28  2  the level being edited
//   30  16 head file length and crc32, map file length and crc32
//   46  2  1 when those four are known, else 0
//   48  2  number of levels that follow, at least 1
//   50     per level, in rising level order: level number (2), name length
//          (1, at most 16), the name, the lengths of the two blocks (2 and
//          2), the two blocks
//   end 4  crc32 of every byte before it

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern const char* const recoveryFileName; // "TILVANE.REC"
extern const char* const recoveryTempName; // "TILVANE.$$R"
extern const char* const recoveryOldName;  // "TILVANE.OLD": a recovery the user declined
extern const char* const recoveryBadName;  // "TILVANE.BAD": one that could not be read

// Whether `name`, a bare file name in any case, is one of the four.
bool isRecoveryFileName(const std::string& name);

// Length and crc32 of one game file.
struct GameFileSum {
    uint32_t length = 0;
    uint32_t checksum = 0;
    bool operator==(const GameFileSum&) const = default;
};

struct RecoveredLevel {
    int level = 0;
    std::string name;
    std::vector<uint8_t> planes[2]; // blocks 0 and 1, compressed
};

struct RecoveryContents {
    uint32_t sequence = 0;
    int64_t writtenAt = 0;
    int levelCount = 0;
    int currentLevel = 0;
    bool sumsKnown = false;
    GameFileSum headSum, mapSum;
    std::vector<RecoveredLevel> levels;
};

// Bigger than any file the writer can make: the reader never takes more.
constexpr size_t maxRecoveryFileBytes = 50 + 60 * (2 + 1 + 16 + 4 + 2 * 0xFFFF) + 4;

std::vector<uint8_t> encodeRecovery(const RecoveryContents& contents);
// Whether the bytes are a whole, undamaged recovery file of a set of at most
// `maxLevelCount` levels; only then is `contents` filled. Never reads outside
// the bytes.
bool decodeRecovery(const uint8_t* bytes, size_t count, int maxLevelCount,
                    RecoveryContents& contents);

// Writes the bytes as the recovery file: a new file under the temporary name,
// synced, renamed into place, the folder synced. Gives 0, or the DOS code of
// the step that failed with `failedName` the file it worked on; the file in
// place is then the one before, and the temporary one is gone.
int writeRecoveryFile(const std::vector<uint8_t>& bytes, std::string& failedName);

enum class RecoveryRead { none, valid, damaged };
// Reads the recovery file in the game folder. A file that is cut short,
// changed, foreign, too long or cannot be read counts as damaged, and so does
// one with a block that does not expand to a whole plane with the run tag of
// the head file in the folder.
RecoveryRead readRecoveryFile(int maxLevelCount, RecoveryContents& contents);

// Deletes the recovery file and its temporary one where they are; false when
// one of them stays.
bool deleteRecoveryFiles();
// Deletes the temporary file where it is.
void deleteRecoveryTempFile();
// Renames the recovery file to `name` (replacing a file of that name).
bool keepRecoveryFileAs(const char* name);
// Whether the recovery file is there.
bool recoveryFileInPlace();

// The two game files' lengths and checksums, read whole; false when one of
// them cannot be read.
bool sumGameFiles(GameFileSum& head, GameFileSum& map);
