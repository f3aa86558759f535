// End-to-end runs checked through a floor file.

#include "support/floor_run.h"

#include "support/map_set_builder.h"

// Carries the planes `map` and `objects` into a level on disk and, after a run of the editor, back
// out of the floor file it wrote. A test fills the planes, calls writeLevel, then run, and checks
// the same planes, which by then hold the result.
void FloorRunTest::writeLevel() {
    MapSetSpec spec = sampleMapSetSpec(5);
    spec.levels[0].width = spec.levels[0].height = 64;
    spec.levels[0].blocks[0] = plainBlock(map);
    spec.levels[0].blocks[1] = plainBlock(objects);
    writeMapSetFiles(folder.path, spec);
    copyElementFiles(folder.path);
}

RunResult FloorRunTest::run(const std::string& input) {
    RunResult result = runTilvane(folder.path, "key c\nmouse 620 470\n" + input +
                                                   "mouse 620 470\nkey w\ntext OUT.FLR\n"
                                                   "key Enter\nkey x\nidle 3\n");
    std::string bytes = readFile(folder.file("OUT.FLR"));
    EXPECT_EQ(bytes.size(), 16384u);
    // Too short a file leaves the planes as they were.
    if (bytes.size() < 16384) return result;
    auto word = [&](size_t i) {
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) |
                                     static_cast<uint8_t>(bytes[i + 1]) << 8);
    };
    for (int x = 0; x < planeSize; ++x)
        for (int y = 0; y < planeSize; ++y) {
            // Words lie column by column, 64 of two bytes each: cell (2, 3) is at 262, its object
            // 8192 further on, at 8454.
            size_t at = 128 * x + 2 * y;
            map.cells[x][y] = word(at);
            objects.cells[x][y] = word(8192 + at);
        }
    return result;
}
