// The recovery file's bytes: what the writer makes reads back the same, and
// every file that is cut short, changed or out of bounds is refused, however
// its checksum was made to match.

#include <gtest/gtest.h>

#include <functional>

#include "gamedata/checksum.h"
#include "gamedata/recovery_file.h"

namespace {

// Contents chosen for their edges: a name that fills 16 bytes, an empty name, an empty plane, and
// a level equal to the level count. The offsets and values in
// RefusesFieldsOutOfBoundsWhateverTheirChecksum depend on them, so a change here may need one
// there.
RecoveryContents sample() {
    RecoveryContents c;
    c.sequence = 77;
    c.writtenAt = 1798971120;
    c.levelCount = 21;
    c.currentLevel = 5;
    c.sumsKnown = true;
    c.headSum = {86, 0x12345678};
    c.mapSum = {40000, 0x9ABCDEF0};
    RecoveredLevel a;
    a.level = 3;
    // The explicit length keeps the final zero byte as the 16th character; without it the string
    // would stop at 15.
    a.name = std::string("Sixteen chars!!\0", 16);
    a.planes[0] = {1, 2, 3};
    a.planes[1] = {};
    RecoveredLevel b;
    b.level = 21;
    b.name = "";
    // 65535 bytes is the longest block whose length fits in 16 bits.
    b.planes[0] = std::vector<uint8_t>(0xFFFF, 0xAB);
    b.planes[1] = {9};
    // Levels have to be in rising order, here 3 and then 21.
    c.levels = {a, b};
    return c;
}

// Decodes with a limit of 60 levels, which is why a count of 61 is refused below. The contents are
// copied to out even when decoding fails, so they mean something only after true.
bool decodes(const std::vector<uint8_t>& bytes, RecoveryContents* out = nullptr) {
    RecoveryContents contents;
    const bool ok = decodeRecovery(bytes.data(), bytes.size(), 60, contents);
    if (out) *out = contents;
    return ok;
}

// Puts a right length and checksum on changed bytes, so that only the field
// itself can refuse them.
std::vector<uint8_t> resealed(std::vector<uint8_t> bytes) {
    // Drops the old checksum. The bytes must still reach past the length field at 10 to 13, so
    // this is only for whole files with small changes.
    bytes.resize(bytes.size() - 4);
    // The length counts the whole file, the four checksum bytes included, and is stored low byte
    // first. It has to be written before the sum is taken, because the sum covers it.
    const uint32_t length = static_cast<uint32_t>(bytes.size() + 4);
    for (int i = 0; i < 4; ++i) bytes[10 + i] = static_cast<uint8_t>(length >> (8 * i));
    const uint32_t sum = crc32(bytes.data(), bytes.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    return bytes;
}

TEST(RecoveryFormat, ReadsBackWhatWasWritten) {
    const RecoveryContents written = sample();
    RecoveryContents read;
    ASSERT_TRUE(decodes(encodeRecovery(written), &read));
    EXPECT_EQ(read.sequence, 77u);
    EXPECT_EQ(read.writtenAt, written.writtenAt);
    EXPECT_EQ(read.currentLevel, 5);
    EXPECT_TRUE(read.sumsKnown);
    EXPECT_TRUE(read.headSum == written.headSum);
    EXPECT_TRUE(read.mapSum == written.mapSum);
    // An assertion that stops the test, since the loop below indexes both levels.
    ASSERT_EQ(read.levels.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.levels[i].level, written.levels[i].level);
        EXPECT_EQ(read.levels[i].name, written.levels[i].name);
        EXPECT_EQ(read.levels[i].planes[0], written.levels[i].planes[0]);
        EXPECT_EQ(read.levels[i].planes[1], written.levels[i].planes[1]);
    }
    // Encoding again also covers what is not compared by name above, such as the level count.
    EXPECT_EQ(encodeRecovery(read), encodeRecovery(written));
}

TEST(RecoveryFormat, RefusesEveryCutAndEveryChangedByte) {
    const std::vector<uint8_t> good = encodeRecovery(sample());
    // The step is 1 below 64, 2 from 64 and 3 from 128, so every cut in the head is tried while a
    // file of over 65000 bytes needs only some hundreds of rounds.
    for (size_t n = 0; n < good.size(); n += 1 + n / 64) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(decodes(cut)) << "cut to " << n;
    }
    for (size_t at = 0; at < good.size(); at += 1 + at / 64) {
        std::vector<uint8_t> changed = good;
        // Flips a single bit and leaves the checksum as it was.
        changed[at] ^= 0x01;
        EXPECT_FALSE(decodes(changed)) << "byte " << at;
    }
}

TEST(RecoveryFormat, RefusesFieldsOutOfBoundsWhateverTheirChecksum) {
    // Byte offsets of the head's fields; the first level entry starts at 50.
    const struct {
        const char* title;
        // Edits the bytes in place and may also make them longer, as the last case does. There the
        // extra byte goes in before the old checksum, so resealed() cuts off the checksum and
        // keeps the byte.
        std::function<void(std::vector<uint8_t>&)> change;
    } cases[] = {
        {"the magic", [](auto& b) { b[0] = 'X'; }},
        {"another version", [](auto& b) { b[8] = 2; }},
        {"no levels in the set", [](auto& b) { b[26] = 0; }},
        {"more levels than the set may have", [](auto& b) { b[26] = 61; }},
        {"a current level of 0", [](auto& b) { b[28] = 0; }},
        {"a current level past the set", [](auto& b) { b[28] = 22; }},
        {"checksums neither known nor unknown", [](auto& b) { b[46] = 2; }},
        {"no level entry", [](auto& b) { b[48] = 0; }},
        {"more entries than there are", [](auto& b) { b[48] = 3; }},
        {"more entries than levels", [](auto& b) { b[48] = 22; }},
        {"level 0", [](auto& b) { b[50] = 0; }},
        {"a level past the set", [](auto& b) { b[50] = 22; }},
        {"a name of 17 bytes", [](auto& b) { b[52] = 17; }},
        {"a block longer than the file", [](auto& b) { b[69] = 0xFF; }},
        {"the levels out of order", [](auto& b) { b[50] = 21; }},
        {"a byte between the last block and the checksum",
         [](auto& b) { b.insert(b.end() - 4, 0); }},
    };
    const std::vector<uint8_t> good = encodeRecovery(sample());
    // Shows that resealing alone does no harm, so a refusal in the loop comes from the changed
    // field. Setting the first level to 21, for instance, is within the set but no longer comes
    // before the second entry's 21.
    ASSERT_TRUE(decodes(resealed(good)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        EXPECT_FALSE(decodes(resealed(bytes)));
    }
    // A length field that is not the file's, checksum made to match.
    std::vector<uint8_t> wrongLength = good;
    // Resealing would put the right length back, so the checksum is made by hand here.
    wrongLength[10] ^= 1;
    wrongLength.resize(wrongLength.size() - 4);
    const uint32_t sum = crc32(wrongLength.data(), wrongLength.size());
    for (int i = 0; i < 4; ++i) wrongLength.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    EXPECT_FALSE(decodes(wrongLength));
}

TEST(RecoveryFormat, NamesTheFourFilesInAnyCase) {
    for (const char* name :
         {"TILVANE.REC", "tilvane.rec", "Tilvane.Old", "TILVANE.BAD", "tilvane.$$r"})
        EXPECT_TRUE(isRecoveryFileName(name)) << name;
    // A name cut short, one with something added, and an empty one: the whole name has to match.
    for (const char* name : {"TILVANE.RE", "TILVANE.REC.bak", "COMMIT.$$$", ""})
        EXPECT_FALSE(isRecoveryFileName(name)) << name;
}

} // namespace
