// The real window as a user meets it: tilvane on an X server of the test's
// own (Xvfb, with no window manager), the drive prompt typed on a
// pseudo-terminal, then the pointer, the buttons and the keys driven by
// xdotool in a window scaled above 1. One session paints walls, fills a room,
// paints objects freehand, steps a level up and back, opens the full help and
// saves; others click while prompts wait, switch full screen on and off,
// close the window during a prompt, type on the keypad, jump to a finding
// of the check view with Tab, open the page of Tilvane's own keys and turn
// the mouse wheel over the legend. The tests check the console, the exit
// code, the saved planes and the window's pixels, and wait on what the
// processes and the window show, never on time alone.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "gamedata/element_tables.h"
#include "gamedata/engine_rules.h"
#include "gamedata/plane_codecs.h"
#include "gamedata/recovery_file.h"
#include "platform/display.h"
#include "platform/process.h"
#include "support/area_model.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/screen_text.h"
#include "support/terminal_run.h"

namespace {

using namespace std::chrono_literals;

bool haveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// An X server of the test's own, on a display number no other server holds
// (tests running side by side start at different numbers). It counts as
// started once its lock file names it and a client has been able to use it,
// so a test never takes another test's server that won the same number.
struct XServer {
    pid_t pid = -1;
    std::string display;
    explicit XServer(const std::string& log) {
        const int first = 90 + static_cast<int>(getpid() % 100);
        for (int i = 0; i < 100 && display.empty(); ++i) {
            const std::string n = std::to_string(90 + (first - 90 + i) % 100);
            if (std::filesystem::exists("/tmp/.X" + n + "-lock") ||
                std::filesystem::exists("/tmp/.X11-unix/X" + n))
                continue;
            start(n, log);
        }
    }
    static pid_t lockOwner(const std::string& number) {
        std::error_code error;
        if (!std::filesystem::exists("/tmp/.X" + number + "-lock", error)) return -1;
        try {
            return static_cast<pid_t>(std::atol(readFile("/tmp/.X" + number + "-lock").c_str()));
        } catch (const std::exception&) { return -1; }
    }
    void start(const std::string& number, const std::string& log) {
        const std::string name = ":" + number;
        pid = fork();
        if (pid == 0) {
            int logFile = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(logFile, 1);
            dup2(logFile, 2);
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1600x1100x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            if (lockOwner(number) == pid &&
                std::system(
                    ("DISPLAY=" + name + " xdotool getdisplaygeometry >/dev/null 2>&1").c_str()) ==
                    0) {
                display = name;
                return;
            }
            // A server that lost the number to another one has ended.
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
        stop();
    }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~XServer() { stop(); }
};

// Whether every thread of a process is waiting for something (none running
// or ready to run). A renderer's worker threads count: the main thread may
// wait for them while they still draw.
bool sleeping(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error) return true;
    for (const auto& task : tasks) {
        // A thread that ended since the folder was listed is no longer running.
        std::ifstream file(task.path() / "stat");
        std::string stat;
        if (!std::getline(file, stat)) continue;
        size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size()) continue;
        char state = stat[close + 2];
        if (state == 'R' || state == 'D') return false;
    }
    return true;
}

// The editor's window: where it is, the program's screen pixels in it, and
// the user's pointer, buttons and keys.
struct EditorWindow {
    std::string display, id;
    // The X server and the editor: after an action the test waits until both
    // are idle, so every step has been handled before the next one starts,
    // however loaded the machine is.
    pid_t serverPid = -1, editorPid = -1;

    void settle() const {
        std::this_thread::sleep_for(20ms);
        auto end = std::chrono::steady_clock::now() + 5s;
        for (int quiet = 0; quiet < 3 && std::chrono::steady_clock::now() < end;) {
            quiet = sleeping(serverPid) && sleeping(editorPid) ? quiet + 1 : 0;
            std::this_thread::sleep_for(5ms);
        }
    }
    int x = 0, y = 0, width = 0, height = 0;

    std::string xdotool(const std::string& args) const {
        if (std::getenv("TILVANE_TEST_VERBOSE")) std::fprintf(stderr, "xdotool %s\n", args.c_str());
        return capture("DISPLAY=" + display + " xdotool " + args + " 2>/dev/null");
    }
    // The editor's window, once it is mapped at its full size. A window that
    // goes away between the search and the geometry is searched for again.
    bool find() {
        auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            id = xdotool("search --onlyvisible --name '^Tilvane - '");
            id = id.substr(0, id.find('\n'));
            if (!id.empty() && readGeometry() && width >= 640 && height >= 480) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    bool readGeometry() {
        std::string shell = xdotool("getwindowgeometry --shell " + id);
        auto field = [&](const char* name, int& value) {
            size_t at = shell.find(name);
            return at != std::string::npos &&
                   std::sscanf(shell.c_str() + at + std::strlen(name), "%d", &value) == 1;
        };
        return field("X=", x) && field("Y=", y) && field("WIDTH=", width) &&
               field("HEIGHT=", height);
    }
    int scale() const { return std::min(width / 640, height / 480); }
    // Window coordinates of the middle of a screen pixel, black bars included.
    int windowX(int px) const { return (width - 640 * scale()) / 2 + px * scale() + scale() / 2; }
    int windowY(int py) const { return (height - 480 * scale()) / 2 + py * scale() + scale() / 2; }

    void focus() const { xdotool("windowfocus --sync " + id); }
    void moveTo(int px, int py) const {
        xdotool("mousemove --window " + id + " " + std::to_string(windowX(px)) + " " +
                std::to_string(windowY(py)));
        settle();
    }
    void moveToCell(int cx, int cy) const { moveTo(7 * cx + 9, 7 * cy + 9); }
    void press() const { xdotool("mousedown 1"), settle(); }
    void release() const { xdotool("mouseup 1"), settle(); }
    void click() const { press(), release(); }
    void key(const std::string& name) const {
        focus();
        xdotool("key --clearmodifiers " + name);
        settle();
    }

    // The window's picture as RGB, by the standard X tools.
    std::vector<uint8_t> picture(const std::string& folder) const {
        std::string path = folder + "/window.rgb";
        capture("DISPLAY=" + display + " import -window " + id + " -depth 8 rgb:" + path);
        std::string bytes = readFile(path);
        return {bytes.begin(), bytes.end()};
    }
    // The palette colour at a screen pixel of the picture, or -1.
    int colourAt(const std::vector<uint8_t>& rgb, int px, int py) const {
        size_t at = (static_cast<size_t>(windowY(py)) * width + windowX(px)) * 3;
        if (at + 2 >= rgb.size()) return -1;
        for (int c = 0; c < 16; ++c)
            if (rgb[at] == vgaPalette[c][0] && rgb[at + 1] == vgaPalette[c][1] &&
                rgb[at + 2] == vgaPalette[c][2])
                return c;
        return -1;
    }
    // The program's 640x480 screen as the window shows it, wherever the
    // picture stands in the window and at whatever scale.
    std::vector<int> screen(const std::string& folder) const {
        auto rgb = picture(folder);
        std::vector<int> pixels(640 * 480);
        for (int py = 0; py < 480; ++py)
            for (int px = 0; px < 640; ++px) pixels[py * 640 + px] = colourAt(rgb, px, py);
        return pixels;
    }
    // Waits until the screen pixel shows the colour (a prompt's frame, say).
    bool waitForColour(const std::string& folder, int px, int py, int colour) const {
        auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            settle();
            if (colourAt(picture(folder), px, py) == colour) return true;
        }
        return false;
    }
    // Waits until the window has the size, and reads where it is.
    bool waitForSize(int w, int h) {
        auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            settle();
            if (readGeometry() && width == w && height == h) return true;
        }
        return false;
    }
    // A key as the keyboard sends it, with the lock keys as they stand.
    void rawKey(const std::string& name) const {
        focus();
        xdotool("key " + name);
        settle();
    }
    // The window's close button: the message a window manager sends for it.
    void close() const {
        Display* x = XOpenDisplay(display.c_str());
        if (!x) return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = std::stoul(id);
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
        XCloseDisplay(x);
        settle();
    }
};

int differences(const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

uint32_t word32(const std::string& b, size_t at) {
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t word16(const std::string& b, size_t at) {
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8;
}

// Plane k of a level, read from the saved files independently of the editor.
Plane savedPlane(const std::string& folder, int level, int k) {
    std::string head = readFile(folder + "/maphead.sod"), map = readFile(folder + "/gamemaps.sod");
    uint32_t header = word32(head, 2 + 4 * (level - 1));
    PlaneBlock block =
        blockOf(map.substr(word32(map, header + 4 * k), word16(map, header + 12 + 2 * k)));
    Plane plane;
    expandPlane(block, plane);
    releaseBlock(block.data);
    return plane;
}

// The 16 name bytes of a level, as saved.
std::string savedName(const std::string& folder, int level) {
    std::string head = readFile(folder + "/maphead.sod"), map = readFile(folder + "/gamemaps.sod");
    return map.substr(word32(head, 2 + 4 * (level - 1)) + 22, 16);
}

// Inner cells of a plane that do not hold `code`, to be painted with it.
std::vector<std::pair<int, int>> cellsWithout(const Plane& plane, uint16_t code, size_t count) {
    std::vector<std::pair<int, int>> cells;
    for (int x = 10; x < 54 && cells.size() < count; x += 7)
        for (int y = 10; y < 54 && cells.size() < count; y += 5)
            if (plane.cells[x][y] != code) cells.push_back({x, y});
    return cells;
}

// The legend row and the number of PgDn presses that bring `code` on screen.
struct LegendPlace {
    int pages, row;
};
LegendPlace legendPlace(const uint16_t* legend, int last, uint16_t code) {
    for (int i = 0; i <= last; ++i) {
        if (legend[i] != code) continue;
        int top = 0, pages = 0;
        while (i >= top + 25) {
            top = std::max(0, std::min(top + 25, last - 24));
            ++pages;
        }
        return {pages, i - top};
    }
    return {-1, -1};
}

void pickFromLegend(const EditorWindow& window, LegendPlace place) {
    for (int i = 0; i < place.pages; ++i) window.key("Next");
    window.moveTo(520, 14 * place.row + 9);
    window.click();
    window.moveTo(300, 470); // off the legend and the map
}

// The editor started in a game folder of the sample set on an X server of the
// test's own, level 1 drawn and the window focused. The planes and names of
// the set as it was are kept for the checks.
class WindowTest : public ::testing::Test {
  protected:
    TempFolder game;
    std::unique_ptr<XServer> x; // declared before the editor: it ends after it
    std::unique_ptr<TerminalRun> editor;
    EditorWindow window;
    Plane originalMap, originalObjects;

    void SetUp() override {
        if (!haveProgram("Xvfb") || !haveProgram("xdotool") || !haveProgram("import"))
            GTEST_SKIP()
                << "Xvfb, xdotool and ImageMagick's import are needed (./setup.sh installs them)";
        copySampleMapSet(game.path);
        copyElementFiles(game.path);
        std::filesystem::create_directory(game.file(".drive-c"));
        char previous[4096];
        ASSERT_TRUE(getcwd(previous, sizeof previous));
        ASSERT_EQ(chdir(game.path.c_str()), 0);
        loadElementTables("mapdata.sod", "objdata.sod");
        ASSERT_EQ(chdir(previous), 0);
        originalMap = savedPlane(game.path, 1, 0);
        originalObjects = savedPlane(game.path, 1, 1);

        x = std::make_unique<XServer>(game.file("xvfb.log"));
        ASSERT_FALSE(x->display.empty())
            << "Xvfb did not start: " << readFile(game.file("xvfb.log"));
        editor = std::make_unique<TerminalRun>(game.path,
                                               std::vector<std::string>{"DISPLAY=" + x->display});
        ASSERT_TRUE(editor->waitFor("temporary storage of map files: "))
            << editor->output << "\nXvfb on " << x->display << ": "
            << readFile(game.file("xvfb.log"));
        ASSERT_TRUE(editor->waitForKeyMode());
        ASSERT_TRUE(editor->type("c"));
        window.display = x->display;
        window.serverPid = x->pid;
        window.editorPid = editor->pid;
        ASSERT_TRUE(window.find()) << editor->output;
        ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 7)); // level 1 drawn
        ASSERT_GE(window.scale(), 2);
        window.focus();
    }

    // Q and Y, and the run's end.
    void quitSaving() {
        window.key("q");
        ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 12));
        window.key("y");
        EXPECT_EQ(editor->waitExit(), 0) << editor->output;
        EXPECT_NE(editor->output.find("Writing map file ....................."), std::string::npos)
            << editor->output;
    }
};

TEST_F(WindowTest, AUserSessionPaintsFillsAndSaves) {
    const uint16_t wall = 1, floorA = 108, floorB = 110, object = 47;
    LegendPlace wallPlace = legendPlace(mapLegend, mapLegendLast, wall);
    LegendPlace floorAPlace = legendPlace(mapLegend, mapLegendLast, floorA);
    LegendPlace floorBPlace = legendPlace(mapLegend, mapLegendLast, floorB);
    LegendPlace objectPlace = legendPlace(objectLegend, objectLegendLast, object);
    ASSERT_GE(wallPlace.row, 0);
    ASSERT_GE(floorAPlace.row, 0);
    ASSERT_GE(floorBPlace.row, 0);
    ASSERT_GE(objectPlace.row, 0);

    // Level 1 becomes floor A inside a border of walls, with a block of walls
    // in the middle painted as one rectangle.
    pickFromLegend(window, floorAPlace);
    window.key("c");
    window.key("Prior"), window.key("Prior"), window.key("Prior");
    pickFromLegend(window, wallPlace);
    window.moveToCell(20, 20);
    window.press();
    window.moveToCell(25, 22);
    window.moveToCell(30, 30);
    window.release();
    // The room around it filled with floor B.
    for (int i = 0; i < 3; ++i) window.key("Prior");
    pickFromLegend(window, floorBPlace);
    window.moveToCell(40, 45);
    window.key("z");
    // Objects painted freehand along a row.
    window.key("space");
    pickFromLegend(window, objectPlace);
    window.moveToCell(5, 50);
    window.press();
    for (int cx = 6; cx <= 12; ++cx) window.moveToCell(cx, 50);
    window.release();
    window.moveTo(300, 470);
    // PgDn held down repeats: the legend reaches its last page, whose last
    // row is then picked and painted with one click.
    window.focus();
    window.xdotool("keydown Next");
    std::this_thread::sleep_for(2500ms);
    window.xdotool("keyup Next");
    window.settle();
    window.moveTo(520, 14 * 24 + 9);
    window.click();
    window.moveToCell(50, 5);
    window.click();
    window.moveTo(300, 470);

    auto before = window.picture(game.path);
    EXPECT_EQ(window.colourAt(before, 0, 0), 7); // frames of the normal view
    // A wall cell of the block shows the wall's glyph colour; the pixel is
    // taken from the element table as the editor draws it.
    EXPECT_EQ(window.colourAt(before, 7 * 25 + 9, 7 * 25 + 9),
              hexDigitValue(mapElements.glyphs[wall][0]));

    // A level up and back, the full help and out of it, then quit saving.
    window.key("Up");
    window.key("Down");
    window.key("F1");
    auto help = window.picture(game.path);
    EXPECT_EQ(window.colourAt(help, 0, 0), 3); // the help's frame colour
    window.key("Return");
    // '#' comes as Shift and a digit: the editor gets the character typed.
    window.key("numbersign");
    EXPECT_EQ(window.colourAt(window.picture(game.path), 0, 0), 4); // a filter is in force
    window.key("a");
    // A window made larger keeps the picture at a whole scale, centred with
    // black bars, and the pointer still lands on the right cell; a click
    // shorter than one poll still paints.
    // (At the screen's corner, so that all of it can be captured.)
    window.xdotool("windowmove " + window.id + " 0 0");
    window.xdotool("windowsize " + window.id + " 1500 1050");
    window.settle();
    window.readGeometry();
    ASSERT_EQ(window.width, 1500);
    window.moveToCell(30, 55);
    window.xdotool("click 1");
    window.moveTo(300, 470);
    auto resized = window.picture(game.path);
    EXPECT_EQ(window.colourAt(resized, 0, 0), 7);
    EXPECT_EQ(resized[(5 * window.width + 5) * 3], 0); // the bar at the left top
    quitSaving();

    Plane map = savedPlane(game.path, 1, 0), objects = savedPlane(game.path, 1, 1);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(map.cells[i][0], 1);
        EXPECT_EQ(map.cells[0][i], 1);
    }
    for (int cx = 20; cx <= 30; ++cx)
        for (int cy = 20; cy <= 30; ++cy) EXPECT_EQ(map.cells[cx][cy], wall) << cx << "," << cy;
    EXPECT_EQ(map.cells[40][45], floorB);
    EXPECT_EQ(map.cells[19][19], floorB);
    EXPECT_EQ(map.cells[62][62], floorB);
    for (int cx = 5; cx <= 12; ++cx) EXPECT_EQ(objects.cells[cx][50], object) << cx;
    EXPECT_EQ(objects.cells[13][50], 0);
    EXPECT_EQ(objects.cells[4][50], 0);
    // Both clicks after the held PgDn paint the last entry of the legend.
    EXPECT_EQ(objects.cells[50][5], objectLegend[objectLegendLast]);
    EXPECT_EQ(objects.cells[30][55], objectLegend[objectLegendLast]);
}

// Clicks made while the help page, the level-name prompt and the save
// question wait (on the map, on a legend row, on the OBJ button, and a button
// still held when the prompt ends, then moved and released) leave the editor
// exactly as it was; a click after them paints as ever.
TEST_F(WindowTest, ClicksDuringPromptsLeaveTheEditorAlone) {
    const uint16_t leftValue = mapLegend[0];
    int otherRow = 1; // a legend row whose pick would change the left button's value
    while (otherRow < 24 && mapLegend[otherRow] == leftValue) ++otherRow;
    ASSERT_NE(mapLegend[otherRow], leftValue);
    auto cells = cellsWithout(originalMap, leftValue, 3);
    ASSERT_EQ(cells.size(), 3u);
    auto [clickX, clickY] = cells[0];
    auto [heldX, heldY] = cells[1];
    auto [paintX, paintY] = cells[2];

    window.moveTo(300, 470); // off the map and the legend
    const std::vector<int> before = window.screen(game.path);
    const struct {
        const char* opens;
        int frame;
    } prompts[] = {{"F1", 3}, {"n", 3}, {"q", 12}};
    for (const auto& prompt : prompts) {
        SCOPED_TRACE(prompt.opens);
        window.key(prompt.opens);
        ASSERT_TRUE(window.waitForColour(game.path, 0, 0, prompt.frame));
        window.moveToCell(clickX, clickY);
        window.click();
        window.moveTo(520, 14 * otherRow + 9);
        window.click();
        window.moveTo(520, 365); // OBJ
        window.click();
        window.moveToCell(heldX, heldY);
        window.press();
        window.key("Escape");
        ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 7));
        window.moveToCell(heldX + 2, heldY + 2);
        window.release();
        window.moveTo(300, 470);
        EXPECT_EQ(differences(window.screen(game.path), before), 0);
    }
    window.moveToCell(paintX, paintY);
    window.click();
    window.moveTo(300, 470);
    quitSaving();

    Plane map = savedPlane(game.path, 1, 0), objects = savedPlane(game.path, 1, 1);
    for (int cx = 0; cx < 64; ++cx)
        for (int cy = 0; cy < 64; ++cy) {
            uint16_t expected =
                cx == paintX && cy == paintY ? leftValue : originalMap.cells[cx][cy];
            EXPECT_EQ(map.cells[cx][cy], expected) << cx << "," << cy;
            EXPECT_EQ(objects.cells[cx][cy], originalObjects.cells[cx][cy]) << cx << "," << cy;
        }
}

// A button let go while the window is hidden reaches the window as no event:
// the rectangle still ends there, where the pointer was last seen with the
// button down, and the keys after it go on as ever.
TEST_F(WindowTest, ARectangleLetGoWhileTheWindowIsHiddenEndsThere) {
    const uint16_t leftValue = mapLegend[0];
    window.moveToCell(20, 20);
    window.press();
    window.moveToCell(23, 22);
    window.xdotool("windowunmap --sync " + window.id);
    window.xdotool("mouseup 1");
    window.xdotool("windowmap --sync " + window.id);
    window.settle();
    window.moveToCell(40, 45);
    window.moveTo(300, 470);
    quitSaving();

    Plane map = savedPlane(game.path, 1, 0);
    for (int cx = 0; cx < 64; ++cx)
        for (int cy = 0; cy < 64; ++cy) {
            const bool inRectangle = cx >= 20 && cx <= 23 && cy >= 20 && cy <= 22;
            EXPECT_EQ(map.cells[cx][cy], inRectangle ? leftValue : originalMap.cells[cx][cy])
                << cx << "," << cy;
        }
}

// The window destroyed by another program, or the editor's connection to the
// display cut: the run ends at once, as on SIGHUP, with the swap folder gone
// and the game files as they were.
TEST_F(WindowTest, LosingTheWindowEndsTheRunAndTakesTheSwapFolder) {
    window.moveToCell(20, 20);
    window.click(); // an edit, which goes with the run
    EXPECT_FALSE(folderEntries(game.file(".drive-c")).empty());
    window.xdotool("windowclose " + window.id);
    EXPECT_EQ(editor->waitExit(), 1) << editor->output;
    EXPECT_NE(editor->output.find("the window is lost"), std::string::npos) << editor->output;
    EXPECT_TRUE(folderEntries(game.file(".drive-c")).empty());
    EXPECT_EQ(savedPlane(game.path, 1, 0).cells[20][20], originalMap.cells[20][20]);
}

// An edit with nothing after it (the pointer still, no key) is in the
// recovery file all the same, soon after; losing the window leaves the file.
TEST_F(WindowTest, AnEditGoesIntoTheRecoveryFileWithoutFurtherInput) {
    const uint16_t leftValue = mapLegend[0];
    ASSERT_NE(originalMap.cells[20][20], leftValue);
    window.moveToCell(20, 20);
    window.click();
    const std::string path = game.file("TILVANE.REC");
    RecoveryContents contents;
    auto end = std::chrono::steady_clock::now() + 20s;
    bool written = false;
    while (!written && std::chrono::steady_clock::now() < end) {
        const std::string bytes = fileExists(path) ? readFile(path) : std::string();
        written = decodeRecovery(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 60,
                                 contents);
        if (!written) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(written) << "no recovery file came";
    ASSERT_EQ(contents.levels.size(), 1u);
    EXPECT_EQ(contents.levels[0].level, 1);
    EXPECT_EQ(contents.currentLevel, 1);
    const std::vector<uint8_t>& block = contents.levels[0].planes[0];
    PlaneBlock view{static_cast<uint16_t>(block.size()), const_cast<uint8_t*>(block.data())};
    Plane map;
    expandPlane(view, map);
    EXPECT_EQ(map.cells[20][20], leftValue);
    window.xdotool("windowclose " + window.id);
    EXPECT_EQ(editor->waitExit(), 1) << editor->output;
    EXPECT_TRUE(fileExists(path));
}

TEST_F(WindowTest, LosingTheDisplayEndsTheRunAndTakesTheSwapFolder) {
    window.xdotool("windowkill " + window.id);
    EXPECT_EQ(editor->waitExit(), 1) << editor->output;
    EXPECT_NE(editor->output.find("the connection to the display is lost"), std::string::npos)
        << editor->output;
    EXPECT_TRUE(folderEntries(game.file(".drive-c")).empty());
}

// Alt+Enter without a window manager: the window covers the display, the
// picture stands whole in its middle at a whole scale with black bars round
// it, and clicks land on their cells; Alt+Enter again gives back the window
// where and as large as it was, with the same picture.
TEST_F(WindowTest, FullScreenAndBackWithoutAWindowManager) {
    const int x0 = window.x, y0 = window.y, width0 = window.width, height0 = window.height;
    int displayWidth = 0, displayHeight = 0;
    ASSERT_EQ(std::sscanf(window.xdotool("getdisplaygeometry").c_str(), "%d %d", &displayWidth,
                          &displayHeight),
              2);
    const uint16_t leftValue = mapLegend[0];
    auto cells = cellsWithout(originalMap, leftValue, 2);
    ASSERT_EQ(cells.size(), 2u);

    window.moveTo(300, 470);
    const std::vector<int> windowed = window.screen(game.path);
    window.key("alt+Return");
    ASSERT_TRUE(window.waitForSize(displayWidth, displayHeight));
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(differences(window.screen(game.path), windowed), 0);
    auto full = window.picture(game.path);
    const int barX = (window.width - 640 * window.scale()) / 2;
    const int barY = (window.height - 480 * window.scale()) / 2;
    ASSERT_GT(barX + barY, 0);
    for (auto [wx, wy] : {std::pair{0, 0},
                          {window.width - 1, window.height - 1},
                          {barX > 0 ? barX - 1 : 0, window.height / 2},
                          {window.width / 2, barY > 0 ? barY - 1 : 0}}) {
        size_t at = (static_cast<size_t>(wy) * window.width + wx) * 3;
        ASSERT_LT(at + 2, full.size());
        EXPECT_EQ(full[at] | full[at + 1] | full[at + 2], 0) << wx << "," << wy;
    }
    window.moveToCell(cells[0].first, cells[0].second);
    window.click();
    window.moveTo(300, 470);
    const std::vector<int> painted = window.screen(game.path);
    EXPECT_GT(differences(painted, windowed), 0);

    window.key("alt+Return");
    ASSERT_TRUE(window.waitForSize(width0, height0));
    EXPECT_EQ(window.x, x0);
    EXPECT_EQ(window.y, y0);
    EXPECT_EQ(differences(window.screen(game.path), painted), 0);
    window.moveToCell(cells[1].first, cells[1].second);
    window.click();
    window.moveTo(300, 470);
    quitSaving();

    Plane map = savedPlane(game.path, 1, 0);
    for (int cx = 0; cx < 64; ++cx)
        for (int cy = 0; cy < 64; ++cy) {
            bool clicked = std::pair{cx, cy} == cells[0] || std::pair{cx, cy} == cells[1];
            EXPECT_EQ(map.cells[cx][cy], clicked ? leftValue : originalMap.cells[cx][cy])
                << cx << "," << cy;
        }
}

// The check view: a wall painted over the player start makes a finding; F4
// then Tab puts the pointer on the finding's cell, and the status line shows
// its title and place, which the pointer's jump does not take away.
TEST_F(WindowTest, TabTakesThePointerToTheFinding) {
    int startX = -1, startY = -1;
    for (int cy = 0; cy < 64 && startX < 0; ++cy)
        for (int cx = 0; cx < 64 && startX < 0; ++cx)
            if (originalObjects.cells[cx][cy] >= 19 && originalObjects.cells[cx][cy] <= 22)
                startX = cx, startY = cy;
    ASSERT_GE(startX, 0);
    const uint16_t wall = 1;
    pickFromLegend(window, legendPlace(mapLegend, mapLegendLast, wall));
    window.moveToCell(startX, startY);
    window.click();
    window.moveTo(300, 470);
    Plane map = originalMap;
    map.cells[startX][startY] = wall;
    std::vector<Finding> findings;
    checkEngineRules(1, map, originalObjects, findings);
    ASSERT_FALSE(findings.empty());
    ASSERT_FALSE(findings[0].cells.empty()) << findings[0].title;
    const Cell target = findings[0].cells[0];

    window.key("F4");
    window.key("Tab");
    const std::string shell = window.xdotool("getmouselocation --shell");
    int rootX = -1, rootY = -1;
    ASSERT_EQ(std::sscanf(shell.c_str(), "X=%d\nY=%d", &rootX, &rootY), 2) << shell;
    ASSERT_TRUE(window.readGeometry());
    const int barX = (window.width - 640 * window.scale()) / 2;
    const int barY = (window.height - 480 * window.scale()) / 2;
    const int px = (rootX - window.x - barX) / window.scale();
    const int py = (rootY - window.y - barY) / window.scale();
    EXPECT_EQ((px - 6) / 7, target.x) << px;
    EXPECT_EQ((py - 6) / 7, target.y) << py;
    const std::vector<int> shown = window.screen(game.path);
    const std::vector<uint8_t> screen(shown.begin(), shown.end());
    const std::string where = "at " + std::to_string(target.x) + "," + std::to_string(target.y) +
                              ": " + findings[0].effect;
    EXPECT_EQ(textMismatch(screen.data(), 200, 458, findings[0].title, 15), "");
    EXPECT_EQ(textMismatch(screen.data(), 200, 468, where.substr(0, 32), 15), "");
    window.key("q");
    ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 12));
    window.key("n");
    EXPECT_EQ(editor->waitExit(), 0) << editor->output;
}

// Closing the window while the level-name prompt waits ends the prompt as
// Esc would (nothing typed becomes the name, no 'q' is typed) and asks the
// save question; closing it again there changes nothing.
TEST_F(WindowTest, ClosingTheWindowDuringTheNamePrompt) {
    const std::string name = savedName(game.path, 1);
    window.key("n");
    ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 3));
    window.key("a");
    window.key("b");
    window.close();
    ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 12));
    window.close();
    EXPECT_EQ(window.colourAt(window.picture(game.path), 0, 0), 12);
    window.key("y");
    EXPECT_EQ(editor->waitExit(), 0) << editor->output;
    EXPECT_NE(editor->output.find("Writing map file"), std::string::npos) << editor->output;
    EXPECT_EQ(savedName(game.path, 1), name);
}

// With NumLock on the keypad gives its digits and nothing else: 8 and 2 in
// the command loop are no level change (2 is the treasure filter), and in
// the level-name prompt every key of the pad types its character.
TEST_F(WindowTest, KeypadDigitsWithNumLockOn) {
    const std::string secondName = savedName(game.path, 2);
    window.rawKey("Num_Lock");
    window.rawKey("KP_Up"); // 8, twice
    window.rawKey("KP_Up");
    window.rawKey("KP_Down");                              // 2
    ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 4)); // a filter is in force
    window.key("a");
    window.key("n");
    ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 3));
    for (const char* key : {"KP_End", "KP_Down", "KP_Next", "KP_Left", "KP_Begin", "KP_Right",
                            "KP_Home", "KP_Up", "KP_Prior", "KP_Insert", "KP_Delete"})
        window.rawKey(key);
    window.key("Return");
    ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 7));
    quitSaving();
    EXPECT_EQ(savedName(game.path, 1), std::string("1234567890.").append(5, '\0'));
    EXPECT_EQ(savedName(game.path, 2), secondName);
}

// The region keys as the window delivers them: B, a drag for the selection,
// Ctrl+X, Ctrl+V with ']' and 'h' while the area floats and a click to place
// it; a second selection copied with Ctrl+C, emptied with Del, undone and
// redone, left with Esc and pasted with '[' and 'v'; the dotted ring on the
// window, the saved planes against the model of the same steps.
TEST_F(WindowTest, RegionKeysSelectCutPasteTurnedAndDelete) {
    window.key("b");
    window.moveToCell(20, 20);
    window.press();
    window.moveToCell(25, 24);
    window.release();
    window.key("ctrl+x");
    window.moveToCell(40, 40);
    window.key("ctrl+v");
    window.key("bracketright");
    window.key("h");
    window.click();
    window.key("b");
    window.moveToCell(5, 5);
    window.press();
    window.moveToCell(7, 6);
    window.release();
    window.moveTo(300, 470);
    // The ring's first pixel is white.
    EXPECT_EQ(window.colourAt(window.picture(game.path), 7 * 5 + 6, 7 * 5 + 6), 15);
    window.key("ctrl+c");
    window.key("Delete");
    window.key("ctrl+z");
    window.key("ctrl+y");
    window.key("Escape");
    EXPECT_NE(window.colourAt(window.picture(game.path), 7 * 5 + 6, 7 * 5 + 6), 15)
        << "Esc leaves select mode and takes the ring off";
    window.moveToCell(50, 50);
    window.key("ctrl+v");
    window.key("bracketleft");
    window.key("v");
    window.click();
    quitSaving();

    areaModel::Level level{originalMap, originalObjects};
    const areaModel::Area cut = areaModel::areaOf(level, 20, 20, 25, 24);
    areaModel::empty(level, 20, 20, 25, 24, mapLegend[0]);
    areaModel::paste(
        level,
        areaModel::transformed(areaModel::transformed(cut, AreaTransform::turnClockwise),
                               AreaTransform::mirrorLeftRight),
        40, 40);
    const areaModel::Area copied = areaModel::areaOf(level, 5, 5, 7, 6);
    areaModel::empty(level, 5, 5, 7, 6, mapLegend[0]);
    areaModel::paste(
        level,
        areaModel::transformed(areaModel::transformed(copied, AreaTransform::turnAnticlockwise),
                               AreaTransform::mirrorTopBottom),
        50, 50);
    const Plane savedMap = savedPlane(game.path, 1, 0), savedObjects = savedPlane(game.path, 1, 1);
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            ASSERT_EQ(savedMap.cells[x][y], level.map.cells[x][y]) << "map cell " << x << "," << y;
            ASSERT_EQ(savedObjects.cells[x][y], level.objects.cells[x][y])
                << "object cell " << x << "," << y;
        }
}

// The legend's part of the window's picture.
std::vector<int> legendOf(const std::vector<int>& screen) {
    std::vector<int> legend;
    for (int y = 2; y <= 350; ++y)
        for (int x = 465; x <= 637; ++x) legend.push_back(screen[y * 640 + x]);
    return legend;
}

// The start's hint of F2 until the pointer moves; F2's page in the help's
// frame and back; the wheel over the legend turning its pages, and over the
// map doing nothing.
TEST_F(WindowTest, TheOwnKeysPageAndTheWheel) {
    std::vector<int> start = window.screen(game.path);
    std::vector<uint8_t> startPixels(start.begin(), start.end());
    EXPECT_EQ(textMismatch(startPixels.data(), 200, 458, "F2: Tilvane's own keys", 15), "");
    window.key("F2");
    ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 3));
    window.key("Return");
    ASSERT_TRUE(window.waitForColour(game.path, 0, 0, 7));

    window.moveTo(300, 470);
    const std::vector<int> top = legendOf(window.screen(game.path));
    window.moveTo(520, 100);
    window.xdotool("click 5"); // a step towards the user: PgDn
    window.settle();
    window.moveTo(300, 470);
    const std::vector<int> down = legendOf(window.screen(game.path));
    EXPECT_NE(down, top);
    window.moveToCell(30, 30);
    window.xdotool("click 5"); // over the map: nothing
    window.settle();
    window.moveTo(300, 470);
    EXPECT_EQ(legendOf(window.screen(game.path)), down);
    window.moveTo(520, 100);
    window.xdotool("click 4"); // away from the user: PgUp
    window.settle();
    window.moveTo(300, 470);
    EXPECT_EQ(legendOf(window.screen(game.path)), top);
    quitSaving();
}

} // namespace
