// Editor loop (to be written).
#include "editor/editor.h"
#include "gamedata/map_set.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/process.h"
#include "levelstore/level_store.h"
bool quitRequested;
char saveChoice = ' ';
MouseState mouse;
int16_t mouseX, mouseY, lastMouseX, lastMouseY, cellX, cellY, shownCellX, shownCellY;
bool debugMode() { return false; }
void runEditor() {
    clearScreen();
    startUp();
    purgeSwapSpace();
    endProgram(0);
}
void promptSave() {}
void clearMapArea() {
    setFillStyle(1, 0);
    fillBar(6, 6, 454, 454);
}
bool pointInRect(int x1, int y1, int x2, int y2, int px, int py) {
    return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}
void pollMouse() {
    mouse = mouseStatus();
    mouseX = mouse.x;
    mouseY = mouse.y;
}
void waitButtonsReleased() {
    do pollMouse();
    while (mouse.buttons != 0);
}
