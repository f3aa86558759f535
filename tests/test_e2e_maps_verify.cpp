// tilvane-maps verify run as a user runs it, on generated sets: a sound set
// passes; each kind of finding, made on its own level of a sound set, is
// reported as its exact line and gives exit status 1; notes show only with
// --verbose and never change the status; sets of random bytes end in a
// report, never in a crash.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/map_set_builder.h"
#include "support/maps_run.h"

namespace {

// Writes the value low byte first, over bytes that are already there: 0xFFFFFFF0 becomes F0 FF FF
// FF. The string never grows; at() throws when a position lies past its end.
void put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

uint32_t get16(const std::string& bytes, size_t at) {
    // The casts to uint8_t keep a byte of 0x80 or more from being widened as a negative char,
    // which would set all the higher bits of the result.
    return static_cast<uint8_t>(bytes.at(at)) | static_cast<uint8_t>(bytes.at(at + 1)) << 8;
}

// Level n of the sound set with its planes changed by `change`.
void changePlanes(MapSetSpec& spec, int n, const std::function<void(Plane&, Plane&)>& change) {
    // Both planes start from the sound ones on each call, so a second call for the same level
    // drops what the first one changed there. The level's third block is left alone.
    Plane map = soundMapPlane(), objects = soundObjectPlane();
    change(map, objects);
    // The blocks are packed with the tag the spec holds at this moment, so a test that wants
    // another tag here has to set it before the call.
    spec.levels[static_cast<size_t>(n - 1)].blocks[0] = plainBlock(map, spec.headTag);
    spec.levels[static_cast<size_t>(n - 1)].blocks[1] = plainBlock(objects, spec.headTag);
}

// The bytes of both files held in memory. A case damages these copies, and nothing reaches the
// disk until VerifyFolder::rewrite.
struct SetFiles {
    std::string head, map;
    MapSetPlaces places;
};

// A case spoils the set through the spec before the files are written, through the bytes
// afterwards, or both; a null function is skipped. The first expected line must begin with the
// level's number and a colon, since the test takes from it the only level allowed to have
// findings.
struct VerifyCase {
    const char* title;
    std::function<void(MapSetSpec&)> change;
    std::function<void(SetFiles&)> damage; // of the files written, when set
    // The lines expected in the report; %MAP% stands for the map file's size.
    std::vector<std::string> lines;
};

// Must stay above verifyCases: both are built at start-up in the order they stand in the file, and
// the table copies this text into its expected lines.
const std::string blockEffect = "the game's loader makes no such check: it reads or writes "
                                "outside its buffers, garbling the level or crashing";

// Levels in the reports count from 1 and spec.levels from 0, so levels[1] is level 2. In the head
// file the offset of level n stands at byte 2 + 4 * (n - 1), after the two bytes of the tag: byte
// 26 for level 7, byte 82 for level 21.
const VerifyCase verifyCases[] = {
    {"a far copy from a word not made yet",
     [](MapSetSpec& spec) { spec.levels[1].blocks[0] = fromHex("06 00 01 00 02 A8 01 00"); },
     nullptr,
     {"level 2: plane 0 (map): the far copy at byte 4 starts at word 1, but only 1 words are "
      "made: " +
      blockEffect}},
    {"a run passing the end of the third plane",
     [](MapSetSpec& spec) {
         // Words are stored low byte first, so 00 10 after the tag CD AB is a run of 4096 cells.
         // The first expanded word is no cell, which makes word 2 cell 1; the run would then fill
         // cells 1 to 4096, one more than the plane has.
         spec.levels[2].blocks[2] = fromHex("0A 00 00 20 09 00 CD AB 00 10 07 00");
     },
     nullptr,
     {"level 3: plane 2 (third plane): the run of 4096 cells at word 2 starts at cell 1 (1, 0) "
      "and passes cell 4095: " +
      blockEffect + ", in the ports that read the third plane (the DOS game never does)"}},
    {"a width of 65",
     [](MapSetSpec& spec) { spec.levels[3].width = 65; },
     nullptr,
     {"level 4: size 65x64 in the header (the game needs 64x64): the game quits when it loads "
      "the level"}},
    {"an object block of length 0",
     [](MapSetSpec& spec) { spec.levels[4].blocks[1].clear(); },
     nullptr,
     {"level 5: plane 1 (objects): its block has length 0: the game reads nothing and expands "
      "what its buffer held before"}},
    {"a map block past the end of the file",
     nullptr,
     [](SetFiles& files) {
         // A level's header begins with the start of its plane 0 block. Pointing it 5 bytes before
         // the end of the file leaves the length as it was, so any block longer than 5 bytes runs
         // past the end.
         put32(files.map, files.places.headerOffsets[5],
               static_cast<uint32_t>(files.map.size() - 5));
     },
     {"level 6: plane 0 (map): its block (%L6% bytes at byte %S6%) runs past the end of the map "
      "file (%MAP% bytes): the game reads short and expands whatever it got"}},
    {"a header past the end of the file",
     nullptr,
     [](SetFiles& files) { put32(files.head, 2 + 4 * 6, 0xFFFFFFF0); },
     {"level 7: its header at byte 4294967280 lies past the end of the map file (%MAP% bytes): "
      "the game reads the header from past the end of the file"}},
    {"a head file without the last offset",
     nullptr,
     [](SetFiles& files) { files.head.resize(2 + 4 * 20); },
     {"level 21: the head file (82 bytes) ends before the level's offset: the game reads the "
      "offset from past the end of the file"}},
    {"no player start",
     [](MapSetSpec& spec) { changePlanes(spec, 8, [](Plane&, Plane& o) { o.cells[5][5] = 0; }); },
     nullptr,
     {"level 8: no player start (object codes 19 to 22): the game has no place to put the "
      "player"}},
    {"two player starts",
     [](MapSetSpec& spec) { changePlanes(spec, 9, [](Plane&, Plane& o) { o.cells[60][2] = 22; }); },
     nullptr,
     {"level 9: 2 player starts at (60, 2) (5, 5): the game starts the player at the last one "
      "it meets row by row, (5, 5)"}},
    {"65 doors",
     [](MapSetSpec& spec) {
         changePlanes(spec, 10, [](Plane& m, Plane&) {
             // Rows 2 and 4 get 30 doors each and row 6 gets 4, which makes 64. The 65th is the
             // sound plane's own door at (32, 30), met last because the count goes row by row.
             for (int x = 33; x <= 62; ++x) m.cells[x][2] = m.cells[x][4] = 91;
             for (int x = 33; x <= 36; ++x) m.cells[x][6] = 91;
         });
     },
     nullptr,
     {"level 10: 65 doors (map codes 90 to 101), 64 at most; the 65th and on at (32, 30): the "
      "game quits with \"64+ doors on level!\" at the 65th"}},
    {"150 actors",
     [](MapSetSpec& spec) {
         changePlanes(spec, 11, [](Plane&, Plane& o) {
             // Four rows of 30 and one of 29 make 149 actors, just the number allowed. The sound
             // plane's own actor at (40, 40) lies further down and becomes the 150th.
             for (int y = 20; y <= 24; ++y)
                 for (int x = 33; x <= (y == 24 ? 61 : 62); ++x) o.cells[x][y] = 144;
         });
     },
     nullptr,
     {"level 11: 150 actors on the hardest skill (guards, dogs, mutants, bosses, spectres and "
      "dead guards), 149 at most; the 150th and on at (40, 40): on \"I am Death incarnate!\" "
      "the game quits at the 150th: its 150 actor slots include the player's"}},
    {"399 static objects",
     [](MapSetSpec& spec) {
         changePlanes(spec, 12, [](Plane&, Plane& o) {
             // Twelve rows of 31 and one of 25 make 397 objects; the sound plane adds the other
             // two. Both are met before the last row ends, so the 399th is the last one placed
             // here, at (25, 52).
             for (int y = 40; y <= 52; ++y)
                 for (int x = 1; x <= (y == 52 ? 25 : 31); ++x) o.cells[x][y] = 24;
         });
     },
     nullptr,
     {"level 12: 399 static objects (object codes 23 to 74), 398 at most; the 399th and on at "
      "(25, 52): the game quits when it places the 399th: its list of 400 keeps room for what "
      "enemies drop"}},
    {"a secret door marker on the floor",
     [](MapSetSpec& spec) {
         // Only the object plane changes: the map cell under the marker stays the sound set's
         // floor, and that is what makes the marker a finding.
         changePlanes(spec, 13, [](Plane&, Plane& o) { o.cells[20][20] = 98; });
     },
     nullptr,
     {"level 13: secret door markers (object code 98) not on a wall at (20, 20): the game counts "
      "a secret there that nothing can push, so the level's secret ratio never reaches 100%"}},
    {"doors without jambs, in the open and on the edge",
     [](MapSetSpec& spec) {
         changePlanes(spec, 14, [](Plane& m, Plane&) {
             // The report lists cells row by row, not in the order they are set here, so (20, 0)
             // comes before (50, 50). The door in row 0 has its north side outside the map.
             m.cells[50][50] = 91;
             m.cells[20][0] = 90;
         });
     },
     nullptr,
     {"level 14: doors without a wall on both jamb sides (north and south of a vertical door, "
      "east and west of a horizontal one) at (20, 0) (50, 50): nothing closes the door's sides, "
      "so the player and the actors can go round it; on the map's edge the game looks for the "
      "jamb outside the map"}},
    {"a standing dog",
     [](MapSetSpec& spec) {
         changePlanes(spec, 15, [](Plane&, Plane& o) { o.cells[45][45] = 170; });
     },
     nullptr,
     {"level 15: standing dogs (object codes 134 to 137, 170 to 173, 206 to 209) at (45, 45): the "
      "engine has no standing dog: it makes no actor and then writes through the missing one (a "
      "crash in ports; the DOS game changes the actor made before)"}},
    {"a map code the engine misdraws",
     [](MapSetSpec& spec) {
         changePlanes(spec, 16, [](Plane& m, Plane&) { m.cells[33][5] = 70; });
     },
     nullptr,
     {"level 16: map code 70 (not a real wall code) at (33, 5): the game makes it solid and "
      "draws it with the pictures of wall code 6"}},
    {"map codes the engine cannot handle",
     [](MapSetSpec& spec) {
         changePlanes(spec, 17, [](Plane& m, Plane&) {
             // One code below the valid ranges and one above them. Each gets a line of its own,
             // and the test looks for both.
             m.cells[34][5] = 0;
             m.cells[35][6] = 200;
         });
     },
     nullptr,
     {"level 17: map code 0 (neither a wall, a door nor a floor) at (34, 5): the game makes it "
      "open floor with an area number outside its 37 floor areas, and reads and writes its area "
      "tables out of bounds",
      "level 17: map code 200 (neither a wall, a door nor a floor) at (35, 6): the game takes it "
      "for floor of an area past its 37 floor areas, and reads and writes its area tables out "
      "of bounds"}},
    {"object codes the engine ignores",
     [](MapSetSpec& spec) {
         changePlanes(spec, 18, [](Plane&, Plane& o) {
             o.cells[36][7] = 5;
             // 300 does not fit in a byte. Cut to its low byte it would be 44, a static object's
             // code, so this cell also shows that codes are compared as whole words.
             o.cells[37][7] = 300;
         });
     },
     nullptr,
     {"level 18: object code 5 at (36, 7): the game ignores it: nothing appears there",
      "level 18: object code 300 at (37, 7): the game ignores it: nothing appears there"}},
};

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    // The search starts from the beginning after each replacement, so the loop ends only if the
    // new text does not contain the old. The callers put in plain numbers.
    for (size_t at; (at = text.find(what)) != std::string::npos;)
        text.replace(at, what.size(), with);
    return text;
}

struct VerifyFolder {
    TempFolder folder;
    VerifyFolder() { copyElementFiles(folder.path); }
    // Returns the files as read back from the disk, so that damage starts from the very bytes the
    // tool would see. The file names must be the same as in rewrite, which replaces both files.
    SetFiles write(const MapSetSpec& spec) {
        SetFiles files;
        files.places = writeMapSetFiles(folder.path, spec, "maphead.sod", "gamemaps.sod");
        files.head = readFile(folder.file("maphead.sod"));
        files.map = readFile(folder.file("gamemaps.sod"));
        return files;
    }
    void rewrite(const SetFiles& files) {
        writeFile(folder.file("maphead.sod"), files.head);
        writeFile(folder.file("gamemaps.sod"), files.map);
    }
};

TEST(Verify, ASoundSetPasses) {
    VerifyFolder game;
    game.write(soundMapSetSpec());
    const ToolRun run = runMaps(game.folder.path, {"verify"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "21 levels checked: no findings\n");
    EXPECT_EQ(run.err, "");
    // With --verbose the summary counts the notes even when there are none; without it they are
    // not mentioned.
    const ToolRun verbose = runMaps(game.folder.path, {"verify", "--verbose"});
    EXPECT_EQ(verbose.out, "21 levels checked: no findings, 0 notes\n");
}

TEST(Verify, EachKindOfFindingIsReportedWithItsCellsAndGivesStatus1) {
    for (const VerifyCase& c : verifyCases) {
        SCOPED_TRACE(c.title);
        // A new folder for each case, so no damaged file is left over for the next one.
        VerifyFolder game;
        MapSetSpec spec = soundMapSetSpec();
        if (c.change) c.change(spec);
        SetFiles files = game.write(spec);
        // Damage has to come after the write, because it needs the finished bytes and the places
        // of the headers in them.
        if (c.damage) {
            c.damage(files);
            game.rewrite(files);
        }
        const ToolRun run = runMaps(game.folder.path, {"verify"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "");
        // Taken from the places noted at writing, not from the head file, which some cases damage.
        // No case shortens the map file, so the length at header6 + 12 can be read in all of them,
        // though only one pattern uses it.
        const uint32_t header6 = files.places.headerOffsets[5];
        for (const std::string& pattern : c.lines) {
            std::string line = replaced(pattern, "%MAP%", std::to_string(files.map.size()));
            line = replaced(line, "%L6%", std::to_string(get16(files.map, header6 + 12)));
            // The same sum as in the damage for level 6; it still holds because put32 leaves the
            // file's size unchanged.
            line = replaced(line, "%S6%", std::to_string(files.map.size() - 5));
            // The added line end makes the match fail if the report says anything more after the
            // expected text.
            EXPECT_NE(run.out.find(line + "\n"), std::string::npos)
                << "missing: " << line << "\nin:\n"
                << run.out;
        }
        // Only the level changed has findings.
        const std::string level = c.lines.front().substr(0, c.lines.front().find(':') + 1);
        for (size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos;
             at = end + 1) {
            const std::string line = run.out.substr(at, end - at);
            // The summary is the one line that does not start with a level. For the rest the
            // prefix includes the colon, so that "level 1:" could not pass for "level 18:".
            if (line.find(" levels checked: ") == std::string::npos) {
                EXPECT_EQ(line.substr(0, level.size()), level) << line;
            }
        }
    }
}

TEST(Verify, NotesShowOnlyWithVerboseAndLeaveTheStatusAlone) {
    VerifyFolder game;
    // A head file's run tag other than the game's is no note: the game
    // expands the blocks with it, and so does verify.
    MapSetSpec spec = soundMapSetSpec(0x1234);
    // The spec already carries its tag here, so the rebuilt planes of level 19 are packed with
    // 0x1234 like the others.
    changePlanes(spec, 19, [](Plane&, Plane& o) { o.cells[30][30] = 99; });
    game.write(spec);
    const ToolRun plain = runMaps(game.folder.path, {"verify"});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, "21 levels checked: no findings\n");
    const ToolRun verbose = runMaps(game.folder.path, {"-v", "verify"});
    EXPECT_EQ(verbose.exitCode, 2); // -v is verify's, not the program's
    const ToolRun asked = runMaps(game.folder.path, {"verify", "-v"});
    EXPECT_EQ(asked.exitCode, 0);
    EXPECT_EQ(asked.out, "level 19: note: end-game triggers (object code 99) at (30, 30): in "
                         "this game they only take the player's control away for a victory "
                         "spin; nothing ends the game\n"
                         "21 levels checked: no findings, 1 note\n");
}

TEST(Verify, BlocksMadeWithAnotherTagThanTheHeadFilesAreFindings) {
    VerifyFolder game;
    MapSetSpec spec = soundMapSetSpec();
    // Set after the blocks were packed, so only the head file gets the new tag. Calling
    // changePlanes after this would pack its level with the new tag and hide the mismatch there.
    spec.headTag = 0x1234;
    game.write(spec);
    const ToolRun run = runMaps(game.folder.path, {"verify", "3"});
    EXPECT_EQ(run.exitCode, 1);
    // Only the start of the line is compared; the number of words after it is left open.
    EXPECT_NE(run.out.find("level 3: plane 0 (map): the expanded words end after "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("level 3: plane 1 (objects): the expanded words end after "),
              std::string::npos)
        << run.out;
}

TEST(Verify, ChosenLevelsOnly) {
    VerifyFolder game;
    MapSetSpec spec = soundMapSetSpec();
    changePlanes(spec, 4, [](Plane&, Plane& o) { o.cells[5][5] = 0; });
    game.write(spec);
    // The levels on both sides of the broken one: its finding must neither be reported nor change
    // the status when it is not asked for.
    const ToolRun other = runMaps(game.folder.path, {"verify", "3", "5"});
    EXPECT_EQ(other.exitCode, 0);
    EXPECT_EQ(other.out, "2 levels checked: no findings\n");
    const ToolRun broken = runMaps(game.folder.path, {"verify", "4"});
    EXPECT_EQ(broken.exitCode, 1);
    // Cuts off the finding's own line and compares the summary alone, which has "level" and
    // "finding" in the singular. If there is no summary, substr throws and the test fails.
    EXPECT_EQ(broken.out.substr(broken.out.rfind("1 level")), "1 level checked: 1 finding\n");
}

// A small generator, the same everywhere.
struct Bytes {
    uint32_t state;
    std::string make(size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i) {
            // Unsigned arithmetic wraps at 32 bits by the rules of the language, so a seed gives
            // the same bytes with every compiler.
            state = state * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after very few
            // steps; the lowest one merely alternates.
            out += static_cast<char>(state >> 24);
        }
        return out;
    }
};

TEST(Verify, RandomBytesGiveAReportNeverACrash) {
    VerifyFolder game;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        // The head file is made first and the map file goes on from the state it leaves, so one
        // seed fixes both.
        Bytes bytes{seed};
        // Offsets folded into a small map file, so that headers and blocks are met.
        std::string head = bytes.make(86), map = bytes.make(3000 + 500 * seed);
        for (int n = 0; n < 21; ++n) {
            // Takes the entry's first byte before put32 writes over it. The largest offset is 255
            // * 11 = 2805, inside even the smallest map file of 3500 bytes.
            const uint32_t offset = static_cast<uint8_t>(head[2 + 4 * n]) * 11u;
            // Odd seeds keep the headers inside the map file. Even seeds throw them past its end:
            // a byte of 1 already gives 11000, and the largest file has 7000 bytes. Only a byte of
            // 0 still points into it.
            put32(head, 2 + 4 * n, seed % 2 ? offset : offset * 1000u);
        }
        writeFile(game.folder.file("maphead.sod"), head);
        writeFile(game.folder.file("gamemaps.sod"), map);
        for (const char* command : {"verify", "info"}) {
            const ToolRun run = runMaps(game.folder.path, {command});
            // Random bytes may or may not give findings, so both statuses pass; any other fails.
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << command << " " << run.exitCode;
        }
    }
}

} // namespace
