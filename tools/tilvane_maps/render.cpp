// The render subcommand: the map area of a level as the editor draws it, in
// one of its views, as a PNG picture; every level into a folder; or a sheet
// of every level side by side with its number and name.

#include <iterator>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "game_folder.h"
#include "level_view.h"
#include "levelstore/level_store.h"
#include "pictures.h"
#include "platform/display.h"
#include "platform/plain_files.h"

namespace {

const char* const command = "render";

const char* const helpLines[] = {
    "Usage: tilvane-maps render LEVEL -o FILE.png [--scale N] [--view VIEW]",
    "       tilvane-maps render all [--output-dir DIR] [--sheet FILE.png] [--scale N]",
    "                               [--view VIEW]",
    "",
    "The map area of a level (1 to 21) of the map set in the current folder as the",
    "editor draws it: its 64x64 cells, 448x448 pixels, in the editor's colours and",
    "glyphs. With all, one picture per level into DIR (level01.png to level21.png),",
    "and with --sheet one picture of every level side by side, each in the editor's",
    "frame with its number and name under it.",
    "",
    "  -o, --output FILE    the picture of the level",
    "  --output-dir DIR     with all: the folder for the pictures (made if missing)",
    "  --sheet FILE         the sheet of every level (all may then be left out)",
    "  --scale N            every pixel N by N pixels: 1 (the default) to 8; 1 or 2",
    "                       for --sheet",
    "  --view VIEW          what is shown, as after the editor's key:",
    "      all              A: every map code and object (the default)",
    "      floor-hidden     F: floor codes hidden",
    "      objects-hidden   O: objects hidden, secret door markers still shown",
    "      level1           1: only the Level 1 guards",
    "      level3           3: only the Level 3 guards",
    "      level4           4: only the Level 4 guards",
    "      super            5: only the super guards",
    "      treasure         2: only treasure and one-ups",
    "      supplies         6: only food, first aid, ammo and guns",
    "  -h, --help           this text",
    "",
    "Exit status: 0, 1 when a level cannot be read or a picture cannot be written,",
    "2 on bad usage.",
};

// Kept in the same order as the enum below, whose values index this table as well as
// arguments.values and arguments.given. An option added or moved in one must be added or moved in
// the other.
const Option options[] = {{"output", 'o', true},
                          {"output-dir", 0, true},
                          {"sheet", 0, true},
                          {"scale", 0, true},
                          {"view", 0, true}};
enum { outputOption, outputDirOption, sheetOption, scaleOption, viewOption };

// The sheet has the lower limit because it is already large: 21 levels make 3277 by 1439 pixels at
// scale 1, and scale 2 makes four times as many pixels.
constexpr int maxScale = 8, maxSheetScale = 2;

// The map's cells on the screen.
constexpr int mapLeft = 6, mapTop = 6, mapPixels = 448;
// A level on the sheet: the editor's map frame and the line under it.
constexpr int tileWidth = 459, tileHeight = 469, labelTop = 459;
// The gap separates the tiles and also runs round the outside of the sheet.
constexpr int sheetColumns = 7, sheetGap = 8;

// What the command line asked for, once checked. An empty outputDir or sheet means that this kind
// of picture was not requested, and renderAll relies on that.
struct RenderRequest {
    int level = 0; // 0 for all
    std::string output, outputDir, sheet;
    int scale = 1;
    const View* view = &views[0];
};

// Gives false, so that the drawing and saving steps can complain and fail in one return; runRender
// turns the false into exitProblem.
bool problem(const std::string& text) {
    complain(command, text);
    return false;
}

// Every picture of this subcommand is written through here, so the refusal to replace a game file
// covers single levels, folders and sheets alike. Scaling comes last, which lets the rest of the
// code work in unscaled screen pixels.
bool save(const Picture& picture, int scale, const std::string& path) {
    if (namesGameFile(path)) return problem(path + " is one of the game's files: not written");
    std::string why;
    if (savePicture(scaledPicture(picture, scale), path, why)) return true;
    return problem("cannot write " + path + ": " + why);
}

// Leaves the level in the screen array, where screenPart and sheetTile pick it up. It fails when
// the map or object plane is not in memory, and unreadParts then supplies the reason.
bool draw(int level, const View& view) {
    if (drawLevel(level, view)) return true;
    return problem("level " + std::to_string(level) + ": " + unreadParts(level));
}

bool renderOne(const RenderRequest& request) {
    if (!draw(request.level, *request.view)) return false;
    // Starting at (6, 6) leaves the editor's frame out: 64 cells of 7 pixels make the 448 pixels
    // of each side.
    return save(screenPart(mapLeft, mapTop, mapPixels, mapPixels), request.scale, request.output);
}

std::string pictureName(int level) {
    return std::string(level < 10 ? "level0" : "level") + std::to_string(level) + ".png";
}

// Needs the level to have just been drawn, since it adds the label to what is on the screen and
// then cuts out map, frame and label together.
Picture sheetTile(int level) {
    setFillStyle(1, 0);
    // Blanks the strip under the map first, so that the label stands on a plain background.
    fillBar(0, labelTop - 1, tileWidth, tileHeight);
    setColour(15);
    outTextAt(5, labelTop, std::to_string(level));
    setColour(14);
    std::string_view name = levels[level].name;
    // The name starts 32 pixels after the number, so all names line up. When no zero byte is
    // found, find gives npos and substr takes the whole text.
    outTextAt(5 + 8 * 4, labelTop, name.substr(0, name.find('\0')));
    return screenPart(0, 0, tileWidth, tileHeight);
}

// Draws each level once and uses that drawing for both the folder and the sheet. A level that
// fails does not stop the others, but it makes the final result false.
bool renderAll(const RenderRequest& request) {
    std::string why;
    if (!request.outputDir.empty() && !makePlainFolder(request.outputDir, why))
        return problem("cannot make the folder " + request.outputDir + ": " + why);
    // Rounds up so that a partly filled last row still counts: 21 levels give 27 / 7 = 3 rows, and
    // 22 would give 4.
    const int rows = (levelCount + sheetColumns - 1) / sheetColumns;
    Picture sheet;
    if (!request.sheet.empty())
        sheet = blankPicture(sheetColumns * (tileWidth + sheetGap) + sheetGap,
                             rows * (tileHeight + sheetGap) + sheetGap);
    bool allDone = true;
    for (int level = 1; level <= levelCount; ++level) {
        if (!draw(level, *request.view)) {
            allDone = false;
            // The level's place on the sheet stays as blankPicture made it, and later levels keep
            // their own places.
            continue;
        }
        if (!request.outputDir.empty())
            allDone &= save(screenPart(mapLeft, mapTop, mapPixels, mapPixels), request.scale,
                            request.outputDir + "/" + pictureName(level));
        if (!request.sheet.empty()) {
            // Levels count from 1 and places from 0. Level 9 gets column 1 and row 1, so its tile
            // is pasted at x = 8 + 467 = 475 and y = 8 + 477 = 485.
            const int column = (level - 1) % sheetColumns, row = (level - 1) / sheetColumns;
            pastePicture(sheet, sheetTile(level), sheetGap + column * (tileWidth + sheetGap),
                         sheetGap + row * (tileHeight + sheetGap));
        }
    }
    if (!request.sheet.empty()) allDone &= save(sheet, request.scale, request.sheet);
    return allDone;
}

} // namespace

// Checks all it can of the command line before the game folder is opened; only the level number
// has to wait, because levelCount comes from the set found.
int runRender(int argc, char** argv, int first) {
    Arguments arguments;
    std::string error;
    if (!parseArguments(argc, argv, first, options, static_cast<int>(std::size(options)), arguments,
                        error))
        return badUsage(command, error);
    if (arguments.help) return printHelp(helpLines, static_cast<int>(std::size(helpLines)));

    RenderRequest request;
    request.output = arguments.values[outputOption];
    request.outputDir = arguments.values[outputDirOption];
    request.sheet = arguments.values[sheetOption];
    // With --sheet and no positional, "all" is taken as meant.
    const bool sheetOnly = arguments.positionals.empty() && arguments.given[sheetOption];
    if (arguments.positionals.size() != 1 && !sheetOnly)
        return badUsage(command, "give one LEVEL, or all");
    // sheetOnly is tested first because positionals is empty in that case and has no element 0.
    const bool all = sheetOnly || arguments.positionals[0] == "all";
    // An empty value has to be refused here, since renderAll would take it as an option not given
    // and silently leave the picture out.
    for (int option : {outputOption, outputDirOption, sheetOption})
        if (arguments.given[option] && arguments.values[option].empty())
            return badUsage(command, std::string("--") + options[option].name + " needs a value");
    if (all && arguments.given[outputOption])
        return badUsage(command, "-o names the picture of one level: use --output-dir with all");
    if (all && !arguments.given[outputDirOption] && !arguments.given[sheetOption])
        return badUsage(command, "all needs --output-dir or --sheet");
    if (!all && (arguments.given[outputDirOption] || arguments.given[sheetOption]))
        return badUsage(command, "--output-dir and --sheet go with all");
    if (!all && !arguments.given[outputOption])
        return badUsage(command, "-o FILE.png names the picture");
    if (arguments.given[scaleOption]) {
        // The lower limit holds for the whole run: with both --sheet and --output-dir, the level
        // pictures share the sheet's scale, so --scale 4 is refused.
        const int most = arguments.given[sheetOption] ? maxSheetScale : maxScale;
        request.scale = parseNumberIn(arguments.values[scaleOption], 1, most);
        if (request.scale == 0)
            return badUsage(command,
                            "--scale takes a whole number from 1 to " + std::to_string(most));
    }
    if (arguments.given[viewOption]) {
        // An unknown name gives null, which must not reach the drawing code; the complaint lists
        // the names that are known.
        request.view = findView(arguments.values[viewOption]);
        if (!request.view) {
            std::string known;
            for (int i = 0; i < viewCount; ++i)
                known += (i ? ", " : "") + std::string(views[i].name);
            return badUsage(command, "no view " + arguments.values[viewOption] + ": " + known);
        }
    }

    if (!openGameFolder(GameFolderUse::drawing)) return exitProblem;
    if (!all) {
        request.level = parseLevelNumber(arguments.positionals[0]);
        if (request.level == 0)
            return badUsage(command, "no level " + arguments.positionals[0] +
                                         ": the levels are 1 to " + std::to_string(levelCount));
    }
    // Has to come before the first drawLevel, as it sets up the graphics and the empty input
    // script that lets each redraw run to its end.
    startDrawing();
    return (all ? renderAll(request) : renderOne(request)) ? exitSuccess : exitProblem;
}
