// Writing the map set held in memory back as the game's two files: the one
// place where tilvane-maps changes the game folder.

#pragma once

// Writes every level of `levels` (each with its three blocks in memory) as
// the head file and the map file, in the layout the editor's save writes.
// The blocks are released. A failure that comes up is reported and ends the
// run as it ends the editor's save.
void saveMapSetInMemory();
