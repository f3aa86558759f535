// The SDL2 window: shows the screen array at the largest whole-number scale
// that fits, with black bars around the 4:3 picture; turns SDL's events into
// DOS key codes, pointer positions in screen pixels and modifier flags; goes
// full screen and back with or without a window manager's help; and sleeps in
// one place while nothing happens.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/input_state.h"
#include "platform/process.h"
#include "platform/window.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
uint32_t shownGeneration = ~0u;
bool shownBlanked = false;
int shownPointer = -1; // 1 shown, 0 hidden, -1 not yet set
bool mustShow = true;
uint64_t lastPump = 0, lastShow = 0;
bool dropNextText = false; // the text event of a key already given as a code
uint16_t buttonsDown = 0;  // as the window's button events left them

// Pumping events is cheap but not free: drawing loops that test for a key
// after every cell pump at most this often. The picture follows at least
// twice per frame while drawing goes on.
constexpr uint64_t pumpInterval = 4, showInterval = 8;
constexpr int waitTimeout = 250;

bool probingWindowManager = false;

// The window destroyed by another program, or the display gone: nothing can
// be shown or asked any more, so the run ends at once, as it does on SIGHUP,
// with the swap folder removed, rather than by Xlib's own exit.
[[noreturn]] void endWithoutTheDisplay(const std::string& why) {
    std::fprintf(stderr, "Tilvane: %s; the run ends.\n", why.c_str());
    endProgram(1);
}

// SDL's wake-up message for a waiting event loop can reach the X server after
// the window is gone, and a window manager's check window may be gone while
// we look at it: those errors are nothing. Any other ends the run.
int onXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow &&
        (error->request_code == X_SendEvent || probingWindowManager))
        return 0;
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    endWithoutTheDisplay(std::string("the window is lost (X error: ") + text + ")");
}

int onXIOError(Display*) {
    endWithoutTheDisplay("the connection to the display is lost");
}

struct ScanKey {
    SDL_Scancode sdl;
    uint8_t pc;
};
// Keys without a character, as the PC scan codes that follow the 0.
const ScanKey extendedKeys[] = {
    {SDL_SCANCODE_UP, 72},     {SDL_SCANCODE_DOWN, 80},   {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},  {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_HOME, 71},   {SDL_SCANCODE_END, 79},    {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83}, {SDL_SCANCODE_F1, 59},     {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},     {SDL_SCANCODE_F4, 62},     {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},     {SDL_SCANCODE_F7, 65},     {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},     {SDL_SCANCODE_F10, 68},    {SDL_SCANCODE_F11, 133},
    {SDL_SCANCODE_F12, 134},   {SDL_SCANCODE_KP_8, 72},   {SDL_SCANCODE_KP_2, 80},
};

// Keys whose character SDL gives no text event for.
const ScanKey controlKeys[] = {
    {SDL_SCANCODE_RETURN, 13},   {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_TAB, 9},
};

// PC scan codes of the letters A..Z, for Alt with a letter.
const uint8_t letterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

uint8_t modifierBits(SDL_Keymod mod) {
    uint8_t bits = 0;
    if (mod & KMOD_RSHIFT) bits |= rightShiftBit;
    if (mod & KMOD_LSHIFT) bits |= leftShiftBit;
    if (mod & KMOD_CTRL) bits |= ctrlBit;
    if (mod & KMOD_ALT) bits |= altBit;
    return bits;
}

uint16_t buttonBit(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

// The X property of a window that holds one window or atom, or 0.
unsigned long singleProperty(Display* display, Window of, const char* name, Atom type) {
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(display, of, XInternAtom(display, name, False), 0, 1, False, type,
                           &actualType, &format, &count, &after, &data) == Success &&
        data && actualType == type && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return value;
}

bool listsAtom(Display* display, Window of, const char* list, const char* name) {
    Atom wanted = XInternAtom(display, name, False);
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, of, XInternAtom(display, list, False), 0, 4096, False, XA_ATOM,
                           &actualType, &format, &count, &after, &data) == Success &&
        data && actualType == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

// Whether a window manager runs that makes a window full screen when asked:
// one that names its live check window on the root window and lists the
// full-screen state. Off X, SDL's own full screen is trusted.
bool windowManagerDoesFullScreen() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    Window root = DefaultRootWindow(display);
    probingWindowManager = true;
    Window check = singleProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    bool alive =
        check && singleProperty(display, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
    XSync(display, False);
    probingWindowManager = false;
    return alive && listsAtom(display, root, "_NET_SUPPORTED", "_NET_WM_STATE_FULLSCREEN");
}

// Without a window manager to ask, full screen is the window itself moved
// over the whole display, and back to where it was: nothing else would
// change its size, and SDL would draw for a size the window never got.
bool coveringDisplay = false;
SDL_Rect windowedPlace;

void toggleFullScreen() {
    if (coveringDisplay) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowedPlace.w, windowedPlace.h);
        SDL_SetWindowPosition(window, windowedPlace.x, windowedPlace.y);
        coveringDisplay = false;
    } else if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_SetWindowFullscreen(window, 0);
    } else if (windowManagerDoesFullScreen()) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_Rect display;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return;
        SDL_GetWindowPosition(window, &windowedPlace.x, &windowedPlace.y);
        SDL_GetWindowSize(window, &windowedPlace.w, &windowedPlace.h);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        coveringDisplay = true;
    }
    mustShow = true;
}

void handleKeyDown(const SDL_KeyboardEvent& key) {
    // A key's text event, if any, comes before the next key goes down.
    dropNextText = false;
    SDL_Scancode scan = key.keysym.scancode;
    bool alt = key.keysym.mod & KMOD_ALT, ctrl = key.keysym.mod & KMOD_CTRL;
    if (alt && (scan == SDL_SCANCODE_RETURN || scan == SDL_SCANCODE_KP_ENTER)) {
        toggleFullScreen();
        dropNextText = true;
        return;
    }
    // With NumLock on the keypad's digits and point come as their text alone.
    bool keypadDigit = scan >= SDL_SCANCODE_KP_1 && scan <= SDL_SCANCODE_KP_PERIOD;
    if (keypadDigit && (key.keysym.mod & KMOD_NUM)) return;
    const bool shift = key.keysym.mod & KMOD_SHIFT;
    // The F-keys and Tab with a modifier have extended codes of their own, as on DOS.
    if (scan >= SDL_SCANCODE_F1 && scan <= SDL_SCANCODE_F10 && (shift || ctrl || alt))
        return queueExtendedKey(modifiedFunctionKeyCode(scan - SDL_SCANCODE_F1, shift, ctrl, alt));
    if (scan == SDL_SCANCODE_TAB && shift) return queueExtendedKey(scanCode::shiftTab);
    for (const ScanKey& k : extendedKeys)
        if (k.sdl == scan) return queueExtendedKey(k.pc);
    for (const ScanKey& k : controlKeys)
        if (k.sdl == scan) return queueKey(k.pc);
    SDL_Keycode sym = key.keysym.sym;
    if (sym >= SDLK_a && sym <= SDLK_z && (alt || ctrl)) {
        // Alt with a letter has no character: it gives 0 and the letter's scan code.
        if (alt)
            queueExtendedKey(letterScanCodes[sym - SDLK_a]);
        else
            queueKey(static_cast<uint8_t>(sym - SDLK_a + 1));
        dropNextText = true;
    }
}

void handleText(const char* text) {
    if (dropNextText) {
        dropNextText = false;
        return;
    }
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c >= 32 && *c < 127) queueKey(*c);
}

// The buttons the pointer holds now, as the X server sees them whatever
// window has the focus; off X, as SDL last saw them.
uint16_t buttonsHeldNow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        Window root, child;
        int rootX, rootY, x, y;
        unsigned int mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                      &mask);
        return static_cast<uint16_t>((mask & Button1Mask ? 1 : 0) | (mask & Button3Mask ? 2 : 0) |
                                     (mask & Button2Mask ? 4 : 0));
    }
    const uint32_t held = SDL_GetGlobalMouseState(nullptr, nullptr);
    return static_cast<uint16_t>((held & SDL_BUTTON_LMASK ? 1 : 0) |
                                 (held & SDL_BUTTON_RMASK ? 2 : 0) |
                                 (held & SDL_BUTTON_MMASK ? 4 : 0));
}

// A button let go while another window has the focus, or while this one is
// hidden, may send this window no event: then it is let go here, where the
// pointer was last seen, once the window's state changes or the pointer
// moves over it without the focus.
void releaseButtonsLetGo() {
    if (const uint16_t letGo = buttonsDown & static_cast<uint16_t>(~buttonsHeldNow())) {
        buttonsDown &= static_cast<uint16_t>(~letGo);
        releaseMouseButtons(letGo);
    }
}

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: requestWindowClose(); break; // the save question, after any prompt
    case SDL_MOUSEMOTION:
        if (buttonsDown && !(SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS))
            releaseButtonsLetGo();
        setMousePosition(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        setMousePosition(event.button.x, event.button.y);
        buttonsDown |= buttonBit(event.button.button);
        pressMouseButtons(buttonBit(event.button.button));
        break;
    case SDL_MOUSEBUTTONUP:
        setMousePosition(event.button.x, event.button.y);
        if (const uint16_t bit = buttonsDown & buttonBit(event.button.button)) {
            buttonsDown &= static_cast<uint16_t>(~bit);
            releaseMouseButtons(bit);
        }
        break;
    case SDL_MOUSEWHEEL: {
        // A step of the wheel where it gives a key (the legend: PgUp, PgDn).
        const int steps =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (steps != 0) turnWheel(steps);
        break;
    }
    case SDL_KEYDOWN: handleKeyDown(event.key); break;
    case SDL_TEXTINPUT: handleText(event.text.text); break;
    case SDL_WINDOWEVENT:
        mustShow = true;
        if (buttonsDown) releaseButtonsLetGo();
        break;
    default: break;
    }
    setModifiers(modifierBits(SDL_GetModState()));
}

void showScreen() {
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < screenHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < screenWidth; ++x) {
                const uint8_t* rgb = vgaPalette[screenBlanked() ? 0 : screenPixels[y][x]];
                row[x] = 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
            }
        }
        SDL_UnlockTexture(texture);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    shownGeneration = screenGeneration;
    shownBlanked = screenBlanked();
    mustShow = false;
    lastShow = SDL_GetTicks64();
}

// The pointer follows the hide count as it stands when the picture is shown,
// so the many brief hide/show pairs around drawing never flicker.
void showPointer() {
    int visible = mouseHideCount() <= 0 ? 1 : 0;
    if (visible != shownPointer) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        shownPointer = visible;
    }
}

void showIfChanged(bool now) {
    bool changed =
        mustShow || shownGeneration != screenGeneration || shownBlanked != screenBlanked();
    if (changed && (now || SDL_GetTicks64() - lastShow >= showInterval)) showScreen();
    showPointer();
}

int largestScaleThatFits() {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
    // Leave room for the window's frame.
    int scale = std::min((bounds.w - 16) / screenWidth, (bounds.h - 48) / screenHeight);
    return scale < 1 ? 1 : scale;
}

const char noDisplayLine[] = "Tilvane needs a graphical display: no display found (DISPLAY is "
                             "not set?); TILVANE_INPUT runs it without one\n";

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Whether a Wayland display can be there: one named, or the default one in
// the runtime folder. Without the runtime folder the Wayland library can
// only complain about it on standard error.
bool waylandCanBeThere() {
    if (!isSet("XDG_RUNTIME_DIR")) return false;
    if (isSet("WAYLAND_DISPLAY")) return true;
    const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/wayland-0";
    return access(socket.c_str(), F_OK) == 0;
}

} // namespace

void windowStart() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Without any display there is one line to say so, before SDL and the
    // libraries under it could say anything of their own.
    const bool driverNamed = isSet("SDL_VIDEODRIVER");
    if (!driverNamed) {
        const bool wayland = waylandCanBeThere();
        if (!isSet("DISPLAY") && !wayland) {
            std::fputs(noDisplayLine, stderr);
            std::exit(1);
        }
        // Over SDL_VIDEODRIVER too: set but empty, it would send SDL
        // through every driver, Wayland's complaints included.
        if (!wayland) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    }
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const std::string display = isSet("DISPLAY") ? std::getenv("DISPLAY") : "";
        if (display.empty())
            std::fprintf(stderr, "Tilvane needs a graphical display: %s\n", SDL_GetError());
        else
            std::fprintf(stderr, "Tilvane needs a graphical display: cannot open %s (%s)\n",
                         display.c_str(), SDL_GetError());
        std::exit(1);
    }
    // Without a display SDL falls back to drawing into memory, where nobody
    // would see the editor: only a driver asked for by name may do that.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !driverNamed) {
        if (isSet("DISPLAY"))
            std::fprintf(stderr, "Tilvane needs a graphical display: cannot open %s\n",
                         std::getenv("DISPLAY"));
        else
            std::fputs(noDisplayLine, stderr);
        std::exit(1);
    }
}

void windowOpen() {
    if (window) {
        SDL_ShowWindow(window);
        return;
    }
    windowStart();
    std::string title = windowTitle();
    int scale = largestScaleThatFits();
    // Hidden until the renderer exists: making a GL renderer may replace the
    // X window with a new one, and nobody should see (or find) the first.
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              screenWidth * scale, screenHeight * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_SetWindowMinimumSize(window, screenWidth, screenHeight);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "Cannot draw in the window: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_RenderSetLogicalSize(renderer, screenWidth, screenHeight);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                screenWidth, screenHeight);
    SDL_SetCursor(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    SDL_StartTextInput();
    SDL_ShowWindow(window);
    showScreen();
}

void windowSetTitle(const std::string& title) {
    if (window) SDL_SetWindowTitle(window, title.c_str());
}

// The window is hidden rather than torn down: the process ends soon after,
// and nothing of SDL's can then reach a window that is gone.
void windowClose() {
    if (window) SDL_HideWindow(window);
    SDL_PumpEvents();
}

// The picture is scaled and may have bars round it: the pixel's place in the
// window comes from the renderer's logical size.
void windowMovePointer(int x, int y) {
    if (!window) return;
    int windowX, windowY;
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                              &windowX, &windowY);
    SDL_WarpMouseInWindow(window, windowX, windowY);
}

void windowPoll(bool mayWait) {
    if (!window) return;
    uint64_t now = SDL_GetTicks64();
    if (!mayWait && now - lastPump < pumpInterval) return;
    lastPump = now;
    SDL_Event event;
    bool handled = false;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
        handled = true;
    }
    showIfChanged(mayWait);
    if (mayWait && !handled && SDL_WaitEventTimeout(&event, waitTimeout)) {
        handleEvent(event);
        while (SDL_PollEvent(&event)) handleEvent(event);
        showIfChanged(true);
    }
}
