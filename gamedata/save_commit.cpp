// The commit record and the recovery of an interrupted save.
//
// The record is a short text, one field a line:
//   Tilvane commit record
//   2                      the number of files
//   GAMEMAPS.$$$           then for each: the pending file,
//   gamemaps.sod           the file it replaces,
//   123456                 the new file's length in decimal,
//   1A2B3C4D               and its crc32 in hex
//   ...
//   drop TILVANE.REC       only when the recovery file goes with the save
//   end 5E6F7A8B           the crc32 of every byte before this line
// A record that is cut short, changed, or names anything but the save's own
// pending files checks out as invalid.

#include "gamedata/save_commit.h"

#include <cstdio>
#include <cstdlib>

#include "gamedata/checksum.h"
#include "gamedata/map_set.h"
#include "gamedata/recovery_file.h"
#include "gamedata/save_names.h"
#include "platform/files.h"

namespace {

const char* const recordTitle = "Tilvane commit record";
constexpr size_t maxRecordBytes = 8192;
constexpr size_t maxFiles = 4;

// The game files a save writes, with the name of each one's pending file: the
// names the startup gives the accepted set, or those of the set it would find
// when it has not looked yet.
struct SavedFile {
    const std::string& name;
    const char* fallback;
    const char* pendingName;
};
const SavedFile savedFiles[] = {
    {gameMapFileName, "GAMEMAPS.SOD", pendingMapFileName},
    {gameHeadFileName, "maphead.sod", pendingHeadFileName},
};

std::string gameFilePath(const SavedFile& file) {
    return ".\\" + (file.name.empty() ? std::string(file.fallback) : file.name);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isPendingName(const std::string& name) {
    const std::string upper = upperCase(name);
    return upper == pendingMapFileName || upper == pendingHeadFileName;
}

std::string hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string dropLine() {
    return std::string("drop ") + recoveryFileName;
}

std::string recordText(const std::vector<PendingFile>& files, bool dropsRecovery) {
    std::string text = std::string(recordTitle) + "\n" + std::to_string(files.size()) + "\n";
    for (const PendingFile& file : files)
        text += file.pendingPath + "\n" + file.targetPath + "\n" + std::to_string(file.length) +
                "\n" + hex8(file.checksum) + "\n";
    if (dropsRecovery) text += dropLine() + "\n";
    return text + "end " + hex8(crc32(text.data(), text.size())) + "\n";
}

// Splits the text at its line ends; false when the last line is not ended.
bool splitLines(const std::string& text, std::vector<std::string>& lines) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) return false;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool parseNumber(const std::string& text, int base, uint32_t& value) {
    if (text.empty() || text.size() > 10) return false;
    char* end = nullptr;
    unsigned long long n = std::strtoull(text.c_str(), &end, base);
    if (*end != 0 || n > 0xFFFFFFFFull || text[0] == '-' || text[0] == '+') return false;
    value = static_cast<uint32_t>(n);
    return true;
}

bool parseRecord(const std::string& text, std::vector<PendingFile>& files, bool& dropsRecovery) {
    std::vector<std::string> lines;
    if (!splitLines(text, lines) || lines.size() < 3 || lines[0] != recordTitle) return false;
    dropsRecovery = lines.size() > 3 && lines[lines.size() - 2] == dropLine();
    if (dropsRecovery) lines.erase(lines.end() - 2);
    const std::string& last = lines.back();
    uint32_t sum;
    if (last.substr(0, 4) != "end " || !parseNumber(last.substr(4), 16, sum)) return false;
    if (crc32(text.data(), text.size() - last.size() - 1) != sum) return false;
    uint32_t count;
    if (!parseNumber(lines[1], 10, count) || count == 0 || count > maxFiles ||
        lines.size() != 3 + 4 * static_cast<size_t>(count))
        return false;
    for (size_t i = 0; i < count; ++i) {
        PendingFile file;
        file.pendingPath = lines[2 + 4 * i];
        file.targetPath = lines[3 + 4 * i];
        if (!parseNumber(lines[4 + 4 * i], 10, file.length) ||
            !parseNumber(lines[5 + 4 * i], 16, file.checksum))
            return false;
        // Only the save's own files are ever renamed, and never onto its names.
        if (!isPendingName(baseName(file.pendingPath)) || file.targetPath.empty() ||
            isSaveWorkFileName(baseName(file.targetPath)))
            return false;
        files.push_back(file);
    }
    return true;
}

enum class Check { matches, differs, missing, failed };

// Whether the file holds exactly `length` bytes with the checksum.
Check checkFile(const std::string& path, uint32_t length, uint32_t checksum, int& code) {
    if (!lookUpEntry(path)) return Check::missing;
    FileHandle file;
    if (!tryOpenFile(path, false, file)) {
        code = lastFileError();
        return Check::failed;
    }
    static uint8_t buffer[65536];
    uint64_t total = 0;
    uint32_t crc = 0;
    for (;;) {
        size_t got;
        if (!tryReadUpTo(file, buffer, sizeof buffer, got)) {
            code = lastFileError();
            tryCloseFile(file);
            return Check::failed;
        }
        if (got == 0) break;
        total += got;
        crc = crc32(buffer, got, crc);
        if (total > length) break;
    }
    if (!tryCloseFile(file)) {
        code = lastFileError();
        return Check::failed;
    }
    return total == length && crc == checksum ? Check::matches : Check::differs;
}

// Reads the record; gives 0 with `valid` set as it checks out, or the DOS
// code of a failure to read it.
int readRecord(std::vector<PendingFile>& files, bool& valid, bool& dropsRecovery) {
    valid = false;
    FileHandle file;
    if (!tryOpenFile(std::string(".\\") + commitRecordFileName, false, file))
        return lastFileError() == dosError::fileNotFound ? 0 : lastFileError();
    static char bytes[maxRecordBytes + 1];
    size_t got;
    bool read = tryReadUpTo(file, bytes, sizeof bytes, got);
    int code = read ? 0 : lastFileError();
    if (!tryCloseFile(file) && code == 0) code = lastFileError();
    if (code != 0) return code;
    valid = got <= maxRecordBytes && parseRecord(std::string(bytes, got), files, dropsRecovery);
    return 0;
}

// Whether every file of a valid record is there: its pending file whole, or
// (renamed already) its target. Gives 0, or the DOS code of a failure with
// the file that failed in `failedPath`.
int checkFiles(const std::vector<PendingFile>& files, bool& complete,
               std::vector<const PendingFile*>& toRename, std::string& failedPath) {
    complete = true;
    for (const PendingFile& file : files) {
        int code = 0;
        failedPath = file.pendingPath;
        Check pending = checkFile(file.pendingPath, file.length, file.checksum, code);
        if (pending == Check::failed) return code;
        if (pending == Check::matches) {
            toRename.push_back(&file);
            continue;
        }
        failedPath = file.targetPath;
        Check target = pending == Check::missing
                           ? checkFile(file.targetPath, file.length, file.checksum, code)
                           : Check::differs;
        if (target == Check::failed) return code;
        if (target != Check::matches) complete = false;
    }
    return 0;
}

bool failWith(CommitRecovery& result, const std::string& path) {
    result.dosCode = lastFileError();
    result.failedFile = baseName(path);
    return false;
}

bool deleteIfThere(CommitRecovery& result, const std::string& path) {
    if (!lookUpEntry(path)) return true;
    if (!tryDeleteFile(path)) return failWith(result, path);
    result.discarded = true;
    return true;
}

// The renames still to do, then the folders' sync and the record's removal.
bool putInPlace(CommitRecovery& result, const std::vector<PendingFile>& files,
                const std::vector<const PendingFile*>& toRename, bool dropsRecovery) {
    for (const PendingFile* file : toRename)
        if (!tryRenameFile(file->pendingPath, file->targetPath))
            return failWith(result, file->pendingPath);
    std::vector<std::string> folders;
    for (const PendingFile& file : files) {
        const std::string folder = folderOf(file.targetPath);
        bool seen = false;
        for (const std::string& f : folders) seen = seen || f == folder;
        if (!seen) folders.push_back(folder);
    }
    for (const std::string& folder : folders)
        if (!trySyncFolder(folder)) return failWith(result, ".");
    result.finished = true;
    // Its edits are in the set now; a failure keeps the record, so that the
    // next save or start tries again.
    if (dropsRecovery && !deleteRecoveryFiles()) return failWith(result, recoveryFileName);
    const std::string record = std::string(".\\") + commitRecordFileName;
    return tryDeleteFile(record) || failWith(result, record);
}

// The pending files of an incomplete save, wherever a save would put them.
bool deleteLeftovers(CommitRecovery& result) {
    if (!deleteIfThere(result, std::string(".\\") + commitRecordTempName)) return false;
    for (const SavedFile& saved : savedFiles) {
        const PendingFile beside = pendingFileFor(gameFilePath(saved), saved.pendingName);
        if (!deleteIfThere(result, std::string(".\\") + saved.pendingName)) return false;
        if (folderOf(beside.pendingPath) != "." && !deleteIfThere(result, beside.pendingPath))
            return false;
    }
    return true;
}

} // namespace

PendingFile pendingFileFor(const std::string& gameFileDosPath, const char* pendingName) {
    PendingFile file;
    file.targetPath = finalFilePath(gameFileDosPath);
    const std::string folder = folderOf(file.targetPath);
    file.pendingPath = folder == "." ? pendingName : folder + "/" + pendingName;
    return file;
}

int writeCommitRecord(const std::vector<PendingFile>& files, bool& inPlace, std::string& failedFile,
                      bool dropsRecovery) {
    inPlace = false;
    const std::string text = recordText(files, dropsRecovery);
    const std::string temp = std::string(".\\") + commitRecordTempName;
    const std::string record = std::string(".\\") + commitRecordFileName;
    FileHandle file;
    failedFile = commitRecordTempName;
    if (!tryCreateNewFile(temp, -1, file)) return lastFileError();
    bool written = tryWriteAll(file, text.data(), text.size()) && trySyncFile(file);
    int code = written ? 0 : lastFileError();
    if (!tryCloseFile(file) && code == 0) code = lastFileError();
    if (code == 0 && !tryRenameFile(temp, record)) code = lastFileError();
    inPlace = commitRecordInPlace();
    if (code != 0) return code;
    failedFile = ".";
    return trySyncFolder(".") ? 0 : lastFileError();
}

bool commitRecordInPlace() {
    return lookUpEntry(std::string(".\\") + commitRecordFileName);
}

CommitRecovery finishInterruptedSave() {
    CommitRecovery result;
    const std::string record = std::string(".\\") + commitRecordFileName;
    if (commitRecordInPlace()) {
        std::vector<PendingFile> files;
        bool valid = false;
        bool dropsRecovery = false;
        if (int code = readRecord(files, valid, dropsRecovery); code != 0) {
            result.dosCode = code;
            result.failedFile = commitRecordFileName;
            return result;
        }
        bool complete = false;
        std::vector<const PendingFile*> toRename;
        if (valid) {
            std::string failedPath;
            if (int code = checkFiles(files, complete, toRename, failedPath); code != 0) {
                result.dosCode = code;
                result.failedFile = baseName(failedPath);
                return result;
            }
        }
        if (valid && complete) {
            if (!putInPlace(result, files, toRename, dropsRecovery)) return result;
        } else if (!deleteIfThere(result, record)) {
            return result;
        }
    }
    deleteLeftovers(result);
    return result;
}
