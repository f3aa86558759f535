// Test harness: temporary folders and runs of the real program.

#include "support/harness.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <png.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// mkdtemp writes the chosen name over the X characters in place, so it needs a writable,
// zero-ended buffer and not the constant string. The path is set only after the folder exists;
// when mkdtemp fails, the constructor throws and the destructor does not run.
TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tilvane-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    path = buffer.data();
}

TempFolder::~TempFolder() {
    // Calls given this variable report failure in it instead of throwing, as an exception leaving
    // a destructor would end the program.
    std::error_code ignored;
    // Read-only leftovers of a test must not stop the clean-up.
    for (auto& entry : fs::recursive_directory_iterator(path, ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Binary mode keeps every byte as stored. An empty file gives an empty string; only a file that
// cannot be opened throws.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool fileExists(const std::string& path) {
    return fs::exists(path);
}

// Directory iteration has no fixed order, so the names are sorted to let callers compare the list
// directly. Subfolders and hidden entries are listed too.
std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The pointers in argv refer to the caller's strings, which must live until execv, and the list
// must end with a null pointer. execv does not search PATH. It returns only on failure; _exit then
// leaves without flushing stdio buffers or running exit handlers inherited from the parent.
void execProgram(const std::string& binary, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
}

// A child that exits with 3 gives 3; one killed by SIGALRM, signal 14, gives 128 + 14 = 142.
int exitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A final line end adds no empty line: "a\n\nb\n" gives "a", "" and "b", and an empty text gives
// no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

void copyElementFiles(const std::string& folder) {
    for (const char* name : {"mapdata.sod", "objdata.sod"})
        fs::copy_file(std::string(TILVANE_SOURCE_DIR) + "/data/" + name, folder + "/" + name,
                      fs::copy_options::overwrite_existing);
}

void copySampleMapSet(const std::string& folder) {
    for (const char* name : {"maphead.sod", "gamemaps.sod"})
        fs::copy_file(std::string(TILVANE_BUILD_DIR) + "/sample/" + name, folder + "/" + name,
                      fs::copy_options::overwrite_existing);
}

// The parent prepares the files, the child sets up its environment and streams and becomes the
// program, and the parent waits and collects the results. The script, screenshot and output live
// in a folder of their own, outside the game folder, and are read back before it is removed on
// return.
RunResult runTilvane(const std::string& folder, const std::string& script,
                     const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment) {
    TempFolder work;
    const std::string scriptPath = work.file("input.txt");
    const std::string shotPath = work.file("final.png");
    const std::string outputPath = work.file("output.txt");
    writeFile(scriptPath, script);
    // Each run starts with an empty drive C, so one run's leftovers (a run
    // whose script ended while editing) do not refuse the next one.
    const std::string driveC = folder + "/.drive-c";
    // Whatever a test put into .drive-c beforehand is lost here, even when the environment list
    // points TILVANE_DRIVE_C elsewhere.
    fs::remove_all(driveC);
    fs::create_directories(driveC);

    pid_t child = fork();
    if (child == 0) {
        // A run that hangs (waiting on a named pipe, say) is ended by the
        // alarm, which outlives the exec, and fails its test with the signal.
        alarm(runTimeLimitSeconds);
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("TILVANE_INPUT", scriptPath.c_str(), 1);
        setenv("TILVANE_SCREENSHOT", shotPath.c_str(), 1);
        setenv("TILVANE_DRIVE_C", driveC.c_str(), 1);
        // A drive D set in the shell that runs the tests must not reach the program; a test that
        // wants one passes it in the list.
        unsetenv("TILVANE_DRIVE_D");
        // Added last, so an entry replaces a value set above. putenv keeps the pointer it is
        // given, hence the copy, which is left for exec to discard.
        for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
        FILE* out = std::freopen(outputPath.c_str(), "w", stdout);
        // Standard error shares the open file of standard output, and so its write position: the
        // two mix in order instead of overwriting each other.
        if (!out || dup2(fileno(stdout), 2) < 0) _exit(126);
        int devNull = open("/dev/null", 0);
        dup2(devNull, 0);
        execProgram(TILVANE_BINARY, arguments);
    }
    int status = 0;
    // The output and screenshot are read only after the child has ended, when both are complete.
    waitpid(child, &status, 0);
    RunResult result;
    result.exitCode = exitCodeOf(status);
    result.output = readFile(outputPath);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        result.output +=
            "\n[the run hung: stopped after " + std::to_string(runTimeLimitSeconds) + " seconds]\n";
    // Without a screenshot the screen stays empty, and RunResult::pixel then throws through at().
    if (fileExists(shotPath)) result.screen = readScreenPng(shotPath);
    return result;
}

PngPicture readPngPicture(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) throw std::runtime_error("cannot open " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler of its own given above, libpng reports a fatal error by jumping back
    // here with a nonzero value, so this point must be set before the first read.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(in);
        throw std::runtime_error("bad PNG " + path);
    }
    png_init_io(png, in);
    png_read_info(png, info);
    PngPicture picture;
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    const bool paletted = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                          png_get_bit_depth(png, info) == 8;
    if (paletted) {
        // At 8 bits a palette index takes one byte, so row y starts at y * width: in a picture 640
        // wide, row 2 starts at byte 1280.
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y)
            png_read_row(png, picture.pixels.data() + static_cast<size_t>(y) * picture.width,
                         nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    // Thrown only after the reader and the file are released, since both are plain C handles that
    // no destructor frees.
    if (!paletted) throw std::runtime_error("not an 8-bit paletted PNG: " + path);
    return picture;
}

// The size is dropped and not checked here; RunResult::pixel assumes rows of 640.
std::vector<uint8_t> readScreenPng(const std::string& path) {
    return readPngPicture(path).pixels;
}
