// The undo history in the test's own process: every shape of change undone
// and redone cell for cell (runs, literal words, the stored-as-is fallback,
// the turn from the map plane to the object plane), edits that change
// nothing, the redo tail dropped by a new edit, the oldest edits falling off
// after 200, the clipboard put back by undo and redo of an exchange only
// while nothing else changed it, every level's history of its own across
// level changes, the memory limit taking the oldest edits of the level least
// recently visited, and the memory the histories hold.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/undo_history.h"
#include "levelstore/clipboard.h"
#include "levelstore/level_store.h"
#include "support/map_set_builder.h"

namespace {

bool samePlane(const Plane& a, const Plane& b) {
    return std::memcmp(&a, &b, sizeof(Plane)) == 0;
}

struct Level {
    Plane map, objects;
};

void setWorkingLevel(const Level& level) {
    mapPlane = level.map;
    objectPlane = level.objects;
}

bool isWorkingLevel(const Level& level) {
    return samePlane(mapPlane, level.map) && samePlane(objectPlane, level.objects);
}

// One edit from the working level to `after`; gives whether it was kept.
bool edit(EditKind kind, const Level& after) {
    beginEdit(kind);
    setWorkingLevel(after);
    return endEdit();
}

// The level that the edit number n of a series leaves: a cell of its own
// changed on top of the previous one.
Level afterEditNumber(Level level, int n) {
    level.map.cells[n % 64][n / 64] = static_cast<uint16_t>(1000 + n);
    return level;
}

class UndoHistoryTest : public ::testing::Test {
  protected:
    Level loaded{roomsPlane(3), roomsPlane(3, true)};
    void SetUp() override {
        dropUndoHistory();
        currentLevel = 1;
        setWorkingLevel(loaded);
    }
    void TearDown() override {
        dropUndoHistory();
        setUndoMemoryLimit(undoMemoryLimit);
        currentLevel = 1;
    }
};

struct ChangeCase {
    const char* title;
    void (*change)(Level&);
    size_t mostBytes; // what the entry may take
};

TEST_F(UndoHistoryTest, EveryShapeOfChangeIsUndoneAndRedoneCellForCell) {
    const ChangeCase cases[] = {
        {"one cell", [](Level& l) { l.map.cells[17][5] ^= 0x8001; }, 6},
        {"the first and the last cell of both planes",
         [](Level& l) {
             l.map.cells[0][0] += 1;
             l.map.cells[63][63] += 2;
             l.objects.cells[0][0] += 3;
             l.objects.cells[63][63] += 4;
         },
         24},
        {"a run across the turn to the object plane",
         [](Level& l) {
             for (int y = 40; y < 64; ++y) l.map.cells[63][y] = 0xFFFF;
             for (int y = 0; y < 30; ++y) l.objects.cells[0][y] = 0xFFFF;
         },
         200},
        {"a clear",
         [](Level& l) {
             l.map = uniformPlane(108);
             for (int i = 0; i < 64; ++i)
                 l.map.cells[i][0] = l.map.cells[i][63] = l.map.cells[0][i] = l.map.cells[63][i] =
                     1;
             l.objects = uniformPlane(0);
         },
         4000},
        {"a replace-all scattered over the plane",
         [](Level& l) {
             for (auto& column : l.map.cells)
                 for (uint16_t& cell : column)
                     if (cell == 1) cell = 2;
         },
         2000},
        {"short runs between literal words",
         [](Level& l) {
             for (int x = 0; x < 64; ++x)
                 for (int y = 0; y < 64; ++y) l.map.cells[x][y] ^= (y % 5 == 0) ? x + y : 7;
         },
         16384},
        {"noise everywhere: stored as it is",
         [](Level& l) {
             l.map = randomPlane(11);
             l.objects = randomPlane(12);
         },
         16384},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        Level after = loaded;
        c.change(after);
        ASSERT_TRUE(edit(EditKind::rectangle, after));
        EXPECT_LE(undoHistoryBytes(), c.mostBytes);
        EditKind kind;
        ASSERT_TRUE(undoEdit(kind));
        EXPECT_TRUE(isWorkingLevel(loaded));
        ASSERT_TRUE(redoEdit(kind));
        EXPECT_TRUE(isWorkingLevel(after));
    }
}

TEST_F(UndoHistoryTest, EditsAreUndoneNewestFirstAndRedoneInTheirOrder) {
    const EditKind kinds[] = {EditKind::rectangle, EditKind::stroke, EditKind::replaceAll,
                              EditKind::roomFill,  EditKind::clear,  EditKind::transfer,
                              EditKind::exchange};
    const char* const names[] = {"rectangle", "stroke",   "replace all", "room fill",
                                 "clear",     "transfer", "exchange"};
    Level states[8] = {loaded};
    for (int i = 0; i < 7; ++i) {
        states[i + 1] = afterEditNumber(states[i], i);
        ASSERT_TRUE(edit(kinds[i], states[i + 1]));
    }
    EditKind kind;
    for (int i = 6; i >= 0; --i) {
        ASSERT_TRUE(undoEdit(kind));
        EXPECT_EQ(kind, kinds[i]);
        EXPECT_STREQ(editKindName(kind), names[i]);
        EXPECT_TRUE(isWorkingLevel(states[i])) << i;
    }
    EXPECT_FALSE(undoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(loaded));
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(redoEdit(kind));
        EXPECT_EQ(kind, kinds[i]);
        EXPECT_TRUE(isWorkingLevel(states[i + 1])) << i;
    }
    EXPECT_FALSE(redoEdit(kind));
}

TEST_F(UndoHistoryTest, AnEditThatChangesNothingIsNotKept) {
    Level first = afterEditNumber(loaded, 1);
    ASSERT_TRUE(edit(EditKind::rectangle, first));
    EditKind kind;
    ASSERT_TRUE(undoEdit(kind));
    // Nothing changed: the redo of the first edit is still there.
    EXPECT_FALSE(edit(EditKind::clear, loaded));
    EXPECT_EQ(undoableEdits(), 0);
    EXPECT_EQ(redoableEdits(), 1);
    // Without an open edit there is nothing to end or rename.
    renameEdit(EditKind::clear);
    EXPECT_FALSE(endEdit());
    ASSERT_TRUE(redoEdit(kind));
    EXPECT_EQ(kind, EditKind::rectangle);
    EXPECT_TRUE(isWorkingLevel(first));
}

TEST_F(UndoHistoryTest, ANewEditDropsWhatCouldBeRedone) {
    Level first = afterEditNumber(loaded, 1), second = afterEditNumber(first, 2);
    ASSERT_TRUE(edit(EditKind::rectangle, first));
    ASSERT_TRUE(edit(EditKind::stroke, second));
    EditKind kind;
    ASSERT_TRUE(undoEdit(kind));
    ASSERT_TRUE(undoEdit(kind));
    size_t bytesBefore = undoHistoryBytes();
    Level other = afterEditNumber(loaded, 3);
    ASSERT_TRUE(edit(EditKind::clear, other));
    EXPECT_EQ(redoableEdits(), 0);
    EXPECT_FALSE(redoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(other));
    EXPECT_LE(undoHistoryBytes(), bytesBefore); // the dropped entries are released
    ASSERT_TRUE(undoEdit(kind));
    EXPECT_EQ(kind, EditKind::clear);
    EXPECT_TRUE(isWorkingLevel(loaded));
}

TEST_F(UndoHistoryTest, TheLast200EditsAreKeptAndOlderOnesFallOff) {
    constexpr int edits = undoHistoryDepth + 5;
    static_assert(undoHistoryDepth >= 200);
    Level level = loaded, afterFifth;
    for (int n = 0; n < edits; ++n) {
        level = afterEditNumber(level, n);
        ASSERT_TRUE(edit(EditKind::stroke, level));
        if (n == edits - undoHistoryDepth - 1) afterFifth = level;
    }
    EXPECT_EQ(undoableEdits(), undoHistoryDepth);
    EditKind kind;
    for (int n = 0; n < undoHistoryDepth; ++n) ASSERT_TRUE(undoEdit(kind));
    EXPECT_FALSE(undoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(afterFifth));
    for (int n = 0; n < undoHistoryDepth; ++n) ASSERT_TRUE(redoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(level));
}

bool isClipboard(const Level& level) {
    return samePlane(clipMapPlane, level.map) && samePlane(clipObjectPlane, level.objects);
}

void exchangeAsE() {
    beginEdit(EditKind::exchange);
    exchangeLevel();
    endEdit();
}

// Leaves level `from` for level `to`, as the editor does: the working planes
// are parked in `parked[from]` and come back from `parked[to]`.
void goToLevel(Level* parked, int from, int to) {
    parked[from] = {mapPlane, objectPlane};
    currentLevel = to;
    setWorkingLevel(parked[to]);
    visitLevelHistory(to);
}

TEST_F(UndoHistoryTest, AnExchangeGivesTheClipboardBackOnlyWhileItHoldsWhatTheExchangeLeft) {
    const Level clip{randomPlane(5, {1, 2, 108}), randomPlane(6, {0, 30})};
    const Level memorized{randomPlane(7, {3, 4}), randomPlane(8, {0, 31})};
    struct Case {
        const char* title;
        void (*between)(Level* parked); // after the exchange on level 1, before the undo
        bool clipboardBack;
    } cases[] = {
        {"nothing between", [](Level*) {}, true},
        {"M on the same level", [](Level*) { memorizeLevel(); }, false},
        {"M on another level",
         [](Level* parked) {
             goToLevel(parked, 1, 2);
             memorizeLevel();
             goToLevel(parked, 2, 1);
         },
         false},
        {"E on another level",
         [](Level* parked) {
             goToLevel(parked, 1, 2);
             exchangeAsE();
             goToLevel(parked, 2, 1);
         },
         false},
        {"E on another level, undone there",
         [](Level* parked) {
             goToLevel(parked, 1, 2);
             exchangeAsE();
             EditKind kind;
             ASSERT_TRUE(undoEdit(kind));
             goToLevel(parked, 2, 1);
         },
         true},
        {"a level change and back",
         [](Level* parked) { goToLevel(parked, 1, 3), goToLevel(parked, 3, 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        Level parked[4] = {{}, loaded, memorized, {randomPlane(9), randomPlane(10)}};
        currentLevel = 1;
        visitLevelHistory(1);
        restoreClipboard(clip.map, clip.objects, 0);
        exchangeAsE();
        c.between(parked);
        const Level clipBeforeUndo{clipMapPlane, clipObjectPlane};
        EditKind kind;
        ASSERT_TRUE(undoEdit(kind));
        EXPECT_TRUE(isWorkingLevel(loaded));
        EXPECT_TRUE(isClipboard(c.clipboardBack ? clip : clipBeforeUndo));
        ASSERT_TRUE(redoEdit(kind));
        EXPECT_TRUE(isWorkingLevel(clip));
        EXPECT_TRUE(isClipboard(c.clipboardBack ? loaded : clipBeforeUndo));
    }
}

TEST_F(UndoHistoryTest, UndoAndRedoOfExchangesInARowPutEachClipboardBack) {
    const Level clip{randomPlane(5, {1, 2, 108}), randomPlane(6, {0, 30})};
    restoreClipboard(clip.map, clip.objects, 0);
    exchangeAsE(); // the level is clip, the clipboard loaded
    exchangeAsE(); // and back
    EditKind kind;
    ASSERT_TRUE(undoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(clip));
    EXPECT_TRUE(isClipboard(loaded));
    ASSERT_TRUE(undoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(loaded));
    EXPECT_TRUE(isClipboard(clip));
    // M between the undo and the redo: the redo brings the level only.
    ASSERT_TRUE(redoEdit(kind));
    memorizeLevel();
    ASSERT_TRUE(redoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(loaded));
    EXPECT_TRUE(isClipboard(clip));
    // A transfer leaves the clipboard alone.
    beginEdit(EditKind::transfer);
    setWorkingLevel({randomPlane(1), randomPlane(2)});
    transferLevel();
    ASSERT_TRUE(endEdit());
    ASSERT_TRUE(undoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(loaded));
    EXPECT_TRUE(isClipboard(clip));
}

TEST_F(UndoHistoryTest, EveryLevelKeepsItsOwnHistoryAcrossLevelChanges) {
    Level parked[4] = {{}, loaded, {roomsPlane(4), roomsPlane(4, true)}, {roomsPlane(5), {}}};
    Level states[4][4];
    currentLevel = 1;
    visitLevelHistory(1);
    // Three edits on each level, the levels visited in turn.
    for (int round = 0; round < 3; ++round)
        for (int level = 1; level <= 3; ++level) {
            if (level != currentLevel) goToLevel(parked, currentLevel, level);
            if (round == 0) states[level][0] = {mapPlane, objectPlane};
            states[level][round + 1] = afterEditNumber(states[level][round], 10 * level + round);
            ASSERT_TRUE(edit(EditKind::stroke, states[level][round + 1]));
        }
    EditKind kind;
    for (int level : {2, 1, 3}) {
        goToLevel(parked, currentLevel, level);
        EXPECT_EQ(undoableEdits(), 3);
        ASSERT_TRUE(undoEdit(kind));
        EXPECT_TRUE(isWorkingLevel(states[level][2])) << level;
    }
    // Dropping one level's history leaves the others as they are.
    dropLevelHistory(1);
    goToLevel(parked, currentLevel, 1);
    EXPECT_EQ(undoableEdits(), 0);
    EXPECT_EQ(redoableEdits(), 0);
    for (int level : {2, 3}) {
        goToLevel(parked, currentLevel, level);
        EXPECT_EQ(undoableEdits(), 2);
        ASSERT_TRUE(redoEdit(kind));
        EXPECT_TRUE(isWorkingLevel(states[level][3])) << level;
        for (int n = 3; n > 0; --n) ASSERT_TRUE(undoEdit(kind));
        EXPECT_TRUE(isWorkingLevel(states[level][0])) << level;
    }
}

// The noise of edit n, over both planes: each such edit is stored as it is.
Level noise(int n) {
    return {randomPlane(static_cast<uint32_t>(100 + 2 * n)),
            randomPlane(static_cast<uint32_t>(101 + 2 * n))};
}

constexpr size_t noiseBytes = 2 * sizeof(Plane);

TEST_F(UndoHistoryTest, PastTheMemoryLimitTheLevelLeastRecentlyVisitedLosesItsOldestEdits) {
    setUndoMemoryLimit(10 * noiseBytes + 1); // room for ten edits of noise
    Level parked[5] = {{}, loaded, loaded, loaded, loaded};
    Level before[5][4];
    currentLevel = 1;
    visitLevelHistory(1);
    // Three edits on levels 1, 2 and 3; then level 2 visited again, so that
    // level 1 is the one least recently visited, then level 3.
    for (int level = 1; level <= 3; ++level) {
        if (level != currentLevel) goToLevel(parked, currentLevel, level);
        for (int n = 0; n < 3; ++n) {
            before[level][n] = {mapPlane, objectPlane};
            ASSERT_TRUE(edit(EditKind::stroke, noise(10 * level + n)));
        }
        before[level][3] = {mapPlane, objectPlane};
    }
    goToLevel(parked, 3, 2);
    goToLevel(parked, 2, 4);
    EXPECT_EQ(undoHistoryBytes(), 9 * noiseBytes);
    // Five edits on level 4: level 1 loses its three, then level 3 its oldest.
    for (int n = 0; n < 5; ++n) {
        ASSERT_TRUE(edit(EditKind::stroke, noise(40 + n)));
        EXPECT_LE(undoHistoryBytes(), 10 * noiseBytes);
    }
    const int kept[5] = {0, 0, 3, 2, 5};
    EditKind kind;
    for (int level : {4, 3, 2, 1}) {
        goToLevel(parked, currentLevel, level);
        EXPECT_EQ(undoableEdits(), kept[level]) << level;
        for (int n = 0; n < kept[level]; ++n) ASSERT_TRUE(undoEdit(kind));
        EXPECT_FALSE(undoEdit(kind));
        if (level != 4) { EXPECT_TRUE(isWorkingLevel(before[level][3 - kept[level]])) << level; }
    }
}

// 200 edits of noise on each of 21 levels would take 68.8 MB: the histories
// stay under 64 MB, the level being edited keeps its 200, and the levels
// visited first are the ones that lose edits.
TEST_F(UndoHistoryTest, TheHistoriesOfEveryLevelStayUnder64MB) {
    Level parked[22];
    for (Level& level : parked) level = loaded;
    for (int level = 1; level <= 21; ++level) {
        if (level != 1) goToLevel(parked, level - 1, level);
        visitLevelHistory(level);
        for (int n = 0; n < undoHistoryDepth; ++n) {
            ASSERT_TRUE(edit(EditKind::stroke, noise(n % 2 ? level : -level)));
            ASSERT_LT(undoHistoryBytes(), size_t{64} << 20);
        }
    }
    EXPECT_EQ(undoableEdits(), undoHistoryDepth);
    goToLevel(parked, 21, 2);
    EXPECT_EQ(undoableEdits(), undoHistoryDepth);
    goToLevel(parked, 2, 1);
    EXPECT_LT(undoableEdits(), undoHistoryDepth);
}

TEST_F(UndoHistoryTest, ALevelWithEveryEditUndoneLosesItsLastRedoFirst) {
    Level parked[3] = {{}, loaded, loaded};
    currentLevel = 1;
    visitLevelHistory(1);
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(edit(EditKind::stroke, noise(n)));
    EditKind kind;
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(undoEdit(kind));
    goToLevel(parked, 1, 2);
    setUndoMemoryLimit(2 * noiseBytes + 1);
    // Level 1 keeps the edit to be redone first, so that the redo still
    // starts from the level as it is.
    ASSERT_TRUE(edit(EditKind::stroke, noise(10)));
    EXPECT_EQ(undoHistoryBytes(), 2 * noiseBytes);
    goToLevel(parked, 2, 1);
    EXPECT_EQ(redoableEdits(), 1);
    ASSERT_TRUE(redoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(noise(0)));
    EXPECT_FALSE(redoEdit(kind));
    // The level being edited keeps its newest edit whatever the limit.
    goToLevel(parked, 1, 2);
    setUndoMemoryLimit(1);
    EXPECT_EQ(undoableEdits(), 1);
    EXPECT_EQ(undoHistoryBytes(), noiseBytes);
    ASSERT_TRUE(undoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(loaded));
    goToLevel(parked, 2, 1);
    EXPECT_EQ(redoableEdits(), 0);
}

TEST_F(UndoHistoryTest, DroppingTheHistoryReleasesItsMemory) {
    EXPECT_EQ(undoHistoryBytes(), 0u);
    ASSERT_TRUE(edit(EditKind::clear, {randomPlane(1), randomPlane(2)}));
    EXPECT_GT(undoHistoryBytes(), 0u);
    beginEdit(EditKind::stroke); // an edit still open is forgotten too
    dropUndoHistory();
    EXPECT_EQ(undoHistoryBytes(), 0u);
    EXPECT_FALSE(endEdit());
    EditKind kind;
    EXPECT_FALSE(undoEdit(kind));
    EXPECT_FALSE(redoEdit(kind));
}

} // namespace
