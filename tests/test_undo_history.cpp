// The undo history in the test's own process: every shape of change undone
// and redone cell for cell (runs, literal words, the stored-as-is fallback,
// the turn from the map plane to the object plane), edits that change
// nothing, the redo tail dropped by a new edit, the oldest edits falling off
// after 200, the clipboard put back by undo and redo of an exchange, and the
// memory the history holds.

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
        setWorkingLevel(loaded);
    }
    void TearDown() override { dropUndoHistory(); }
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

TEST_F(UndoHistoryTest, UndoAndRedoOfAnExchangePutTheClipboardBack) {
    const Level clip{randomPlane(5, {1, 2, 108}), randomPlane(6, {0, 30})};
    clipMapPlane = clip.map;
    clipObjectPlane = clip.objects;
    beginEdit(EditKind::exchange);
    exchangeLevel();
    ASSERT_TRUE(endEdit());
    EditKind kind;
    ASSERT_TRUE(undoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(loaded));
    EXPECT_TRUE(samePlane(clipMapPlane, clip.map));
    EXPECT_TRUE(samePlane(clipObjectPlane, clip.objects));
    ASSERT_TRUE(redoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(clip));
    EXPECT_TRUE(samePlane(clipMapPlane, loaded.map));
    EXPECT_TRUE(samePlane(clipObjectPlane, loaded.objects));
    // M after the exchange fills the clipboard anew; undo still gives the
    // clipboard what it held before the exchange, and the level back whole.
    memorizeLevel();
    clipMapPlane.cells[1][1] = 0x4444;
    ASSERT_TRUE(undoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(loaded));
    EXPECT_TRUE(samePlane(clipMapPlane, clip.map));
    EXPECT_TRUE(samePlane(clipObjectPlane, clip.objects));
    // A transfer leaves the clipboard alone.
    Level clipNow{clipMapPlane, clipObjectPlane};
    beginEdit(EditKind::transfer);
    transferLevel();
    ASSERT_TRUE(endEdit());
    ASSERT_TRUE(undoEdit(kind));
    EXPECT_TRUE(isWorkingLevel(loaded));
    EXPECT_TRUE(samePlane(clipMapPlane, clipNow.map));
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
