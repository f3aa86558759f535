// The console phase on a real terminal: the drive letter is taken as one key
// without Enter and without echo, and the terminal's settings are put back
// however the run ends: normally, refused, or broken off with Ctrl+C.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "support/harness.h"
#include "support/maps_run.h"
#include "support/terminal_run.h"

namespace {

const std::string prompt = "Enter letter of drive to use for temporary storage of map files: ";

struct TerminalFolder {
    TempFolder game;
    TerminalFolder() {
        for (const char* name : {"gamemaps.sod", "maphead.sod"}) writeFile(game.file(name), "");
        copyElementFiles(game.path);
        std::filesystem::create_directory(game.file(".drive-c"));
    }
};

// The window, asked for by name, draws into memory: no display is needed for
// the console phase these tests look at.
const std::vector<std::string> offscreen = {"SDL_VIDEODRIVER=offscreen"};

bool cooked(const termios& t) {
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

TEST(Terminal, TheDriveLetterIsOneKeyAndTheTerminalIsPutBack) {
    TerminalFolder folder;
    // The swap folder is there already: the run is refused after the letter.
    std::filesystem::create_directory(folder.game.file(".drive-c/virodor.dir"));
    TerminalRun run(folder.game.path, offscreen);
    ASSERT_TRUE(run.waitFor(prompt)) << run.output;
    ASSERT_TRUE(run.waitForKeyMode());
    EXPECT_TRUE(run.type("1")); // not a letter: ignored and not echoed
    // Ctrl+Space, a zero byte: a key of no use, which takes no key with it.
    EXPECT_TRUE(run.type(std::string(1, '\0')));
    EXPECT_TRUE(run.type("c")); // no Enter
    EXPECT_EQ(run.waitExit(), 0) << run.output;
    // Nothing but the letter follows the prompt: the 1 was not echoed.
    EXPECT_NE(run.output.find(prompt + "c\r\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("***  Error creating directory  ***"), std::string::npos);
    EXPECT_TRUE(cooked(run.settings()));
}

// On a terminal the line that says why stands between the console's lines,
// which are as they were, word for word.
TEST(Terminal, WhyASwapDriveCannotBeUsedStandsBetweenTheConsoleLines) {
    TerminalFolder folder;
    std::filesystem::create_directory(folder.game.file(".drive-c/virodor.dir"));
    TerminalRun run(folder.game.path, offscreen);
    ASSERT_TRUE(run.waitFor(prompt)) << run.output;
    ASSERT_TRUE(run.waitForKeyMode());
    EXPECT_TRUE(run.type("c"));
    EXPECT_EQ(run.waitExit(), 0) << run.output;
    const std::string folderPath = folder.game.file(".drive-c/virodor.dir");
    EXPECT_NE(run.output.find(prompt + "c\r\n\r\n***  Error creating directory  ***\r\n" +
                              "Tilvane: " + folderPath + ": File exists\r\n\r\n" +
                              "Make sure the directory c:\\virodor.dir (" + folderPath +
                              ") does not exist on the specified drive,\r\n"),
              std::string::npos)
        << run.output;
}

TEST(Terminal, CtrlZAndCtrlSAreKeysThatTheDrivePromptIgnores) {
    TerminalFolder folder;
    std::filesystem::create_directory(folder.game.file(".drive-c/virodor.dir"));
    TerminalRun run(folder.game.path, offscreen);
    ASSERT_TRUE(run.waitFor(prompt)) << run.output;
    ASSERT_TRUE(run.waitForKeyMode());
    // Neither stops the program nor its output: both are keys, not letters.
    EXPECT_TRUE(run.type("\x1a\x13\x19"));
    EXPECT_TRUE(run.type("c"));
    EXPECT_EQ(run.waitExit(), 0) << run.output;
    EXPECT_NE(run.output.find(prompt + "c\r\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("***  Error creating directory  ***"), std::string::npos);
    EXPECT_TRUE(cooked(run.settings()));
    EXPECT_TRUE(run.settings().c_iflag & IXON);
}

TEST(Terminal, KeysTypedWhileTheProgramWorksAreNotEchoed) {
    TempFolder game;
    copySampleMapSet(game.path);
    copyElementFiles(game.path);
    std::filesystem::create_directory(game.file(".drive-c"));
    TerminalRun run(game.path, offscreen);
    ASSERT_TRUE(run.waitFor(prompt)) << run.output;
    ASSERT_TRUE(run.waitForKeyMode());
    EXPECT_TRUE(run.type("c"));
    // The letter is read: the program goes on to the map set and the editor,
    // and what is typed at the terminal meanwhile is neither echoed nor
    // waits there for a line.
    ASSERT_TRUE(run.waitFor(prompt + "c\r\n")) << run.output;
    EXPECT_TRUE(run.type("xyz"));
    run.waitFor("\x01never", std::chrono::milliseconds(300));
    EXPECT_FALSE(cooked(run.settings()));
    EXPECT_TRUE(run.type("\x03"));
    EXPECT_EQ(run.waitExit(), 128 + SIGINT) << run.output;
    EXPECT_EQ(run.output.find("xyz"), std::string::npos) << run.output;
    EXPECT_TRUE(cooked(run.settings()));
}

TEST(Terminal, CtrlCEndsTheRunWithTheTerminalAsItWas) {
    TerminalFolder folder;
    TerminalRun run(folder.game.path, offscreen);
    ASSERT_TRUE(run.waitFor(prompt)) << run.output;
    ASSERT_TRUE(run.waitForKeyMode());
    EXPECT_TRUE(run.type("\x03"));
    EXPECT_EQ(run.waitExit(), 128 + SIGINT) << run.output;
    EXPECT_TRUE(cooked(run.settings()));
    EXPECT_FALSE(std::filesystem::exists(folder.game.file(".drive-c/virodor.dir")));
}

TEST(Terminal, AFatalErrorPutsTheTerminalBack) {
    TerminalFolder folder;
    // The empty map set ends the run with a short read after the drive prompt.
    TerminalRun run(folder.game.path, offscreen);
    ASSERT_TRUE(run.waitFor(prompt)) << run.output;
    EXPECT_TRUE(run.type("c"));
    EXPECT_EQ(run.waitExit(), 100) << run.output;
    EXPECT_NE(run.output.find("Runtime error 100"), std::string::npos);
    EXPECT_TRUE(cooked(run.settings()));
}

// A standard input that cannot be read (a folder, or one closed) ends the
// drive prompt as one that ran out does, rather than being read for ever.
TEST(Terminal, AnInputThatCannotBeReadEndsTheDrivePrompt) {
    for (const char* input : {"< /", "<&-"}) {
        SCOPED_TRACE(input);
        TerminalFolder folder;
        std::vector<std::string> environment = offscreen;
        environment.push_back("TILVANE_DRIVE_C=" + folder.game.file(".drive-c"));
        const ToolRun run =
            runProgram("/bin/sh", folder.game.path,
                       {"-c", "exec '" + std::string(TILVANE_BINARY) + "' " + input}, environment);
        EXPECT_EQ(run.exitCode, 97) << run.out << run.err;
        EXPECT_NE(run.out.find(prompt + "input ended"), std::string::npos) << run.out;
    }
}

} // namespace
