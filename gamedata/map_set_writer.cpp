// Map set writer: both game files rebuilt from the levels a source gives,
// front to back with no seek: per level its three blocks, then its header and
// "!ID!"; the head file gets the set's run tag and every header's position.
//
// The new files go under pending names, are synced and checked into the
// commit record, and only then renamed over the old ones (save_commit.h), so
// a failure at any point leaves either the old set or the new one. A failure
// is given back as the outcome; the caller tells the user.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gamedata/checksum.h"
#include "gamedata/map_set.h"
#include "gamedata/save_commit.h"
#include "gamedata/save_names.h"
#include "platform/files.h"

namespace {

constexpr int nameBytes = 16;
constexpr int levelHeaderBytes = 38;
constexpr int writeFaultCode = 29;

// One level as it goes to the map file: three blocks, header and marker.
uint8_t levelBytes[3 * 0xFFFF + levelHeaderBytes + 4];
uint8_t headBytes[2 + 4 * maxLevels];

void put16(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value & 0xFF);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The header of a level whose blocks start at `start`: a renamed level's
// shorter name is filled up with zero bytes, a longer one is cut.
void buildHeader(const LevelRecord& record, uint32_t start, uint8_t* header) {
    uint32_t planeStart = start;
    for (int k = 0; k < 3; ++k) {
        put32(header + 4 * k, planeStart);
        put16(header + 12 + 2 * k, record.planes[k].length);
        planeStart += record.planes[k].length;
    }
    put16(header + 18, record.width);
    put16(header + 20, record.height);
    for (int i = 0; i < nameBytes; ++i)
        header[22 + i] = i < static_cast<int>(record.name.size())
                             ? static_cast<uint8_t>(record.name[static_cast<size_t>(i)])
                             : 0;
}

// Level `record` laid out at map file position `start`; gives its size.
size_t layOutLevel(const LevelRecord& record, uint32_t start) {
    size_t at = 0;
    for (const PlaneBlock& block : record.planes) {
        std::copy(block.data, block.data + block.length, levelBytes + at);
        at += block.length;
    }
    buildHeader(record, start, levelBytes + at);
    at += levelHeaderBytes;
    std::copy_n("!ID!", 4, levelBytes + at);
    return at + 4;
}

// A pending file being written, with its running length and checksum.
struct NewFile {
    PendingFile file;
    FileHandle handle;
    bool created = false;
};

SaveOutcome failure(SaveStep step, const std::string& path, int dosCode) {
    SaveOutcome outcome;
    outcome.failedStep = step;
    size_t slash = path.rfind('/');
    outcome.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    outcome.dosCode = dosCode;
    if (!path.empty()) outcome.reason = fullHostPath(path) + ": " + lastFileErrorReason();
    return outcome;
}

bool writeTo(NewFile& file, const void* bytes, size_t count) {
    file.file.checksum = crc32(bytes, count, file.file.checksum);
    file.file.length += static_cast<uint32_t>(count);
    return tryWriteAll(file.handle, bytes, count);
}

// The pending files go; the game files were never touched.
void discard(NewFile* files, int count) {
    for (int i = 0; i < count; ++i) {
        if (files[i].handle.fd >= 0) tryCloseFile(files[i].handle);
        if (files[i].created) tryDeleteFile(files[i].file.pendingPath);
    }
}

// Writes both pending files; an outcome of SaveStep::none when they are
// complete, synced and closed.
SaveOutcome writePendingFiles(const MapSetSource& source, NewFile& head, NewFile& map) {
    for (NewFile* file : {&head, &map}) {
        const int permissions = filePermissions(file->file.targetPath);
        if (!tryCreateNewFile(file->file.pendingPath, permissions, file->handle))
            return failure(SaveStep::createFile, file->file.pendingPath, lastFileError());
        file->created = true;
    }
    put16(headBytes, mapSetRunTag);
    if (!writeTo(map, "TED5v1.0", 8))
        return failure(SaveStep::writeFile, map.file.pendingPath, lastFileError());

    uint32_t position = 8;
    for (int level = 1; level <= levelCount; ++level) {
        if (source.progress) source.progress(level);
        int code = 0;
        const LevelRecord* record = source.takeLevel(level, code);
        if (!record) {
            SaveOutcome outcome = failure(SaveStep::takeLevel, "", code);
            outcome.level = level;
            return outcome;
        }
        const size_t size = layOutLevel(*record, position);
        if (source.returnLevel) source.returnLevel(level);
        position += static_cast<uint32_t>(size) - 4 - levelHeaderBytes;
        put32(headBytes + 2 + 4 * (level - 1), position);
        if (!writeTo(map, levelBytes, size))
            return failure(SaveStep::writeFile, map.file.pendingPath, lastFileError());
        position += levelHeaderBytes + 4;
    }
    if (!writeTo(head, headBytes, 2 + 4 * static_cast<size_t>(levelCount)))
        return failure(SaveStep::writeFile, head.file.pendingPath, lastFileError());
    for (NewFile* file : {&map, &head})
        if (!trySyncFile(file->handle) || !tryCloseFile(file->handle))
            return failure(SaveStep::flushFile, file->file.pendingPath, lastFileError());
    return SaveOutcome{};
}

// After the record is in place: the set counts as saved. A failure there
// makes the writer try once more to put it in place, as the next start would.
void finishAfterFailure(SaveOutcome& outcome) {
    const CommitRecovery retry = finishInterruptedSave();
    outcome.committed = retry.finished;
    outcome.commitLeft = !retry.finished && commitRecordInPlace();
}

} // namespace

SaveOutcome writeMapSet(const MapSetSource& source) {
    const CommitRecovery earlier = finishInterruptedSave();
    if (earlier.dosCode != 0 && !earlier.finished)
        return failure(SaveStep::earlierSave, earlier.failedFile, earlier.dosCode);

    NewFile files[2];
    NewFile& head = files[0];
    NewFile& map = files[1];
    head.file = pendingFileFor(".\\" + gameHeadFileName, pendingHeadFileName);
    map.file = pendingFileFor(".\\" + gameMapFileName, pendingMapFileName);
    SaveOutcome outcome = writePendingFiles(source, head, map);
    if (outcome.failedStep != SaveStep::none) {
        discard(files, 2);
        return outcome;
    }

    bool inPlace = false;
    std::string failedFile;
    const std::vector<PendingFile> pending = {map.file, head.file};
    if (int code = writeCommitRecord(pending, inPlace, failedFile, source.dropsRecoveryFile);
        code != 0) {
        outcome = failure(failedFile == "." ? SaveStep::syncFolder
                          : inPlace         ? SaveStep::renameFile
                                            : SaveStep::writeFile,
                          failedFile, code);
        if (inPlace) {
            finishAfterFailure(outcome);
        } else {
            discard(files, 2);
            tryDeleteFile(std::string(".\\") + commitRecordTempName);
        }
        return outcome;
    }

    const CommitRecovery commit = finishInterruptedSave();
    if (commit.dosCode == 0 && !commit.finished) {
        // The files did not read back as they were written: the record and
        // they are gone again, and the game files were never touched.
        return failure(SaveStep::writeFile, map.file.pendingPath, writeFaultCode);
    }
    if (commit.dosCode != 0) {
        outcome = failure(commit.finished ? SaveStep::deleteRecord : SaveStep::renameFile,
                          commit.failedFile, commit.dosCode);
        if (commit.failedFile == ".") outcome.failedStep = SaveStep::syncFolder;
        if (commit.finished)
            outcome.committed = true;
        else
            finishAfterFailure(outcome);
        return outcome;
    }
    outcome.committed = true;
    return outcome;
}

SaveOutcome writeMapSetCopy(const MapSetSource& source, const std::string& mapFile,
                            const std::string& headFile) {
    NewFile files[2];
    files[0].file.pendingPath = headFile;
    files[1].file.pendingPath = mapFile;
    const SaveOutcome outcome = writePendingFiles(source, files[0], files[1]);
    if (outcome.failedStep != SaveStep::none) discard(files, 2);
    return outcome;
}

std::string saveFailureText(const SaveOutcome& outcome, int line) {
    if (line != 0) {
        if (outcome.committed) return "Saved all the same; edits kept.";
        if (outcome.commitLeft) return "Saved at next start; edits kept.";
        return "Not saved; your edits are kept.";
    }
    char code[8];
    std::snprintf(code, sizeof code, "%03d", outcome.dosCode);
    const std::string error = std::string("Error ") + code + " ";
    switch (outcome.failedStep) {
    case SaveStep::none: return "";
    case SaveStep::earlierSave: return error + "finishing " + commitRecordFileName + ".";
    case SaveStep::takeLevel: return error + "reading level " + std::to_string(outcome.level) + ".";
    case SaveStep::createFile: return error + "creating " + outcome.fileName + ".";
    case SaveStep::writeFile: return error + "writing " + outcome.fileName + ".";
    case SaveStep::flushFile: return error + "flushing " + outcome.fileName + ".";
    case SaveStep::renameFile: return error + "renaming " + outcome.fileName + ".";
    case SaveStep::syncFolder: return error + "flushing the folder.";
    case SaveStep::deleteRecord: return error + "deleting " + outcome.fileName + ".";
    }
    return "";
}
