// How long a change of level takes to show in the window: sends the Up key
// to a running editor through Xlib (as `xdotool key --window` does, without
// the start of a process) and watches the level name's pixels in the window
// until they change. Prints the time from the key to the new picture, in
// milliseconds, for a number of presses.
//
//   window_latency WINDOW-ID [PRESSES]   (DISPLAY set; see window_bench.sh)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The pixels of the level name under the map, at the window's scale.
std::vector<unsigned long> levelNamePixels(Display* display, Window window, int scale) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    int offsetX = (attributes.width - 640 * scale) / 2,
        offsetY = (attributes.height - 480 * scale) / 2;
    int width = 140 * scale, height = 8 * scale;
    XImage* image = XGetImage(display, window, offsetX + 5 * scale, offsetY + 458 * scale, width,
                              height, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (!image) return pixels;
    for (int y = 0; y < height; y += scale)
        for (int x = 0; x < width; x += scale) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

// A press and release of `key`, sent to the window and flushed to the server.
void sendKey(Display* display, Window window, KeySym key) {
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, key);
    for (int type : {KeyPress, KeyRelease}) {
        event.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&event));
    }
    XFlush(display);
}

void report(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    std::printf(
        "level change shown after the key: median %.1f ms, mean %.1f ms, worst %.1f ms (%zu "
        "presses)\n",
        times[times.size() / 2], sum / times.size(), times.back(), times.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_latency WINDOW-ID [PRESSES]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    Window window = std::strtoul(argv[1], nullptr, 0);
    int presses = argc > 2 ? std::atoi(argv[2]) : 10;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    int scale = std::max(1, std::min(attributes.width / 640, attributes.height / 480));
    std::vector<double> times;
    for (int i = 0; i < presses; ++i) {
        auto before = levelNamePixels(display, window, scale);
        auto start = std::chrono::steady_clock::now();
        sendKey(display, window, XK_Up);
        auto shown = start;
        for (;;) {
            shown = std::chrono::steady_clock::now();
            if (levelNamePixels(display, window, scale) != before) break;
            if (shown - start > std::chrono::seconds(2)) break; // never changed: reported as is
        }
        times.push_back(std::chrono::duration<double, std::milli>(shown - start).count());
    }
    report(times);
    XCloseDisplay(display);
    return 0;
}
