// Test harness: temporary game folders, runs of the real tilvane program with
// a headless input script, and the screenshots it writes.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
struct TempFolder {
    std::string path;
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
std::vector<std::string> folderEntries(const std::string& path);
// In a child process: runs `binary` with `arguments`; exit code 127 when it
// cannot be run.
[[noreturn]] void execProgram(const std::string& binary, const std::vector<std::string>& arguments);
// The exit code of a child from its wait status, 128 + the signal when killed.
int exitCodeOf(int status);
// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// Copies the shipped "mapdata.sod" and "objdata.sod" into a folder.
void copyElementFiles(const std::string& folder);
// Copies the sample map set (made by make_sample in the build folder's
// "sample", never the user's demo folder) into a folder.
void copySampleMapSet(const std::string& folder);

struct RunResult {
    int exitCode = -1;
    std::string output;          // standard output and standard error
    std::vector<uint8_t> screen; // 640x480 palette indices of the final screenshot, if any
    uint8_t pixel(int x, int y) const { return screen.at(static_cast<size_t>(y) * 640 + x); }
};

// How long one run of the program may take before it counts as hung: far
// beyond any run of the tests on a loaded machine.
constexpr unsigned runTimeLimitSeconds = 60;

// Runs tilvane in `folder` with the script text as TILVANE_INPUT; the swap
// drive C is the folder `folder`/.drive-c, emptied first, unless the
// environment list sets TILVANE_DRIVE_C. `environment` holds NAME=VALUE
// entries added for the run; `arguments` follow the program's name. A run
// that outlasts runTimeLimitSeconds is ended by SIGALRM: exit code 142.
RunResult runTilvane(const std::string& folder, const std::string& script,
                     const std::vector<std::string>& arguments = {},
                     const std::vector<std::string>& environment = {});

struct PngPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // palette indices, row by row
    uint8_t at(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
};
// An 8-bit paletted PNG; throws when it is none.
PngPicture readPngPicture(const std::string& path);
// The palette indices of a PNG written by the program (640x480, paletted).
std::vector<uint8_t> readScreenPng(const std::string& path);
