// Mouse and keyboard services over their three sources: the input script in
// the headless mode, the terminal in the console phase, and the window's
// events in the graphics phase. Two rules hold for the script and the window
// alike. A key wait (readKey with no key there, as every prompt does) forgets
// the buttons: what they did before it ended is never seen, and a button
// still held when it ends counts as up until it is released. And a close of
// the window ends a key wait as Esc would, until the command loop takes it as
// its quit command.

#include "platform/input.h"

#include "platform/console.h"
#include "platform/display.h"
#include "platform/input_state.h"
#include "platform/process.h"
#include "platform/script.h"
#include "platform/window.h"

namespace {

int hideCount = 0;

constexpr int keyQueueSize = 64;
uint8_t keyQueue[keyQueueSize];
int keyHead = 0, keyCount = 0;

int pointerX = 0, pointerY = 0;
uint16_t heldButtons = 0;

// Every press and release is kept with the place it happened, so a poll sees
// each of them where the user made it, however late the poll comes: a click
// shorter than one poll still arrives, and a drag starts where it started.
// Motion between them is folded into the latest position. When the queue is
// full the newest entry takes the latest change.
constexpr int buttonQueueSize = 16;
MouseState buttonChanges[buttonQueueSize];
int buttonChangeCount = 0;
uint8_t modifiers = 0;
MouseState lastReturned{0, -1, -1};

struct WheelArea {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    uint8_t upScan = 0, downScan = 0;
};
WheelArea wheelArea;

// Buttons held when the last key wait ended; each counts as up until polled
// released.
uint16_t ignoredButtons = 0;

// A close of the window not yet taken, and how many queued key codes were
// typed before it (they come first).
bool closePending = false;
int codesBeforeClose = 0;

constexpr uint8_t escKey = 27;

void (*keyWaitHook)() = nullptr;

void runKeyWaitHook() {
    if (keyWaitHook) keyWaitHook();
}

bool pushCode(uint8_t code) {
    if (keyCount == keyQueueSize) return false;
    keyQueue[(keyHead + keyCount) % keyQueueSize] = code;
    ++keyCount;
    return true;
}

MouseState currentMouse() {
    return {heldButtons, static_cast<int16_t>(pointerX), static_cast<int16_t>(pointerY)};
}

void keepButtonChange() {
    if (buttonChangeCount == buttonQueueSize) --buttonChangeCount;
    buttonChanges[buttonChangeCount++] = currentMouse();
}

// The oldest button change not yet polled, or the state as it is now.
MouseState nextMouseState() {
    if (buttonChangeCount == 0) return currentMouse();
    MouseState state = buttonChanges[0];
    --buttonChangeCount;
    for (int i = 0; i < buttonChangeCount; ++i) buttonChanges[i] = buttonChanges[i + 1];
    return state;
}

bool sameState(const MouseState& a, const MouseState& b) {
    return a.buttons == b.buttons && a.x == b.x && a.y == b.y;
}

MouseState withoutIgnoredButtons(MouseState state) {
    ignoredButtons &= state.buttons;
    state.buttons &= static_cast<uint16_t>(~ignoredButtons);
    return state;
}

MouseState windowMouseStatus() {
    windowPoll(false);
    // Polling a state that has not changed sleeps until something happens, so
    // the editor's polling loops cost nothing while the user does nothing.
    if (buttonChangeCount == 0 && sameState(currentMouse(), lastReturned) && keyQueueEmpty() &&
        !closePending)
        windowPoll(true);
    lastReturned = nextMouseState();
    return lastReturned;
}

// The close comes next: no key typed before it is still waiting. It counts
// only while the window is up.
bool closeIsNext() {
    return closePending && codesBeforeClose == 0 && graphicsActive();
}

uint8_t popKey() {
    uint8_t code = keyQueue[keyHead];
    keyHead = (keyHead + 1) % keyQueueSize;
    --keyCount;
    if (codesBeforeClose > 0) --codesBeforeClose;
    return code;
}

// The end of a key wait: the buttons' unpolled presses and releases are
// dropped, and those held now are ignored until released.
void forgetButtons() {
    buttonChangeCount = 0;
    ignoredButtons = scriptActive() ? scriptButtonsHeld() : heldButtons;
}

} // namespace

void queueKey(uint8_t code) {
    pushCode(code);
}

void queueExtendedKey(uint8_t scan) {
    if (keyCount <= keyQueueSize - 2) {
        pushCode(0);
        pushCode(scan);
    }
}

bool keyQueueEmpty() {
    return keyCount == 0;
}

void setMousePosition(int x, int y) {
    pointerX = x < 0 ? 0 : x > screenWidth - 1 ? screenWidth - 1 : x;
    pointerY = y < 0 ? 0 : y > screenHeight - 1 ? screenHeight - 1 : y;
}

void pressMouseButtons(uint16_t bits) {
    heldButtons |= bits;
    keepButtonChange();
}

void releaseMouseButtons(uint16_t bits) {
    heldButtons &= static_cast<uint16_t>(~bits);
    keepButtonChange();
}

void setModifiers(uint8_t bits) {
    modifiers = bits;
}

void turnWheel(int steps) {
    const uint8_t scan = wheelKeyAt(pointerX, pointerY, steps > 0);
    if (scan == 0) return;
    for (int n = steps < 0 ? -steps : steps; n > 0; --n) queueExtendedKey(scan);
}

void setWheelKeys(int x1, int y1, int x2, int y2, uint8_t upScan, uint8_t downScan) {
    wheelArea = {x1, y1, x2, y2, upScan, downScan};
}

uint8_t wheelKeyAt(int x, int y, bool away) {
    const WheelArea& a = wheelArea;
    if (x < a.x1 || x > a.x2 || y < a.y1 || y > a.y2) return 0;
    return away ? a.upScan : a.downScan;
}

void requestWindowClose() {
    if (closePending) return;
    closePending = true;
    codesBeforeClose = keyCount;
}

bool takeWindowClose() {
    if (!closeIsNext()) return false;
    closePending = false;
    return true;
}

uint8_t modifiedFunctionKeyCode(int index, bool shift, bool ctrl, bool alt) {
    const uint8_t first = alt     ? scanCode::altF1
                          : ctrl  ? scanCode::ctrlF1
                          : shift ? scanCode::shiftF1
                                  : scanCode::f1;
    return static_cast<uint8_t>(first + index);
}

bool mouseReset() {
    hideCount = 1; // the driver starts with the pointer hidden
    return true;
}

void mouseShow() {
    --hideCount;
}
void mouseHide() {
    ++hideCount;
}
int mouseHideCount() {
    return hideCount;
}

MouseState mouseStatus() {
    return withoutIgnoredButtons(scriptActive() ? scriptMouseStatus() : windowMouseStatus());
}

bool movePointerTo(int x, int y) {
    if (scriptActive() || !graphicsActive()) return false;
    setMousePosition(x, y);
    windowMovePointer(pointerX, pointerY);
    return true;
}

MouseState pointerNow() {
    if (scriptActive()) return scriptPointer();
    windowPoll(false);
    return currentMouse();
}

bool keyPressed() {
    if (scriptActive()) return scriptKeyPressed() || closeIsNext();
    if (!graphicsActive()) return terminalKeyWaiting();
    windowPoll(false);
    return !keyQueueEmpty() || closeIsNext();
}

uint8_t readKey() {
    if (!scriptActive() && !graphicsActive()) {
        int key = readTerminalKey();
        if (key < 0) {
            writeLine("input ended");
            endProgram(scriptEndedExitCode);
        }
        return static_cast<uint8_t>(key);
    }
    bool waits = !keyPressed();
    if (scriptActive()) {
        while (!scriptKeyPressed() && !closeIsNext()) {
            scriptWaitStep();
            runKeyWaitHook();
        }
    } else {
        while (keyQueueEmpty() && !closeIsNext()) {
            windowPoll(true);
            runKeyWaitHook();
        }
    }
    if (waits) forgetButtons();
    if (closeIsNext()) return escKey;
    return scriptActive() ? scriptReadKey() : popKey();
}

void setKeyWaitHook(void (*hook)()) {
    keyWaitHook = hook;
}

uint8_t shiftState() {
    if (scriptActive()) return scriptShiftState();
    windowPoll(false);
    return modifiers;
}
