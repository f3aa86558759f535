// The swap folder's owner record at startup, as a user meets it: a folder
// left behind by an editor that is gone is removed with one line and the run
// goes on; everything else that stands where the swap folder goes (a folder
// without a record, one holding other files, one still in use, links, other
// users' entries) is refused as the drive prompt always refused an existing
// folder, and left exactly as it was.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

#include "support/harness.h"
#include "support/map_set_builder.h"

namespace {

namespace fs = std::filesystem;

// The prompt with the scripted key c shown after it. Its closing newline lets the tests join the
// next expected line straight on, so one search also proves that nothing was printed in between.
const std::string letterLine =
    "Enter letter of drive to use for temporary storage of map files: c\n";
const std::string staleLine =
    "Removed c:\\virodor.dir, left behind by an editor that is no longer running.\n";

// The drive is a folder of its own, apart from the game files, so a listing of it shows swap
// entries alone. Link targets go into elsewhere, where damage done through a link would show.
struct Place {
    TempFolder game, drive, elsewhere;
    Place() {
        writeMapSetFiles(game.path, sampleMapSetSpec(3));
        copyElementFiles(game.path);
    }
    std::string folder() const { return drive.file("virodor.dir"); }
    // The record lies beside the swap folder, not in it, so either can exist without the other.
    std::string record() const { return drive.file("virodor.own"); }
    RunResult run() const {
        return runTilvane(game.path, "key c\nkey q\nkey n\n", {},
                          {"TILVANE_DRIVE_C=" + drive.path});
    }
};

// Every entry under a folder, links not followed, with its kind.
std::vector<std::string> tree(const std::string& root) {
    // Gives names and kinds in a form two snapshots can be compared by: a folder reads
    // "virodor.dir/", a link in its place "virodor.dir link". The link test comes first because
    // is_directory() follows links and would report a linked folder as a plain one. Sorting is
    // needed since directory iteration has no fixed order.
    std::vector<std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
        entries.push_back(fs::relative(it->path(), root).string() + (it->is_symlink()     ? " link"
                                                                     : it->is_directory() ? "/"
                                                                                          : ""));
    std::sort(entries.begin(), entries.end());
    return entries;
}

void makeSwapFiles(const std::string& folder, std::initializer_list<int> levels) {
    fs::create_directory(folder);
    for (int level : levels)
        writeFile(folder + "/SWAPFILE.L" + std::to_string(level), "parked blocks");
}

TEST(StaleSwapFolder, ALeftoverOfAnEditorThatIsGoneIsRemovedWithOneLine) {
    Place place;
    makeSwapFiles(place.folder(), {1, 7, 21});
    // An empty record that no process has locked is enough to mark the folder as left behind;
    // AFolderInUseIsRefused differs in holding the lock.
    writeFile(place.record(), "");
    RunResult run = place.run();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(letterLine + staleLine + "\nPurging swap space "), std::string::npos)
        << run.output;
    // The run's own swap folder and record must be gone too, not just the leftover.
    EXPECT_TRUE(folderEntries(place.drive.path).empty());
}

TEST(StaleSwapFolder, ARecordWithoutItsFolderGoesSilently) {
    Place place;
    writeFile(place.record(), "");
    RunResult run = place.run();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The blank line follows the letter directly, so a removal message here would break the match.
    EXPECT_NE(run.output.find(letterLine + "\nPurging swap space "), std::string::npos)
        << run.output;
    EXPECT_TRUE(folderEntries(place.drive.path).empty());
}

struct RefusedCase {
    const char* what;
    void (*make)(const Place&);
    bool needsRoot = false;
};

// Each case spoils a removable leftover in one respect, so the refusal can be put down to that.
const RefusedCase refusedCases[] = {
    {"a folder without a record", [](const Place& p) { makeSwapFiles(p.folder(), {1}); }},
    {"a folder holding another file",
     [](const Place& p) {
         makeSwapFiles(p.folder(), {1});
         writeFile(p.folder() + "/notes.txt", "mine");
         writeFile(p.record(), "");
     }},
    {"a folder holding a folder",
     [](const Place& p) {
         makeSwapFiles(p.folder(), {1});
         // The name fits a swap file, so only a look at the entry's kind can tell it apart.
         fs::create_directory(p.folder() + "/SWAPFILE.L2");
         writeFile(p.record(), "");
     }},
    {"a link in place of the folder",
     [](const Place& p) {
         // The target would pass as a leftover itself; removal that followed the link would empty
         // it.
         makeSwapFiles(p.elsewhere.file("real"), {1, 2});
         fs::create_directory_symlink(p.elsewhere.file("real"), p.folder());
         writeFile(p.record(), "");
     }},
    {"a link in place of the record",
     [](const Place& p) {
         makeSwapFiles(p.folder(), {1});
         writeFile(p.elsewhere.file("someone's file"), "keep");
         fs::create_symlink(p.elsewhere.file("someone's file"), p.record());
     }},
    {"a folder in place of the record",
     [](const Place& p) {
         makeSwapFiles(p.folder(), {1});
         fs::create_directory(p.record());
     }},
    {"a record of another user",
     [](const Place& p) {
         makeSwapFiles(p.folder(), {1});
         writeFile(p.record(), "");
         // Throwing ends the test if the owner could not be changed, rather than running a case
         // that was never set up.
         if (chown(p.record().c_str(), 65534, 65534) != 0) throw std::runtime_error("chown");
     },
     true},
    {"a folder of another user",
     [](const Place& p) {
         makeSwapFiles(p.folder(), {1});
         writeFile(p.record(), "");
         if (chown(p.folder().c_str(), 65534, 65534) != 0) throw std::runtime_error("chown");
     },
     true},
};

TEST(StaleSwapFolder, AnythingElseIsRefusedAndLeftAsItIs) {
    for (const RefusedCase& c : refusedCases) {
        SCOPED_TRACE(c.what);
        // Only root may give files away; other users skip just these cases.
        if (c.needsRoot && geteuid() != 0) continue;
        Place place;
        c.make(place);
        // Taken after the case is set up and before the run, so any difference is the run's doing.
        const std::vector<std::string> drive = tree(place.drive.path),
                                       elsewhere = tree(place.elsewhere.path);
        RunResult run = place.run();
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(letterLine + "\n***  Error creating directory  ***\n"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(tree(place.drive.path), drive);
        EXPECT_EQ(tree(place.elsewhere.path), elsewhere);
    }
}

TEST(StaleSwapFolder, AFolderInUseIsRefused) {
    Place place;
    makeSwapFiles(place.folder(), {1, 2});
    writeFile(place.record(), "");
    // This process stands for the editor that holds it.
    int held = open(place.record().c_str(), O_RDONLY);
    // An flock lock belongs to this open descriptor, so the editor's own open of the record
    // conflicts with it. LOCK_NB makes a lock that is already taken fail at once instead of
    // hanging the test.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const std::vector<std::string> before = tree(place.drive.path);
    RunResult run = place.run();
    // Closing drops the lock, so it has to wait until the run has ended.
    close(held);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("***  Error creating directory  ***"), std::string::npos);
    EXPECT_EQ(tree(place.drive.path), before);
}

} // namespace
