// The fuzz targets' scratch folder.

#include "scratch_folder.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

void enterScratchFolder() {
    static bool entered = false;
    if (entered) return;
    entered = true;
    const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    // Static, because mkdtemp replaces the X's in place and the captureless exit handler reads the
    // finished name. Constructed before std::atexit is called, the string outlives that handler.
    static std::string folder = std::string(shm) + "/tilvane-fuzz-XXXXXX";
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    // The program's console lines would drown the fuzzer's report.
    const int quiet = open("/dev/null", O_WRONLY);
    // Only stdout is redirected; stderr still carries the report.
    if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
    setenv("TILVANE_DRIVE_C", folder.c_str(), 1);
}

// The temporary stream closes within the statement, so callers can read the file back at once.
void writeHostFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
}
