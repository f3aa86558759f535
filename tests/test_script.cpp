// The headless input script: the order in which keys, mouse states, modifiers,
// idles, shots and a closed window reach the program, what a key wait does to
// the buttons, and the ends of a script.

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/script.h"
#include "support/harness.h"

namespace {

TEST(InputScript, KeysWaitUntilReadAndExtendedKeysComeInTwoCodes) {
    useInputScript("key a\nkey Up\nkey Alt+z\nkey F10\ntext #$ x\nkey Esc\nkey Enter\nkey Space\n");
    const uint8_t expected[] = {'a', 0, 72, 0, 44, 0, 68, '#', '$', ' ', 'x', 27, 13, 32};
    for (uint8_t code : expected) {
        EXPECT_TRUE(keyPressed());
        EXPECT_TRUE(keyPressed()); // asking again does not consume it
        EXPECT_EQ(readKey(), code);
    }
    EXPECT_FALSE(keyPressed());
}

TEST(InputScript, CtrlWithALetterIsItsControlCode) {
    useInputScript("key Ctrl+Z\nkey Ctrl+y\nkey Ctrl+S\nkey Ctrl+A\n");
    for (uint8_t code : {26, 25, 19, 1}) {
        EXPECT_TRUE(keyPressed());
        EXPECT_EQ(readKey(), code);
    }
}

TEST(InputScript, FunctionKeysAndTabWithAModifierHaveExtendedCodesOfTheirOwn) {
    useInputScript("key Shift+F1\nkey Shift+F9\nkey Ctrl+F1\nkey Ctrl+F10\nkey Alt+F1\n"
                   "key Alt+F10\nkey Shift+Tab\nkey Ctrl+F\nkey Alt+F\n");
    const uint8_t expected[] = {0, 84, 0, 92, 0, 94, 0, 103, 0, 104, 0, 113, 0, 15, 6, 0, 33};
    for (uint8_t code : expected) {
        EXPECT_TRUE(keyPressed());
        EXPECT_EQ(readKey(), code);
    }
}

TEST(InputScript, MouseLinesMoveOnAfterOnePollAndIdleHolds) {
    useInputScript("mouse 10 20 1\nidle 2\nmouse 30 40\nkey q\n");
    MouseState s = mouseStatus();
    EXPECT_EQ(s.buttons, 1);
    EXPECT_EQ(s.x, 10);
    EXPECT_EQ(s.y, 20);
    EXPECT_FALSE(keyPressed());
    mouseStatus();
    mouseStatus(); // the two idle polls
    EXPECT_FALSE(keyPressed());
    s = mouseStatus();
    EXPECT_EQ(s.buttons, 0);
    EXPECT_EQ(s.x, 30);
    EXPECT_TRUE(keyPressed());
    // While a key waits the mouse state holds.
    s = mouseStatus();
    EXPECT_EQ(s.x, 30);
    EXPECT_EQ(readKey(), 'q');
}

TEST(InputScript, WaitingForAKeyLetsMouseAndModsLinesTakeEffect) {
    useInputScript("mouse 5 6 2\nmods lshift+ctrl\nidle 9\nkey z\nmods none\n");
    EXPECT_EQ(readKey(), 'z');
    EXPECT_EQ(shiftState(), 0); // the mods after the key took effect as soon as it was read
    useInputScript("mouse 5 6 2\nmods lshift+ctrl\nkey z\nidle 5\n");
    EXPECT_EQ(readKey(), 'z');
    EXPECT_EQ(shiftState(), leftShiftBit | ctrlBit);
    MouseState s = scriptMouseStatus();
    EXPECT_EQ(s.buttons, 2);
    EXPECT_EQ(s.x, 5);
}

// A read that has to wait for its key forgets the buttons: the button held
// when the wait ends counts as up until a poll sees it released. A read with
// its key already there leaves them alone.
TEST(InputScript, AKeyWaitForgetsTheButtons) {
    useInputScript("mouse 1 1 1\nkey a\nmouse 2 2 1\nmouse 2 2 0\nmouse 3 3 1\nkey b\n"
                   "mouse 4 4 1\nmouse 4 4 0\nmouse 5 5 2\n");
    EXPECT_EQ(mouseStatus().buttons, 1);
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(mouseStatus().buttons, 1); // no wait: the button still counts
    EXPECT_EQ(readKey(), 'b');           // waits through three mouse lines
    MouseState s = mouseStatus();
    EXPECT_EQ(s.buttons, 0); // held since the wait, so up
    EXPECT_EQ(s.x, 4);
    EXPECT_EQ(mouseStatus().buttons, 0);
    EXPECT_EQ(mouseStatus().buttons, 2); // a new press counts
}

// A closed window, once the graphics are on: every key read gives Esc until
// the close is taken, and it is taken once; keys after it come next.
TEST(InputScript, AClosedWindowEndsKeyWaitsUntilTaken) {
    useInputScript("key a\nclose\nkey b\n");
    initGraphics();
    EXPECT_FALSE(takeWindowClose());
    EXPECT_EQ(readKey(), 'a');
    EXPECT_TRUE(keyPressed());
    EXPECT_EQ(readKey(), 27);
    EXPECT_EQ(readKey(), 27);
    EXPECT_TRUE(takeWindowClose());
    EXPECT_FALSE(takeWindowClose());
    EXPECT_EQ(readKey(), 'b');
    EXPECT_FALSE(keyPressed());
    closeGraphics();
}

TEST(InputScript, ModsTakeEffectAtOnce) {
    useInputScript("mods rshift+alt\nmouse 1 1\n");
    EXPECT_EQ(shiftState(), rightShiftBit | altBit);
}

// A wheel line gives its keys where the mouse is when the script reaches it,
// and nothing where the wheel gives no key.
TEST(InputScript, WheelGivesTheKeysOfThePlaceItTurnsOn) {
    setWheelKeys(464, 2, 637, 350, 73, 81);
    useInputScript("mouse 464 350\nwheel -2\nwheel 1\nmouse 463 100\nwheel 5\nmouse 637 2\n"
                   "wheel 1\nkey a\n");
    mouseStatus();
    for (uint8_t scan : {81, 81, 73}) {
        EXPECT_EQ(readKey(), 0);
        EXPECT_EQ(readKey(), scan);
    }
    EXPECT_EQ(mouseStatus().x, 463);
    EXPECT_EQ(mouseStatus().x, 637);
    EXPECT_EQ(readKey(), 0);
    EXPECT_EQ(readKey(), 73);
    EXPECT_EQ(readKey(), 'a');
    setWheelKeys(0, 0, -1, -1, 0, 0);
}

TEST(InputScript, ShotIsTakenAtTheNextMousePoll) {
    TempFolder folder;
    const std::string shot = folder.file("shot.png");
    useInputScript(("key a\nshot " + shot + "\nmouse 1 1\n").c_str());
    putPixel(3, 4, 12);
    EXPECT_EQ(readKey(), 'a');
    putPixel(5, 6, 9); // drawn by the key, before the poll
    EXPECT_FALSE(fileExists(shot));
    mouseStatus();
    auto pixels = readScreenPng(shot);
    ASSERT_EQ(pixels.size(), 640u * 480u);
    EXPECT_EQ(pixels[4 * 640 + 3], 12);
    EXPECT_EQ(pixels[6 * 640 + 5], 9);
}

TEST(InputScript, EndsTheRunWhenUsedUp) {
    EXPECT_EXIT(
        {
            useInputScript("key a\n");
            readKey();
            readKey();
        },
        ::testing::ExitedWithCode(scriptEndedExitCode), "");
    EXPECT_EXIT(
        {
            useInputScript("mouse 1 1\n");
            for (;;) mouseStatus();
        },
        ::testing::ExitedWithCode(scriptEndedExitCode), "");
}

struct BadScript {
    const char* script;
    const char* message;
};
const BadScript badScripts[] = {
    {"# fine\n\nkey a\njump 3\n", "Input script line 4: unknown event: jump 3"},
    {"key Shift\n", "Input script line 1: unknown key: key Shift"},
    {"key Alt+1\n", "Input script line 1: unknown key: key Alt+1"},
    {"key Ctrl+1\n", "Input script line 1: unknown key: key Ctrl+1"},
    {"key Shift+F11\n", "Input script line 1: unknown key: key Shift+F11"},
    {"key Ctrl+Tab\n", "Input script line 1: unknown key: key Ctrl+Tab"},
    {"key Alt+\xe9\n", "Input script line 1: unknown key: key Alt+\xe9"},
    {"mouse 700 1\n", "Input script line 1: expected mouse X Y [BUTTONS]: mouse 700 1"},
    {"mods meta\n", "Input script line 1: expected mods none or lshift+rshift+ctrl+alt: mods meta"},
    {"idle x\n", "Input script line 1: expected idle N: idle x"},
    {"key a\nshot\n", "Input script line 2: expected shot FILE: shot"},
    {"close now\n", "Input script line 1: expected close alone: close now"},
    {"wheel 0\n", "Input script line 1: expected wheel N (-100 to 100, not 0): wheel 0"},
    {"wheel 101\n", "Input script line 1: expected wheel N (-100 to 100, not 0): wheel 101"},
    {"wheel up\n", "Input script line 1: expected wheel N (-100 to 100, not 0): wheel up"},
};

// In the program's own process the reader reports the line and leaves no
// script active; a good script afterwards runs from its start.
TEST(InputScript, ReaderReportsTheBadLine) {
    for (const BadScript& c : badScripts) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(useInputScript(c.script), c.message);
        EXPECT_FALSE(scriptActive());
    }
    EXPECT_EQ(useInputScript("key b\n"), "");
    EXPECT_TRUE(scriptActive());
    EXPECT_EQ(readKey(), 'b');
}

TEST(InputScript, BadLinesAreNamed) {
    for (const BadScript& c : badScripts) {
        TempFolder folder;
        writeFile(folder.file("script.txt"), c.script);
        RunResult run = runTilvane(folder.path, c.script);
        EXPECT_EQ(run.exitCode, scriptErrorExitCode) << c.script;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST(InputScript, UnreadableScriptIsAnError) {
    TempFolder folder;
    RunResult run = runTilvane(folder.path, "", {}, {"TILVANE_INPUT=" + folder.file("none.txt")});
    EXPECT_EQ(run.exitCode, scriptErrorExitCode);
    EXPECT_NE(run.output.find("none.txt: cannot be read"), std::string::npos);
}

} // namespace
