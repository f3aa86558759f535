// The window's mouse state as the editor polls it: every press and release
// is seen where it happened, however late the poll comes, and motion in
// between folds into the latest position.

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/input_state.h"

namespace {

void expectState(MouseState s, uint16_t buttons, int x, int y) {
    EXPECT_EQ(s.buttons, buttons);
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, y);
}

TEST(WindowMouse, AClickShorterThanAPollIsSeenWhereItWasMade) {
    setMousePosition(10, 20);
    pressMouseButtons(1);
    setMousePosition(30, 40);
    releaseMouseButtons(1);
    setMousePosition(50, 60);
    expectState(mouseStatus(), 1, 10, 20);
    expectState(mouseStatus(), 0, 30, 40);
    expectState(mouseStatus(), 0, 50, 60);
    expectState(mouseStatus(), 0, 50, 60);
}

TEST(WindowMouse, ADragStartsWhereTheButtonWentDown) {
    setMousePosition(100, 100);
    pressMouseButtons(2);
    setMousePosition(150, 120);
    setMousePosition(200, 140);
    expectState(mouseStatus(), 2, 100, 100);
    expectState(mouseStatus(), 2, 200, 140); // motion folded into the latest place
    releaseMouseButtons(2);
    expectState(mouseStatus(), 0, 200, 140);
}

TEST(WindowMouse, ButtonsCombineAndPositionsStayOnTheScreen) {
    setMousePosition(-5, 900);
    pressMouseButtons(1);
    pressMouseButtons(2);
    expectState(mouseStatus(), 1, 0, 479);
    expectState(mouseStatus(), 3, 0, 479);
    releaseMouseButtons(1);
    releaseMouseButtons(2);
    expectState(mouseStatus(), 2, 0, 479);
    expectState(mouseStatus(), 0, 0, 479);
}

TEST(WindowMouse, AFullQueueKeepsTheLatestChange) {
    setMousePosition(1, 1);
    for (int i = 0; i < 20; ++i) {
        pressMouseButtons(1);
        releaseMouseButtons(1);
    }
    pressMouseButtons(4);
    int polls = 0;
    MouseState s;
    do s = mouseStatus();
    while (++polls < 100 && s.buttons != 4);
    EXPECT_EQ(s.buttons, 4); // the last press is not lost behind the others
    EXPECT_LE(polls, 16);
    releaseMouseButtons(4);
    while (mouseStatus().buttons != 0) {}
}

} // namespace
