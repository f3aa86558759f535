// Levels drawn into the screen array by the editor's map view, with the view
// filters of its keyboard commands.

#include "level_view.h"

#include <iterator>

#include "editor/map_view.h"
#include "editor/statistics.h"
#include "game_folder.h"
#include "levelstore/level_store.h"
#include "platform/display.h"
#include "platform/script.h"

const View views[] = {
    {"all", "A", showAllObjects, "every map code and object (the normal view)"},
    {"floor-hidden", "F", toggleFloor, "floor codes hidden"},
    {"objects-hidden", "O", toggleObjects, "objects hidden but secret door markers"},
    {"level1", "1", [] { selectCategories('1'); }, "only the Level 1 guards"},
    {"level3", "3", [] { selectCategories('3'); }, "only the Level 3 guards"},
    {"level4", "4", [] { selectCategories('4'); }, "only the Level 4 guards"},
    {"super", "5", [] { selectCategories('5'); }, "only the super guards"},
    {"treasure", "2", [] { selectCategories('2'); }, "only treasure and one-ups"},
    {"supplies", "6", [] { selectCategories('6'); }, "only food, first aid, ammo and guns"},
};
const int viewCount = static_cast<int>(std::size(views));

const View* findView(std::string_view name) {
    for (const View& view : views)
        if (name == view.name) return &view;
    return nullptr;
}

void startDrawing() {
    // An empty input script: no window, and no key ever waits, so the
    // editor's redraw, which gives way to a waiting key, always runs through.
    useInputScript("");
    initGraphics();
}

bool drawLevel(int level, const View& view) {
    if (!expandLevel(level)) return false;
    currentLevel = level;
    setFillStyle(1, 0);
    fillBar(0, 0, screenWidth - 1, screenHeight - 1);
    // The view state as the editor has it when it enters a level.
    showObjects = true;
    showFloor = true;
    statsVisible = false;
    resetFilters();
    view.command();
    return true;
}
