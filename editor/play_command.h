// Playing the level in the game: F9 plays it from its own start, Shift+F9
// from the cell under the pointer, F8 steps the skill. The set as the editor
// holds it at that moment, unsaved edits included, goes into a folder of its
// own beside links to the game folder's other files; the game runs there
// while the editing goes on, and the status line tells what became of it.

#pragma once

// At the start of the editor: play folders left by an editor that died go.
void startPlaying();

void playLevelCommand();
void playFromPointerCommand();
void stepSkillCommand();

// A look at the game that never waits, for every pass of the command loop:
// once it has ended, the status line says how.
void watchGame();
