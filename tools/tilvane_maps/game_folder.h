// The game folder as tilvane-maps sees it: the map set found as the editor
// finds it (the same search, the same refusal of a Wolfenstein 3-D set, the
// same messages), read whole into memory with the game files opened
// read-only, and the element tables when pictures are wanted. Nothing is
// made on disk here (no swap folder, no file); what the tool writes elsewhere
// (pictures, floor files) never takes the place of a game file.

#pragma once

#include <string>
#include <vector>

enum class GameFolderUse { readOnly, drawing, rewriting };

// Finds and reads the set in the current folder; `drawing` loads the element
// tables too, `rewriting` also requires both game files to be writable. On
// failure the editor's own message goes to standard error and the result is
// false.
bool openGameFolder(GameFolderUse use);

// The four game files of the set found, as DOS paths: the head file, the
// map file and the two element files.
std::vector<std::string> gameFilePaths();

// Whether a file written at `path` would take the place of one of the game's
// files, in any folder: a name the editor never writes a floor file under
// (in any case), or any other name of the files of the set found (a link, a
// second hard link). Nothing the tool writes goes there.
bool namesGameFile(const std::string& path);

// Why the level's header or blocks could not be read; empty when all were.
std::string unreadParts(int level);
// Whether plane k's block of the level is in memory.
bool blockInMemory(int level, int k);
// Level n's map and object planes expanded into the working planes, as the
// editor loads them; false when their blocks are not in memory.
bool expandLevel(int level);
