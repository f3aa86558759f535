// End-to-end runs of the editor on a level of the test's own, checked in a
// floor file the run writes at its end.

#pragma once

#include <gtest/gtest.h>

#include <string>

#include "levelstore/level_store.h"
#include "support/harness.h"

class FloorRunTest : public ::testing::Test {
  protected:
    TempFolder folder;
    Plane map{}, objects{};

    // A sample map set whose level 1 (64x64) holds `map` and `objects`, and
    // the element files, in the folder.
    void writeLevel();
    // Runs the input after C (with the pointer off the map), then writes the
    // level to a floor file; `map` and `objects` become the planes read back
    // from it.
    RunResult run(const std::string& input);
};
