// The play commands. The game's copy of the set is written by the map set
// writer from the swap space, as Ctrl+S writes it, except for the level being
// edited, which it takes from the working planes as they stand (with the
// player's start moved for Shift+F9): the swap space, the undo history, the
// unsaved mark and the game folder's map files are left as they are.

#include "editor/play_command.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/map_view.h"
#include "editor/play_words.h"
#include "editor/status_line.h"
#include "gamedata/map_set.h"
#include "gamedata/map_set_search.h"
#include "gamedata/plane_codecs.h"
#include "levelstore/level_store.h"
#include "platform/game_process.h"
#include "platform/input.h"
#include "platform/process.h"

namespace {

constexpr int hardSkill = 4;
constexpr uint16_t northStart = 19, lastStart = 22; // the player starts: N, E, S, W
constexpr int messageColour = 15, failureColour = 12;

int playSkill = hardSkill;

// The level being edited as the game gets it: its working planes compressed,
// its third block borrowed from the level directory.
LevelRecord playRecord;
Plane playObjects;
bool lostDuringPlay[maxLevels + 1];

void noteLostSwapFile(int level) {
    lostDuringPlay[level] = true;
}

const LevelRecord* takeLevelForPlay(int level, int& dosCode) {
    dosCode = 0;
    if (level == currentLevel) return &playRecord;
    return takeParkedLevel(level, dosCode, noteLostSwapFile);
}

void returnLevelForPlay(int level) {
    if (level != currentLevel) returnParkedLevel(level);
}

// The names the game folder's links leave out: every name the map set search
// takes as a map or a head file, in any case, and the game's log.
bool leftOutOfPlayFolder(const std::string& name) {
    const std::string upper = upperCase(name);
    if (upper == gameLogFileName) return true;
    for (const std::string& own : mapSetFileNames())
        if (upper == upperCase(own)) return true;
    return false;
}

void tell(const std::string& first, const std::string& second = "", int colour = messageColour) {
    showStatusMessage(first, second, colour);
}

// The words of the command, or none after telling why.
std::vector<std::string> commandWords() {
    const std::string text = readPlayCommand();
    std::vector<std::string> words;
    if (!splitCommandWords(text, words)) {
        tell("Unclosed quote in the command", "(see README)", failureColour);
        return {};
    }
    if (words.empty()) tell("Set TILVANE_PLAY to play", "(see README)");
    return words;
}

// Writes the set into the play folder; false after telling why.
bool writeGameCopy(const std::string& folder) {
    const LevelRecord& level = levels[currentLevel];
    playRecord.width = level.width;
    playRecord.height = level.height;
    playRecord.name = level.name;
    playRecord.planes[0] = compressPlane(mapPlane, mapSetRunTag);
    playRecord.planes[1] = compressPlane(playObjects, mapSetRunTag);
    playRecord.planes[2] = level.planes[2];
    std::fill(std::begin(lostDuringPlay), std::end(lostDuringPlay), false);
    const SaveOutcome outcome = writeMapSetCopy({takeLevelForPlay, returnLevelForPlay, nullptr},
                                                folder + "/gamemaps.sod", folder + "/maphead.sod");
    releaseBlock(playRecord.planes[0].data);
    releaseBlock(playRecord.planes[1].data);
    playRecord.planes[2] = PlaneBlock{};
    for (int n = 1; n <= levelCount; ++n)
        if (lostDuringPlay[n]) showLostSwapFile(n);
    if (outcome.failedStep == SaveStep::none) return true;
    tell(saveFailureText(outcome, 0), "The level was not played.", failureColour);
    return false;
}

std::string programName(const std::string& word) {
    const std::string said = "Cannot start " + word;
    if (said.size() <= statusLineWidth) return said;
    return "Cannot start " + word.substr(word.rfind('/') + 1);
}

void play() {
    if (gameRunning() && !checkGame().ended) {
        tell("The game is still running");
        return;
    }
    std::vector<std::string> words = commandWords();
    if (words.empty()) return;

    std::string why;
    const std::string folder = makePlayFolder(why);
    if (folder.empty()) {
        tell("Cannot make the game's folder:", why, failureColour);
        return;
    }
    if (!writeGameCopy(folder)) {
        removePlayFolder();
        return;
    }
    if (!linkGameFolderEntries(folder, leftOutOfPlayFolder, why)) {
        removePlayFolder();
        tell("Cannot link the game's files:", why, failureColour);
        return;
    }
    const PlayTokens tokens{currentLevel, playSkill, folder, folder + "/gamemaps.sod"};
    for (std::string& word : words) word = expandPlayTokens(word, tokens);
    if (!startGame(words, why)) {
        removePlayFolder();
        tell(programName(words[0]), why, failureColour);
        return;
    }
    tell("Playing level " + std::to_string(currentLevel) + " (" + skillName(playSkill) + ")");
}

} // namespace

void startPlaying() {
    removeStalePlayFolders();
}

void playLevelCommand() {
    playObjects = objectPlane;
    play();
}

void playFromPointerCommand() {
    const bool onMap = pointInRect(6, 6, 453, 453, mouseX, mouseY);
    const int x = (mouseX - 6) / 7, y = (mouseY - 6) / 7;
    if (!onMap || !isFloorCode(mapPlane.cells[x][y])) {
        tell("Point at a floor cell");
        return;
    }
    playObjects = objectPlane;
    for (auto& column : playObjects.cells)
        for (uint16_t& code : column)
            if (code >= northStart && code <= lastStart) code = 0;
    playObjects.cells[x][y] = northStart;
    play();
}

void stepSkillCommand() {
    playSkill = playSkill % hardSkill + 1;
    tell(std::string("Skill for playing: ") + skillName(playSkill));
}

void watchGame() {
    const GameEnd end = checkGame();
    if (!end.ended) return;
    mouseHide();
    if (!end.failed)
        tell("The game ended");
    else if (end.signal != 0)
        tell("The game failed: signal " + std::to_string(end.signal), end.lastLine, failureColour);
    else
        tell("The game failed: exit " + std::to_string(end.exitCode), end.lastLine, failureColour);
    mouseShow();
}
