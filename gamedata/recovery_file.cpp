// The recovery file's bytes, checked field by field against the bounds of
// what the writer makes, and its writing and reading in the game folder.

#include "gamedata/recovery_file.h"

#include <algorithm>

#include "gamedata/block_check.h"
#include "gamedata/checksum.h"
#include "gamedata/map_set.h"
#include "gamedata/map_set_format.h"
#include "gamedata/plane_codecs.h"
#include "platform/files.h"

// Turns the unsaved levels into one checksummed run of bytes and back, and moves that run to and
// from disk. encodeRecovery builds the bytes that writeRecoveryFile puts under the temporary name
// and renames into place. readRecoveryFile goes the other way: it loads the file, has
// decodeRecovery check its structure, then tries every block with the head file's run tag, and
// fills the caller's contents only when both pass. The encoder and decoder must agree on field
// order and widths, so a change to one needs the same change to the other.
const char* const recoveryFileName = "TILVANE.REC";
const char* const recoveryTempName = "TILVANE.$$R";
const char* const recoveryOldName = "TILVANE.OLD";
const char* const recoveryBadName = "TILVANE.BAD";

namespace {

const uint8_t magic[8] = {'T', 'V', 'R', 'E', 'C', 'O', 'V', 0x1A};
constexpr uint16_t version = 1;
// The fixed fields before the first level: 8 + 2 + 4 + 4 + 8 + 2 + 2 + 16 + 2 + 2.
constexpr size_t headBytes = 50;
// The encoder cuts longer names to this and the decoder refuses them; maxRecoveryFileBytes counts
// on the same 16.
constexpr size_t maxNameBytes = 16;

std::string inFolder(const char* name) {
    return std::string(".\\") + name;
}

// Low byte first: 0x1234 with size 2 appends 0x34, then 0x12. Bits above `size` bytes are dropped
// without notice, so the value must fit its field.
void put(std::vector<uint8_t>& bytes, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Overwrites four bytes that must already exist; it does not grow the vector.
void putAt(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads numbers off a byte run; once a read would pass its end, every later
// one gives 0 and `ok` stays false.
struct Reader {
    const uint8_t* bytes;
    size_t count;
    size_t at = 0;
    bool ok = true;
    // Compares with what is left instead of adding to `at`, so a huge `n` cannot wrap around. `at`
    // moves only after this check and so stays within `count`.
    bool has(size_t n) const { return ok && n <= count - at; }
    uint64_t take(int size) {
        if (!has(static_cast<size_t>(size))) {
            ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[at++]) << (8 * i);
        return value;
    }
    bool takeBytes(size_t n, std::string* text, std::vector<uint8_t>* data) {
        if (!has(n)) return ok = false;
        if (text) text->assign(reinterpret_cast<const char*>(bytes + at), n);
        if (data) data->assign(bytes + at, bytes + at + n);
        at += n;
        return true;
    }
};

// The checksum of each piece seeds the next, which gives the crc32 of the whole file. On false,
// `sum` may hold the values of only the part read so far.
bool sumFile(const std::string& path, GameFileSum& sum) {
    FileHandle file;
    if (!tryOpenFile(path, false, file)) return false;
    static uint8_t buffer[65536];
    sum = GameFileSum{};
    for (;;) {
        size_t got = 0;
        if (!tryReadUpTo(file, buffer, sizeof buffer, got)) {
            tryCloseFile(file);
            return false;
        }
        if (got == 0) break;
        sum.checksum = crc32(buffer, got, sum.checksum);
        sum.length += static_cast<uint32_t>(got);
    }
    return tryCloseFile(file);
}

// The run tag the head file names; the game's when it cannot be read.
uint16_t headFileRunTag() {
    FileHandle file;
    if (!tryOpenFile(".\\" + gameHeadFileName, false, file)) return gameRunTag;
    uint8_t tag[headTagBytes];
    const bool read = tryReadAt(file, 0, tag, sizeof tag);
    tryCloseFile(file);
    return read ? littleEndian16(tag) : gameRunTag;
}

// Whether every block of the file expands to a whole plane with the set's
// run tag: a file whose checksum matches but whose blocks do not (another
// program's, or one made for another set) would put broken levels in the set.
bool blocksMakePlanes(const RecoveryContents& contents) {
    const uint16_t runTag = headFileRunTag();
    for (const RecoveredLevel& level : contents.levels)
        for (const std::vector<uint8_t>& bytes : level.planes) {
            PlaneBlock block;
            // The block only points at the level's bytes, which stay owned by the vector.
            block.data = const_cast<uint8_t*>(bytes.data());
            block.length = static_cast<uint16_t>(bytes.size());
            // Emptiness is tested first, so a block without bytes never reaches checkBlock. The
            // 16-bit length above loses nothing, because decodeRecovery read it from a 2-byte
            // field.
            if (bytes.empty() || checkBlock(block, runTag).fault != BlockFault::none) return false;
        }
    return true;
}

} // namespace

bool isRecoveryFileName(const std::string& name) {
    const std::string upper = upperCase(name);
    for (const char* own : {recoveryFileName, recoveryTempName, recoveryOldName, recoveryBadName})
        if (upper == own) return true;
    return false;
}

std::vector<uint8_t> encodeRecovery(const RecoveryContents& contents) {
    std::vector<uint8_t> bytes(magic, magic + 8);
    put(bytes, version, 2);
    put(bytes, 0, 4); // the length, once known
    put(bytes, contents.sequence, 4);
    put(bytes, static_cast<uint64_t>(contents.writtenAt), 8);
    put(bytes, static_cast<uint64_t>(contents.levelCount), 2);
    put(bytes, static_cast<uint64_t>(contents.currentLevel), 2);
    for (const GameFileSum& sum : {contents.headSum, contents.mapSum}) {
        put(bytes, sum.length, 4);
        put(bytes, sum.checksum, 4);
    }
    put(bytes, contents.sumsKnown ? 1 : 0, 2);
    put(bytes, contents.levels.size(), 2);
    for (const RecoveredLevel& level : contents.levels) {
        const size_t nameBytes = std::min(level.name.size(), maxNameBytes);
        put(bytes, static_cast<uint64_t>(level.level), 2);
        put(bytes, nameBytes, 1);
        bytes.insert(bytes.end(), level.name.begin(),
                     level.name.begin() + static_cast<long>(nameBytes));
        // Both lengths come before either block, as the decoder reads them. Each block must be at
        // most 65535 bytes to fit its field.
        for (const std::vector<uint8_t>& plane : level.planes) put(bytes, plane.size(), 2);
        for (const std::vector<uint8_t>& plane : level.planes)
            bytes.insert(bytes.end(), plane.begin(), plane.end());
    }
    // The length field sits after the 8 magic bytes and the 2-byte version; the 4 added are the
    // checksum still to come. One level with a 2-byte name and blocks of 100 and 200 bytes gives
    // 50 + 9 + 300 + 4 = 363. It must be filled in before the checksum is taken, which covers it.
    putAt(bytes, 10, static_cast<uint32_t>(bytes.size() + 4));
    put(bytes, crc32(bytes.data(), bytes.size()), 4);
    return bytes;
}

bool decodeRecovery(const uint8_t* bytes, size_t count, int maxLevelCount,
                    RecoveryContents& contents) {
    // The lower bound also keeps `count - 4` below from wrapping, and means the fixed fields can
    // be read without running out.
    if (count < headBytes + 4 || count > maxRecoveryFileBytes) return false;
    if (!std::equal(magic, magic + 8, bytes)) return false;
    // Ends before the checksum, so no field or block can reach into it.
    Reader in{bytes, count - 4};
    in.at = 8;
    if (in.take(2) != version || in.take(4) != count) return false;
    Reader sum{bytes + count - 4, 4};
    if (sum.take(4) != crc32(bytes, count - 4)) return false;
    RecoveryContents read;
    read.sequence = static_cast<uint32_t>(in.take(4));
    read.writtenAt = static_cast<int64_t>(in.take(8));
    read.levelCount = static_cast<int>(in.take(2));
    read.currentLevel = static_cast<int>(in.take(2));
    for (GameFileSum* s : {&read.headSum, &read.mapSum}) {
        s->length = static_cast<uint32_t>(in.take(4));
        s->checksum = static_cast<uint32_t>(in.take(4));
    }
    const uint64_t known = in.take(2);
    const uint64_t levelEntries = in.take(2);
    // Levels count from 1. These bounds also limit the loop below to one entry per level of the
    // set.
    if (known > 1 || read.levelCount < 1 || read.levelCount > maxLevelCount ||
        read.currentLevel < 1 || read.currentLevel > read.levelCount || levelEntries < 1 ||
        levelEntries > static_cast<uint64_t>(read.levelCount))
        return false;
    read.sumsKnown = known == 1;
    int previous = 0;
    for (uint64_t i = 0; i < levelEntries; ++i) {
        RecoveredLevel level;
        level.level = static_cast<int>(in.take(2));
        const size_t nameBytes = static_cast<size_t>(in.take(1));
        // Numbers must strictly rise, which rules out duplicates: after 3 and 5, another 5 is
        // refused. With `previous` starting at 0, level 0 is refused too.
        if (!in.ok || level.level <= previous || level.level > read.levelCount ||
            nameBytes > maxNameBytes || !in.takeBytes(nameBytes, &level.name, nullptr))
            return false;
        const size_t length0 = static_cast<size_t>(in.take(2));
        const size_t length1 = static_cast<size_t>(in.take(2));
        // Had a length read run out, `ok` would be false and takeBytes would fail even for its
        // length of 0.
        if (!in.takeBytes(length0, nullptr, &level.planes[0]) ||
            !in.takeBytes(length1, nullptr, &level.planes[1]))
            return false;
        previous = level.level;
        read.levels.push_back(std::move(level));
    }
    // The last block must end exactly at the checksum; bytes left over make the file invalid.
    if (!in.ok || in.at != count - 4) return false;
    // The only write to the caller's contents, so every refusal above leaves them as they were.
    contents = std::move(read);
    return true;
}

int writeRecoveryFile(const std::vector<uint8_t>& bytes, std::string& failedName) {
    const std::string temp = inFolder(recoveryTempName);
    failedName = recoveryTempName;
    // A temporary file a kill left behind is no one's.
    if (lookUpEntry(temp) && !tryDeleteFile(temp)) return lastFileError();
    FileHandle file;
    if (!tryCreateNewFile(temp, -1, file)) return lastFileError();
    // Synced before the rename, so that the final name does not come to stand for data not yet on
    // disk.
    bool written = tryWriteAll(file, bytes.data(), bytes.size()) && trySyncFile(file);
    // The code is taken before the close, which could replace the last error; a close failure
    // counts only when nothing failed earlier.
    int code = written ? 0 : lastFileError();
    if (!tryCloseFile(file) && code == 0) code = lastFileError();
    if (code == 0 && !tryRenameFile(temp, inFolder(recoveryFileName))) code = lastFileError();
    if (code != 0) {
        tryDeleteFile(temp);
        return code;
    }
    // The new file already has its final name here, so a failure from this point concerns only the
    // folder's sync.
    failedName = ".";
    return trySyncFolder(".") ? 0 : lastFileError();
}

RecoveryRead readRecoveryFile(int maxLevelCount, RecoveryContents& contents) {
    const std::string path = inFolder(recoveryFileName);
    if (!lookUpEntry(path)) return RecoveryRead::none;
    FileHandle file;
    if (!tryOpenFile(path, false, file)) return RecoveryRead::damaged;
    // Read in pieces, so that what is held grows with the file, up to one
    // byte past the longest file the writer makes.
    constexpr size_t piece = 65536;
    std::vector<uint8_t> bytes;
    bool read = true;
    // A file that is too long ends the loop once more than the limit is held, and decodeRecovery
    // then refuses it by its count.
    while (read && bytes.size() <= maxRecoveryFileBytes) {
        const size_t total = bytes.size();
        bytes.resize(total + piece);
        size_t got = 0;
        read = tryReadUpTo(file, bytes.data() + total, piece, got);
        // Cuts off the part of the piece that the read did not fill.
        bytes.resize(total + got);
        if (got == 0) break;
    }
    tryCloseFile(file); // everything needed has been read
    if (!read) return RecoveryRead::damaged;
    RecoveryContents found;
    // Decoding comes first: the block check relies on the lengths it has established.
    if (!decodeRecovery(bytes.data(), bytes.size(), maxLevelCount, found) ||
        !blocksMakePlanes(found))
        return RecoveryRead::damaged;
    contents = std::move(found);
    return RecoveryRead::valid;
}

bool deleteRecoveryFiles() {
    bool gone = true;
    for (const char* name : {recoveryFileName, recoveryTempName}) {
        const std::string path = inFolder(name);
        // A file that is not there counts as gone, and a failure on the first name does not stop
        // the attempt on the second.
        if (lookUpEntry(path) && !tryDeleteFile(path)) gone = false;
    }
    return gone;
}

void deleteRecoveryTempFile() {
    const std::string temp = inFolder(recoveryTempName);
    if (lookUpEntry(temp)) tryDeleteFile(temp);
}

bool keepRecoveryFileAs(const char* name) {
    return tryRenameFile(inFolder(recoveryFileName), inFolder(name));
}

bool recoveryFileInPlace() {
    return lookUpEntry(inFolder(recoveryFileName));
}

bool sumGameFiles(GameFileSum& head, GameFileSum& map) {
    // When the head file fails, the map file is not read and `map` stays untouched.
    return sumFile(".\\" + gameHeadFileName, head) && sumFile(".\\" + gameMapFileName, map);
}
