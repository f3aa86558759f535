// The file layer's opening of files from outside: only regular files are
// used, however they are reached, a named pipe or a device is refused without
// waiting on it, a file without write permission is read-only whoever runs
// the program, creating never follows a link to nowhere, and two paths are
// told to be one file by device and inode.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"
#include "support/harness.h"

namespace {

// Each test in a folder of its own as the current directory. A call that
// waits on a pipe would hang for ever: the alarm ends the test program then,
// so the hang fails instead of holding up the run.
class FileLayerTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::string oldDirectory;

    void SetUp() override {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        oldDirectory = buffer;
        ASSERT_EQ(chdir(folder.path.c_str()), 0);
        alarm(60);
        writeFile(folder.file("plain.flr"), "plain");
        writeFile(folder.file("readonly.flr"), "kept");
        chmod(folder.file("readonly.flr").c_str(), 0444);
        ASSERT_EQ(mkfifo(folder.file("pipe.flr").c_str(), 0644), 0);
        ASSERT_EQ(mkdir(folder.file("folder.flr").c_str(), 0755), 0);
        ASSERT_EQ(symlink("plain.flr", folder.file("toplain.flr").c_str()), 0);
        ASSERT_EQ(symlink("pipe.flr", folder.file("topipe.flr").c_str()), 0);
        ASSERT_EQ(symlink("/dev/null", folder.file("tonull.flr").c_str()), 0);
        ASSERT_EQ(symlink("nowhere.flr", folder.file("dangling.flr").c_str()), 0);
        ASSERT_EQ(link(folder.file("plain.flr").c_str(), folder.file("hard.flr").c_str()), 0);
    }
    void TearDown() override {
        alarm(0);
        ASSERT_EQ(chdir(oldDirectory.c_str()), 0);
    }

    // The outcome of an open as the DOS code, 0 for a success (the file then
    // closed again).
    static int openCode(const char* name, bool forWriting) {
        FileHandle file;
        bool opened = tryOpenFile(std::string(".\\") + name, forWriting, file);
        EXPECT_EQ(opened, lastFileError() == 0) << name;
        if (opened) closeFile(file);
        return lastFileError();
    }
    static int createCode(const char* name) {
        FileHandle file;
        bool created = tryCreateFile(std::string(".\\") + name, file);
        EXPECT_EQ(created, lastFileError() == 0) << name;
        if (created) closeFile(file);
        return lastFileError();
    }
};

TEST_F(FileLayerTest, OnlyRegularFilesOpen) {
    struct {
        const char* name;
        int forReading, forWriting;
    } cases[] = {
        {"plain.flr", 0, 0},    {"PLAIN.FLR", 0, 0},    {"toplain.flr", 0, 0}, {"hard.flr", 0, 0},
        {"readonly.flr", 0, 5}, {"pipe.flr", 5, 5},     {"topipe.flr", 5, 5},  {"tonull.flr", 5, 5},
        {"folder.flr", 5, 5},   {"dangling.flr", 2, 2}, {"missing.flr", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openCode(c.name, false), c.forReading);
        EXPECT_EQ(openCode(c.name, true), c.forWriting);
    }
}

TEST_F(FileLayerTest, OpenedFileReadsWholeThroughALink) {
    FileHandle file;
    ASSERT_TRUE(tryOpenFile(".\\toplain.flr", false, file));
    char bytes[16];
    EXPECT_EQ(readUpTo(file, bytes, sizeof bytes), 5u);
    EXPECT_EQ(std::string(bytes, 5), "plain");
    closeFile(file);
}

// What a refused create leaves: the entry as it was and no new one.
TEST_F(FileLayerTest, CreateRefusesAnythingButARegularWritableFileOrANewName) {
    struct {
        const char* name;
        int code;
    } cases[] = {
        {"readonly.flr", 5}, {"pipe.flr", 5},   {"topipe.flr", 5},
        {"tonull.flr", 5},   {"folder.flr", 5}, {"dangling.flr", 5},
    };
    const std::vector<std::string> before = folderEntries(folder.path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(createCode(c.name), c.code);
    }
    EXPECT_EQ(folderEntries(folder.path), before);
    EXPECT_EQ(readFile(folder.file("readonly.flr")), "kept");
}

TEST_F(FileLayerTest, CreateEmptiesARegularFileOrMakesANewOne) {
    for (const char* name : {"plain.flr", "new.flr"}) {
        SCOPED_TRACE(name);
        FileHandle file;
        ASSERT_TRUE(tryCreateFile(std::string(".\\") + name, file));
        writeBytes(file, "ab", 2);
        closeFile(file);
        EXPECT_EQ(readFile(folder.file(name)), "ab");
    }
    // A link to a regular file is written through, the link kept; so is a
    // second hard link, which is the same file.
    for (const char* name : {"toplain.flr", "hard.flr"}) {
        SCOPED_TRACE(name);
        FileHandle file;
        ASSERT_TRUE(tryCreateFile(std::string(".\\") + name, file));
        writeBytes(file, name, 3);
        closeFile(file);
        EXPECT_EQ(readFile(folder.file("plain.flr")), std::string(name, 3));
    }
    struct stat st;
    ASSERT_EQ(lstat(folder.file("toplain.flr").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(FileLayerTest, SameFileByDeviceAndInode) {
    writeFile(folder.file("copy.flr"), "plain");
    struct {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"plain.flr", "plain.flr", true},      {"plain.flr", "PLAIN.FLR", true},
        {"toplain.flr", "plain.flr", true},    {"hard.flr", "plain.flr", true},
        {"hard.flr", "toplain.flr", true},     {"copy.flr", "plain.flr", false},
        {"missing.flr", "missing.flr", false}, {"dangling.flr", "plain.flr", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(isSameFile(std::string(".\\") + c.a, std::string(".\\") + c.b), c.same);
    }
}

} // namespace
