// What the fuzz targets that go through files share: a scratch folder of
// their own as the current directory (in memory where /dev/shm is there),
// removed when the fuzzer ends, with drive C in it and the console quiet.

#pragma once

#include <string>

// Enters the scratch folder; the first call makes it, later ones do nothing.
void enterScratchFolder();
// Gives `name` in the current directory exactly these bytes.
void writeHostFile(const std::string& name, const std::string& bytes);
