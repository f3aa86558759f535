// How long a change of level takes to show in the window: sends the Up key
// to a running editor with xdotool and watches the level name's pixels in
// the window through Xlib until they change. Prints the time from the key to
// the new picture, in milliseconds, for a number of presses.
//
//   window_latency WINDOW-ID [PRESSES]   (DISPLAY set; see window_bench.sh)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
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

void report(const char* from, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    std::printf(
        "level change shown, %s: median %.1f ms, mean %.1f ms, worst %.1f ms (%zu presses)\n", from,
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
    const std::string press = "xdotool key --window " + std::string(argv[1]) + " Up";

    std::vector<double> times, afterSent;
    for (int i = 0; i < presses; ++i) {
        auto before = levelNamePixels(display, window, scale);
        auto start = std::chrono::steady_clock::now();
        if (std::system(press.c_str()) != 0) return 1;
        auto sent = std::chrono::steady_clock::now();
        auto shown = sent;
        for (;;) {
            shown = std::chrono::steady_clock::now();
            if (levelNamePixels(display, window, scale) != before) break;
            if (shown - start > std::chrono::seconds(2)) break; // never changed: reported as is
        }
        times.push_back(std::chrono::duration<double, std::milli>(shown - start).count());
        afterSent.push_back(std::chrono::duration<double, std::milli>(shown - sent).count());
    }
    report("from starting xdotool", times);
    report("from xdotool's return, the key sent", afterSent);
    XCloseDisplay(display);
    return 0;
}
