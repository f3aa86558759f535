// Writing the map set held in memory back as the game's two files: the one
// place where tilvane-maps changes the game folder, through the editor's own
// one-step save. The caller holds the game folder's lock (openGameFolder
// with GameFolderUse::rewriting takes it).

#pragma once

// Writes every level of `levels` (each with its three blocks in memory) as
// the head file and the map file. Gives true when the new set is in place;
// otherwise says on standard error what failed and what became of the set.
bool saveMapSetInMemory();
