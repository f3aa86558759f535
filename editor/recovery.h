// The editor's side of the recovery file (gamedata/recovery_file.h): the
// offer of a file found at start, the recovered levels put in place, and the
// writes that keep the file within a second of every edit, rename, undo and
// redo, and at every level change. A write that fails is said once on the
// status line and the editor goes on.

#pragma once

// After the swap drive prompt made the swap folder: a recovery file there is
// named on the console and the user answers whether to recover it (Y) or not
// (N: it is kept as TILVANE.OLD); a damaged one is kept as TILVANE.BAD. An
// input that ends first ends the run (97), the file left as it is.
void offerRecovery();
// After the map set is read: the checksums of its two files for the writes
// to come, and when the user answered Y, the recovered levels parked with
// their edits and names, the set marked unsaved and `currentLevel` the level
// the file names.
void startRecovery();

// The level being edited has been edited, renamed, undone or redone.
void noteLevelEdit();
// The command loop's pass: a write that waits is made when the loop is idle
// or its change is half a second old, and a failed write is said on the
// status line. `idle`: no input came in this pass.
void recoveryTick(bool idle);
// The level has changed and every level is parked: written now when any
// level has edits.
void writeRecoveryAtLevelChange();

// Around a save: nothing is written while it runs. `saved`: the new set is in
// place (its commit deleted the file); `keepLevel`, when not 0, is a level
// whose edits the save did not take.
void recoveryBeforeSave();
void recoveryAfterSave(bool saved, int keepLevel);
// Q N: the user dropped the edits, and the file goes.
void dropRecovery();
