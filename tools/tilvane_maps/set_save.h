// Writing the map set held in memory back as the game's two files: the one
// place where tilvane-maps changes the game folder. For now it goes through
// the editor's map set writer as it is, which ends the run with the runtime
// error report when a write fails and takes no lock on the game folder; the
// editor's one-step save with its folder lock takes its place.

#pragma once

// Writes every level of `levels` (each with its three blocks in memory) as
// the head file and the map file, in the layout the editor's save writes.
// The blocks are released. A failure that comes up is reported and ends the
// run as it ends the editor's save.
void saveMapSetInMemory();
