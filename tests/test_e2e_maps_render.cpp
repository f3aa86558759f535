// tilvane-maps render run as a user runs it: the picture of a level in each
// view is, pixel for pixel, the map area of the editor's own headless
// screenshot after the view's key; scaling repeats pixels; all writes every
// level; the sheet holds each level in the editor's frame with its number and
// name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/display.h"
#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/maps_run.h"

namespace {

// The demo map set: every kind of wall, door, floor code, guard and item.
struct DemoFolder {
    TempFolder folder;
    DemoFolder() {
        copySampleMapSet(folder.path);
        copyElementFiles(folder.path);
    }
};

// The editor's screen on level n after the keys, the pointer off the map.
RunResult editorScreen(const std::string& folder, int level, const std::string& keys) {
    std::string script = "key c\nmouse 620 470\n";
    for (int i = 1; i < level; ++i) script += "key Up\n";
    return runTilvane(folder, script + keys + "idle 3\n");
}

// Pixels of the picture at (px, py) and on that differ from the editor's
// screen from (sx, sy) on, over width by height.
int differences(const PngPicture& picture, int px, int py, const RunResult& screen, int sx, int sy,
                int width, int height) {
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += picture.at(px + x, py + y) != screen.pixel(sx + x, sy + y);
    return count;
}

TEST(Render, EachViewIsTheEditorsMapAreaPixelForPixel) {
    struct Case {
        int level;
        const char* view;
        const char* keys;
    } cases[] = {
        {3, "all", "key a\n"},    {3, "floor-hidden", "key f\n"}, {3, "objects-hidden", "key o\n"},
        {3, "level1", "key 1\n"}, {3, "level3", "key 3\n"},       {3, "level4", "key 4\n"},
        {3, "super", "key 5\n"},  {3, "treasure", "key 2\n"},     {3, "supplies", "key 6\n"},
        {1, "all", ""},           {21, "super", "key 5\n"},
    };
    DemoFolder game;
    TempFolder out;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.view);
        const std::string picturePath = out.file(std::string(c.view) + ".png");
        const ToolRun run = runMaps(game.folder.path, {"render", std::to_string(c.level), "--view",
                                                       c.view, "-o", picturePath});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out + run.err, "");
        const PngPicture picture = readPngPicture(picturePath);
        ASSERT_EQ(picture.width, 448);
        ASSERT_EQ(picture.height, 448);
        const RunResult editor = editorScreen(game.folder.path, c.level, c.keys);
        ASSERT_EQ(editor.exitCode, 97) << editor.output;
        EXPECT_EQ(differences(picture, 0, 0, editor, 6, 6, 448, 448), 0);
    }
}

TEST(Render, ScaleRepeatsEveryPixel) {
    DemoFolder game;
    TempFolder out;
    ASSERT_EQ(runMaps(game.folder.path, {"render", "2", "-o", out.file("one.png")}).exitCode, 0);
    ASSERT_EQ(runMaps(game.folder.path, {"--scale=3", "render", "-o", out.file("three.png"), "2"})
                  .exitCode,
              2); // the options are the subcommand's
    ASSERT_EQ(runMaps(game.folder.path, {"render", "--scale=3", "-o", out.file("three.png"), "2"})
                  .exitCode,
              0);
    const PngPicture one = readPngPicture(out.file("one.png"));
    const PngPicture three = readPngPicture(out.file("three.png"));
    ASSERT_EQ(three.width, 3 * 448);
    ASSERT_EQ(three.height, 3 * 448);
    int differing = 0;
    for (int y = 0; y < three.height; ++y)
        for (int x = 0; x < three.width; ++x) differing += three.at(x, y) != one.at(x / 3, y / 3);
    EXPECT_EQ(differing, 0);
}

TEST(Render, AllWritesEveryLevelAndTheSheet) {
    DemoFolder game;
    TempFolder out;
    const std::string folder = out.file("levels");
    const ToolRun run = runMaps(game.folder.path, {"render", "all", "--output-dir", folder,
                                                   "--sheet", out.file("sheet.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected;
    for (int n = 1; n <= 21; ++n)
        expected.push_back((n < 10 ? "level0" : "level") + std::to_string(n) + ".png");
    EXPECT_EQ(folderEntries(folder), expected);
    ASSERT_EQ(runMaps(game.folder.path, {"render", "5", "-o", out.file("five.png")}).exitCode, 0);
    EXPECT_EQ(readFile(folder + "/level05.png"), readFile(out.file("five.png")));

    // Seven levels a row, each the editor's map frame (459 by 457 pixels) and
    // a line for its number and name, 8 pixels apart.
    const PngPicture sheet = readPngPicture(out.file("sheet.png"));
    EXPECT_EQ(sheet.width, 7 * (459 + 8) + 8);
    EXPECT_EQ(sheet.height, 3 * (469 + 8) + 8);
    struct Tile {
        int level, column, row;
    } tiles[] = {{1, 0, 0}, {12, 4, 1}, {21, 6, 2}};
    for (const Tile& tile : tiles) {
        SCOPED_TRACE(tile.level);
        const int left = 8 + tile.column * (459 + 8), top = 8 + tile.row * (469 + 8);
        const RunResult editor = editorScreen(game.folder.path, tile.level, "");
        EXPECT_EQ(differences(sheet, left, top, editor, 0, 0, 459, 457), 0);
        // The number in white, the name in yellow four characters on.
        setFillStyle(1, 0);
        fillBar(0, 0, 639, 479);
        setColour(15);
        outTextAt(5, 459, std::to_string(tile.level));
        setColour(14);
        outTextAt(37, 459, "Sample " + std::to_string(tile.level));
        int differing = 0;
        for (int y = 457; y < 469; ++y)
            for (int x = 0; x < 459; ++x) differing += sheet.at(left + x, top + y) != pixelAt(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// A view it does not know is bad usage that names every view it knows, the
// ones the test above draws, whatever else is on the line.
TEST(Render, AnUnknownViewListsTheKnownOnes) {
    DemoFolder game;
    TempFolder out;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"render", "1", "-o", out.file("x.png"), "--view", "walls"},
          std::vector<std::string>{"render", "all", "--view=walls", "--sheet",
                                   out.file("x.png")}}) {
        SCOPED_TRACE(arguments[1]);
        const ToolRun run = runMaps(game.folder.path, arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tilvane-maps render: no view walls: all, floor-hidden, objects-hidden, "
                           "level1, level3, level4, super, treasure, supplies\n"
                           "Try 'tilvane-maps render --help'.\n");
    }
    EXPECT_TRUE(folderEntries(out.path).empty());
}

TEST(Render, ProblemsGiveStatus1) {
    DemoFolder game;
    ToolRun run = runMaps(game.folder.path, {"render", "1", "-o", "/nonexistent/folder/x.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "tilvane-maps render: cannot write /nonexistent/folder/x.png: No such file or "
              "directory\n");

    // A set whose level 2, last in the file with its header before its blocks,
    // has its object block cut by the end of the file.
    TempFolder broken;
    copyElementFiles(broken.path);
    MapSetSpec spec = soundMapSetSpec();
    spec.layout = MapLayout::headerFirst;
    spec.levelOrder = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 2};
    const MapSetPlaces places = writeMapSetFiles(broken.path, spec, "maphead.sod", "gamemaps.sod");
    std::string map = readFile(broken.file("gamemaps.sod"));
    map.resize(places.planeStarts[1][1] + 3);
    writeFile(broken.file("gamemaps.sod"), map);
    TempFolder out;
    run = runMaps(broken.path, {"render", "2", "-o", out.file("two.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("tilvane-maps render: level 2: "), std::string::npos) << run.err;
    EXPECT_FALSE(fileExists(out.file("two.png")));
}

// A picture never takes the place of a game file, under its name or through a
// link, and a pipe in a picture's place is refused, not waited on.
TEST(Render, NeverWritesOverAGameFileNorWaitsOnAPipe) {
    DemoFolder game;
    TempFolder out;
    const std::string head = readFile(game.folder.file("maphead.sod"));
    const std::string map = readFile(game.folder.file("gamemaps.sod"));
    std::filesystem::create_directory(out.file("pictures"));
    std::filesystem::create_symlink(game.folder.file("gamemaps.sod"),
                                    out.file("pictures/level01.png"));
    ASSERT_EQ(mkfifo(out.file("pipe.png").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"render", "1", "-o", "gamemaps.sod"}, "gamemaps.sod is one of the game's files"},
        {{"render", "--sheet", "MAPHEAD.SOD"}, "MAPHEAD.SOD is one of the game's files"},
        {{"render", "1", "-o", "COMMIT.$$$"}, "COMMIT.$$$ is one of the game's files"},
        {{"render", "1", "-o", "Tilvane.Log"}, "Tilvane.Log is one of the game's files"},
        {{"render", "1", "-o", "TILVANE.REC"}, "TILVANE.REC is one of the game's files"},
        {{"render", "--sheet", "tilvane.bad"}, "tilvane.bad is one of the game's files"},
        {{"render", "all", "--output-dir", out.file("pictures")},
         out.file("pictures/level01.png") + " is one of the game's files"},
        {{"render", "1", "-o", out.file("pipe.png")},
         "cannot write " + out.file("pipe.png") + ": not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const ToolRun run = runMaps(game.folder.path, c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("tilvane-maps render: " + c.error), std::string::npos) << run.err;
    }
    EXPECT_EQ(readFile(game.folder.file("maphead.sod")), head);
    EXPECT_EQ(readFile(game.folder.file("gamemaps.sod")), map);
    EXPECT_FALSE(fileExists(game.folder.file("COMMIT.$$$")));
    // The other levels' pictures were written.
    EXPECT_EQ(folderEntries(out.file("pictures")).size(), 21u);
}

} // namespace
