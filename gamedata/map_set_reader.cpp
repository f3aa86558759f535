// Map set reader: every level of the game's map file is parked in its swap
// file. The head file gives each level's header; the header gives the plane
// blocks, which go to the swap file exactly as they are. Only the bytes
// needed are read, by position, and one level's blocks at a time are held.
// The same reading gives a single level back when its swap file is lost.

#include <string>

#include "gamedata/map_set.h"
#include "gamedata/map_set_format.h"
#include "gamedata/plane_codecs.h"
#include "levelstore/level_store.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/process.h"

uint16_t mapSetRunTag = gameRunTag;

namespace {

// Opens a game file for reading and writing, or ends the run: a file that
// cannot be written counts as one that cannot be opened.
FileHandle openGameFile(const std::string& name) {
    FileHandle file;
    if (!tryOpenFile(".\\" + name, true, file)) {
        writeLine("Error opening " + name);
        writeErrorLine(fullHostPath(".\\" + name) + ": " + lastFileErrorReason());
        closeGraphics();
        endProgram(1);
    }
    return file;
}

// Level n's header into its record (the name, width and height only when
// `withFields`) and its three blocks into memory. Gives 0 or the DOS code of
// the failure, with no block left allocated; `failedFile` then names the
// file that failed.
int readLevel(FileHandle head, FileHandle map, int level, LevelRecord& record, bool withFields,
              std::string* failedFile = nullptr) {
    uint8_t offsetBytes[levelOffsetBytes], bytes[levelHeaderBytes];
    if (failedFile) *failedFile = gameHeadFileName;
    if (!tryReadAt(head, levelOffsetPosition(level), offsetBytes, sizeof offsetBytes))
        return lastFileError();
    if (failedFile) *failedFile = gameMapFileName;
    if (!tryReadAt(map, littleEndian32(offsetBytes), bytes, sizeof bytes)) return lastFileError();
    const LevelHeader header = parseLevelHeader(bytes);
    if (withFields)
        takeLevelHeader(header, record);
    else
        for (int k = 0; k < 3; ++k) record.planes[k].length = header.planeLength[k];

    for (PlaneBlock& block : record.planes) block.data = allocateBlock(block.length);
    for (int k = 0; k < 3; ++k) {
        if (!tryReadAt(map, header.planeStart[k], record.planes[k].data, record.planes[k].length)) {
            int code = lastFileError();
            for (PlaneBlock& block : record.planes) releaseBlock(block.data);
            return code;
        }
    }
    return 0;
}

} // namespace

void readMapSet(void (*progress)(int level)) {
    FileHandle head = openGameFile(gameHeadFileName);
    FileHandle map = openGameFile(gameMapFileName);
    uint8_t tag[headTagBytes];
    if (!tryReadAt(head, 0, tag, sizeof tag))
        runtimeErrorBecause(lastFileError(),
                            fullHostPath(".\\" + gameHeadFileName) + ": " + lastFileErrorReason());
    mapSetRunTag = littleEndian16(tag);
    for (int level = 1; level <= levelCount; ++level) {
        if (progress) progress(level);
        std::string failedFile;
        if (int code = readLevel(head, map, level, levels[level], true, &failedFile); code != 0)
            runtimeErrorBecause(code,
                                fullHostPath(".\\" + failedFile) + ": " + lastFileErrorReason());
        writeSwapFile(level);
    }
    closeFile(map);
    closeFile(head);
}

int readLevelFromMapSet(int level, LevelRecord& record, std::string* failedFile) {
    std::string failed = gameHeadFileName;
    if (failedFile) *failedFile = failed;
    FileHandle head, map;
    if (!tryOpenFile(".\\" + gameHeadFileName, false, head)) return lastFileError();
    if (failedFile) *failedFile = gameMapFileName;
    if (!tryOpenFile(".\\" + gameMapFileName, false, map)) {
        int code = lastFileError();
        tryCloseFile(head);
        return code;
    }
    uint16_t lengths[3];
    for (int k = 0; k < 3; ++k) lengths[k] = record.planes[k].length;
    int code = readLevel(head, map, level, record, false, &failed);
    if (!tryCloseFile(map) && code == 0) {
        code = lastFileError();
        failed = gameMapFileName;
    }
    if (!tryCloseFile(head) && code == 0) {
        code = lastFileError();
        failed = gameHeadFileName;
    }
    if (failedFile) *failedFile = failed;
    if (code != 0) {
        for (int k = 0; k < 3; ++k) {
            releaseBlock(record.planes[k].data);
            record.planes[k].length = lengths[k];
        }
    }
    return code;
}
