// The level store: planes, compressed blocks and the level directory; the
// swap space where every level but the loaded one is parked; and loading a
// level into the two working planes and storing it back.

#pragma once

#include <cstdint>
#include <string>

constexpr int planeSize = 64;

// 64x64 codes, cell [x][y] (x the column, y the row), stored column by column:
// the byte layout of floor files too.
struct Plane {
    uint16_t cells[planeSize][planeSize];
};

extern Plane mapPlane;    // plane 0: walls, doors, floor codes
extern Plane objectPlane; // plane 1: objects

// One plane in compressed form, as stored in the map file.
struct PlaneBlock {
    uint16_t length = 0;
    uint8_t* data = nullptr;
};

struct LevelRecord {
    PlaneBlock planes[3];
    uint16_t width = 0;
    uint16_t height = 0;
    std::string name; // 16 bytes as read, zero bytes included
    // The swap file could not be made or written whole: the blocks stay in
    // memory as the level's only copy.
    bool heldInMemory = false;
    // The crc32 of each block as it went into the swap file.
    uint32_t parkedChecksum[3] = {0, 0, 0};
    // Edited (or renamed) since the map set was read or last saved.
    bool editedSinceSave = false;
    // For an edited level, its three blocks as last stored, kept in memory
    // so that a swap file lost or changed behind the editor's back never
    // takes the edits with it.
    PlaneBlock editCopy[3];
};

constexpr int maxLevels = 60;
extern LevelRecord levels[maxLevels + 1]; // numbered from 1
extern int levelCount;
extern int currentLevel;

extern std::string swapDir; // drive letter as typed, then ":\virodor.dir"

// Asks for the drive and makes the swap folder with its owner record beside
// it (drive letter, then ":\virodor.own"); a folder left behind by an editor
// that is no longer running is removed first, with a console line. From then
// on the folder goes on every way out of the program.
void promptSwapDrive();
std::string swapFileName(int level);
// Parks the level: its blocks go to its swap file and are released. A swap
// file that cannot be made or written whole shows "Error writing floor file."
// and the blocks stay in memory as the level's only copy.
void writeSwapFile(int level);
// Takes the level's blocks back and deletes its swap file. Gives false when
// nothing was read: the swap file could not be opened ("Error writing floor
// file." is drawn) or came back short or different from what was parked.
// `ioError` then gets 0 for a swap file that is missing or read back
// different, and the DOS code of any other failure.
bool readSwapFile(int level, int* ioError = nullptr);
// For the map set writer: the level with its blocks in memory, its swap file
// left as it is. A swap file that is missing or reads back different is told
// to `lost` (may be null), and the level restored from its copy in memory, or
// without one read again from the game's map file; those blocks then stay in
// memory as its copy. Null when the level cannot be
// had, with `dosCode` set.
const LevelRecord* takeParkedLevel(int level, int& dosCode, void (*lost)(int level));
// Releases what takeParkedLevel took, unless it is the level's only copy.
void returnParkedLevel(int level);
void releaseLevelBlocks(int level);
void showFloorWriteError();
// Deletes the swap files, with the "Purging swap space " line and its dots
// unless the set was saved, then the swap folder and its owner record. A
// folder (or a swap file) already gone is no error; a folder that holds files
// the editor did not make keeps them, and a line names it.
void purgeSwapSpace(bool setWasSaved);

// Loads the level into the working planes. Gives false when its swap file was
// missing or read back different: the level then comes from its copy in
// memory when it was edited since the last save (levelHasEditCopy), else
// from the game's map file, its last saved state. Any other failure ends the
// run.
bool loadLevel(int level);
void storeLevel(int level);

// The level has been edited or renamed: from its next store on, its blocks
// are also kept in memory until the set is saved.
void markLevelEdited(int level);
// The set has been saved: no level counts as edited any more, and their
// copies in memory go; except `keepLevel` (0 for none), whose edits the save
// did not take.
void forgetSavedEdits(int keepLevel);
// Whether the level's edits are kept in memory: a lost swap file of the level
// is restored from there, not read again from the map file.
bool levelHasEditCopy(int level);
// For the level's store: its blocks now in memory become its copy, when it
// was edited.
void keepEditCopy(int level);
// The level's blocks, absent now, made again from its copy in memory; false
// when it has none.
bool restoreLostLevel(int level);
// The parked level's blocks 0 and 1 and its name replaced (by recovered
// edits): the level counts as edited, its new blocks kept in memory too.
// The blocks become the level store's.
void replaceParkedLevel(int level, const std::string& name, PlaneBlock map, PlaneBlock objects);

// The bytes the level store holds in memory: its compressed blocks now in
// memory (the edited levels' copies included) and its fixed planes (working
// and clipboard).
uint32_t levelStoreBytesHeld();
