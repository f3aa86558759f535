// Mouse and keyboard services over their three sources: the input script in
// the headless mode, the terminal in the console phase, and the window's
// events in the graphics phase.

#include "platform/input.h"

#include <sys/select.h>
#include <unistd.h>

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
uint16_t pressedSincePoll = 0;
uint8_t modifiers = 0;
MouseState lastReturned{0, -1, -1};

bool pushCode(uint8_t code) {
    if (keyCount == keyQueueSize) return false;
    keyQueue[(keyHead + keyCount) % keyQueueSize] = code;
    ++keyCount;
    return true;
}

bool terminalKeyWaiting() {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(STDIN_FILENO, &set);
    timeval none{0, 0};
    return select(STDIN_FILENO + 1, &set, nullptr, nullptr, &none) > 0;
}

MouseState currentMouse() {
    return {static_cast<uint16_t>(heldButtons | pressedSincePoll), static_cast<int16_t>(pointerX),
            static_cast<int16_t>(pointerY)};
}

bool sameState(const MouseState& a, const MouseState& b) {
    return a.buttons == b.buttons && a.x == b.x && a.y == b.y;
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
    pressedSincePoll |= bits;
}

void releaseMouseButtons(uint16_t bits) {
    heldButtons &= static_cast<uint16_t>(~bits);
}

void setModifiers(uint8_t bits) {
    modifiers = bits;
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
    if (scriptActive()) return scriptMouseStatus();
    windowPoll(false);
    MouseState state = currentMouse();
    // Polling a state that has not changed sleeps until something happens, so
    // the editor's polling loops cost nothing while the user does nothing.
    if (sameState(state, lastReturned) && keyQueueEmpty()) {
        windowPoll(true);
        state = currentMouse();
    }
    pressedSincePoll = 0;
    lastReturned = state;
    return state;
}

bool keyPressed() {
    if (scriptActive()) return scriptKeyPressed();
    if (!graphicsActive()) return terminalKeyWaiting();
    windowPoll(false);
    return !keyQueueEmpty();
}

uint8_t readKey() {
    if (scriptActive()) return scriptReadKey();
    if (!graphicsActive()) {
        int key = readTerminalKey();
        if (key < 0) {
            writeLine("input ended");
            endProgram(scriptEndedExitCode);
        }
        return static_cast<uint8_t>(key);
    }
    while (keyQueueEmpty()) windowPoll(true);
    uint8_t code = keyQueue[keyHead];
    keyHead = (keyHead + 1) % keyQueueSize;
    --keyCount;
    return code;
}

uint8_t shiftState() {
    if (scriptActive()) return scriptShiftState();
    windowPoll(false);
    return modifiers;
}
