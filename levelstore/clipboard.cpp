// The clipboard of one level's map and object planes, and the floor files
// that move the two planes to and from disk as 16384 raw little-endian bytes:
// the map plane's 4096 codes in [x][y] order, then the object plane's. A
// floor file reaches the clipboard only when both planes were read whole, and
// no floor file is ever written over one of the game's files, under one of
// the names the map set search looks for, or over a file of the save.

#include "levelstore/clipboard.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/map_set.h"
#include "gamedata/map_set_search.h"
#include "gamedata/save_names.h"
#include "platform/display.h"
#include "platform/files.h"

Plane clipMapPlane;
Plane clipObjectPlane;
bool clipboardFull = false;

namespace {

uint32_t contentNumber = 0, lastContentNumber = 0;

void newClipboardContent() {
    contentNumber = ++lastContentNumber;
}

constexpr size_t planeBytes = floorPlaneBytes;
static_assert(sizeof(Plane) == floorPlaneBytes);

using PlaneBytes = uint8_t[planeBytes];

// A name refused as a floor file to write: a reserved name in any case, the
// save's own files, or any other name that reaches a reserved file that
// exists (a symbolic link, a second hard link).
bool isReservedTarget(const std::string& name) {
    if (isSaveWorkFileName(name)) return true;
    const std::string upper = upperCase(name);
    for (const std::string& reserved : gameFileNames())
        if (upper == upperCase(reserved) || isSameFile(name, ".\\" + reserved)) return true;
    return false;
}

} // namespace

bool readFloorPlanes(const std::string& name) {
    FileHandle file;
    if (name.empty() || !tryOpenFile(name, false, file)) return false;
    static PlaneBytes mapBytes, objectBytes;
    size_t mapCount = readUpTo(file, mapBytes, planeBytes);
    size_t objectCount = readUpTo(file, objectBytes, planeBytes);
    closeFile(file);
    if (mapCount != planeBytes || objectCount != planeBytes) return false;
    floorBytesToPlane(mapBytes, clipMapPlane);
    floorBytesToPlane(objectBytes, clipObjectPlane);
    clipboardFull = true;
    newClipboardContent();
    return true;
}

bool writeFloorPlanes(const std::string& name) {
    FileHandle file;
    if (name.empty() || isReservedTarget(name) || !tryCreateFile(name, file)) return false;
    static PlaneBytes bytes;
    planeToFloorBytes(mapPlane, bytes);
    bool complete = writeUpTo(file, bytes, planeBytes) == planeBytes;
    planeToFloorBytes(objectPlane, bytes);
    complete = writeUpTo(file, bytes, planeBytes) == planeBytes && complete;
    closeFile(file);
    return complete;
}

void planeToFloorBytes(const Plane& plane, uint8_t bytes[floorPlaneBytes]) {
    size_t at = 0;
    for (const auto& column : plane.cells)
        for (uint16_t code : column) {
            bytes[at++] = static_cast<uint8_t>(code & 0xFF);
            bytes[at++] = static_cast<uint8_t>(code >> 8);
        }
}

void floorBytesToPlane(const uint8_t bytes[floorPlaneBytes], Plane& plane) {
    size_t at = 0;
    for (auto& column : plane.cells)
        for (uint16_t& code : column) {
            code = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
            at += 2;
        }
}

void memorizeLevel() {
    clipObjectPlane = objectPlane;
    clipMapPlane = mapPlane;
    newClipboardContent();
}

void transferLevel() {
    objectPlane = clipObjectPlane;
    mapPlane = clipMapPlane;
}

void exchangeLevel() {
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            std::swap(objectPlane.cells[x][y], clipObjectPlane.cells[x][y]);
            std::swap(mapPlane.cells[x][y], clipMapPlane.cells[x][y]);
        }
    newClipboardContent();
}

uint32_t clipboardContent() {
    return contentNumber;
}

void restoreClipboard(const Plane& map, const Plane& objects, uint32_t content) {
    clipMapPlane = map;
    clipObjectPlane = objects;
    contentNumber = content;
}

void showFloorReadError() {
    outTextAt(6, 56, "Error reading floor file.");
}
