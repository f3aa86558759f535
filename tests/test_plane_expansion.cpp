// expandPlane held to two references: on well-formed blocks shaped like the
// game's own (rooms, patterns and mazes, coded with near, far and overlapping
// copies) to the loader-style decoder and to the plane itself; on every
// block, malformed or not (random codes, random bytes, game-like blocks
// mutated, cut and lengthened), to the expansion as it stood before its
// copies became block moves, plane for plane and RLEW layer for layer; and
// compressPlane to the blocks it wrote before, byte for byte. Each build of
// the codecs the host can run is held to them.
// TILVANE_EXPANSION_ROUNDS sets how many blocks of each kind are tried (a
// long run: 200000).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/plane_codec_builds.h"
#include "gamedata/plane_codecs.h"
#include "platform/process.h"
#include "support/block_encoder.h"
#include "support/codec_reference_today.h"
#include "support/game_planes.h"
#include "support/map_set_builder.h"
#include "support/random.h"
#include "support/reference_decoder.h"

namespace {

int rounds(int fast) {
    const char* told = std::getenv("TILVANE_EXPANSION_ROUNDS");
    return told ? std::atoi(told) : fast;
}

std::vector<const PlaneCodecBuild*> codecBuilds() {
    std::vector<const PlaneCodecBuild*> builds{&narrowPlaneCodecs()};
    if (widePlaneCodecs()) builds.push_back(widePlaneCodecs());
    return builds;
}

bool samePlane(const Plane& a, const Plane& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Which of the expansions of `bytes` differ from the one of before; empty
// when none does.
std::string differences(const std::string& bytes, uint16_t runTag = gameRunTag) {
    PlaneBlock block = blockOf(bytes);
    Plane before;
    std::memset(&before, 0xAA, sizeof before);
    codecToday::expandPlane(block, before, runTag);
    PlaneBlock layerBefore = codecToday::carmackExpand(block);
    std::string found;
    for (const PlaneCodecBuild* codecs : codecBuilds()) {
        Plane now;
        std::memset(&now, 0x55, sizeof now);
        codecs->expandPlane(block, now, runTag);
        if (!samePlane(now, before)) found += std::string(" plane (") + codecs->name + ")";
        PlaneBlock layer = codecs->carmackExpand(block);
        if (blockBytes(layer) != blockBytes(layerBefore))
            found += std::string(" RLEW layer (") + codecs->name + ")";
        releaseBlock(layer.data);
    }
    if (blockBytes(block) != bytes) found += " block changed";
    releaseBlock(layerBefore.data);
    releaseBlock(block.data);
    return found;
}

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
        text += ' ';
    }
    return text;
}

#define EXPECT_AS_BEFORE(bytes)                                                                    \
    do {                                                                                           \
        const std::string& b_ = (bytes);                                                           \
        const std::string d_ = differences(b_);                                                    \
        if (!d_.empty()) {                                                                         \
            ADD_FAILURE() << "differs in" << d_ << " for " << hexOf(b_);                           \
            return;                                                                                \
        }                                                                                          \
    } while (0)

// The planes of the game-like levels, walls and objects, a few seeds each.
std::vector<Plane> gameLikePlanes(int seeds) {
    std::vector<Plane> planes;
    for (LevelKind kind : levelKinds)
        for (int seed = 1; seed <= seeds; ++seed) {
            const GameLevel level = gameLevel(kind, static_cast<uint32_t>(seed));
            planes.push_back(level.walls);
            planes.push_back(level.objects);
        }
    return planes;
}

// The forms a game-like plane is stored in: plain, with copies, and with
// copies over an RLEW layer that writes runs of 3 as literals.
std::vector<std::string> gameLikeBlocks(const Plane& plane) {
    return {plainBlock(plane), blockWithCopies(plane), wrapWithCopies(rlewLayer(plane, 4))};
}

TEST(PlaneExpansion, EncoderWritesTheRlewLayerOfCompressPlane) {
    for (const Plane& plane : gameLikePlanes(2)) {
        PlaneBlock block = compressPlane(plane);
        PlaneBlock layer = carmackExpand(block);
        const std::vector<uint16_t> words = rlewLayer(plane);
        ASSERT_EQ(words.size() * 2, layer.length);
        for (size_t i = 0; i < words.size(); ++i)
            ASSERT_EQ(words[i], layer.data[2 * i] | layer.data[2 * i + 1] << 8) << "word " << i;
        releaseBlock(layer.data);
        releaseBlock(block.data);
    }
}

TEST(PlaneExpansion, GameLikeBlocksHaveEveryKindOfCopy) {
    CopyCounts total;
    for (const Plane& plane : gameLikePlanes(2)) {
        CopyCounts counts;
        const std::string block = blockWithCopies(plane, &counts);
        EXPECT_LT(block.size(), plainBlock(plane).size());
        total.nearCopies += counts.nearCopies;
        total.farCopies += counts.farCopies;
        total.overlapping += counts.overlapping;
    }
    EXPECT_GT(total.nearCopies, 1000);
    EXPECT_GT(total.farCopies, 200);
    EXPECT_GT(total.overlapping, 50);
}

// Every form of `plane` expands to it, as the loader-style decoder and the
// expansion before expand it.
void expectEveryFormExpandsLikeTheLoader(const Plane& plane) {
    for (const std::string& bytes : gameLikeBlocks(plane)) {
        SCOPED_TRACE("block of " + std::to_string(bytes.size()) + " bytes");
        PlaneBlock block = blockOf(bytes);
        std::vector<uint16_t> rows(planeCells);
        referenceExpand(block, rows.data());
        for (const PlaneCodecBuild* codecs : codecBuilds()) {
            SCOPED_TRACE(codecs->name);
            Plane expanded;
            std::memset(&expanded, 0x55, sizeof expanded);
            codecs->expandPlane(block, expanded, gameRunTag);
            EXPECT_TRUE(samePlane(expanded, plane));
            for (int s = 0; s < planeCells; ++s)
                if (rows[s] != expanded.cells[s % planeSize][s / planeSize]) {
                    ADD_FAILURE() << "the loader gives another cell " << s;
                    break;
                }
        }
        releaseBlock(block.data);
        EXPECT_AS_BEFORE(bytes);
    }
}

TEST(PlaneExpansion, GameLikeBlocksExpandAsTheLoaderDoes) {
    const std::vector<Plane> planes = gameLikePlanes(rounds(6000) / 500 + 2);
    for (size_t p = 0; p < planes.size(); ++p) {
        SCOPED_TRACE("plane " + std::to_string(p));
        expectEveryFormExpandsLikeTheLoader(planes[p]);
    }
}

// Planes of few RLEW words, whose cells go straight into the plane's
// columns: objects planes of few objects, halls of a few pillars (runs of a
// floor code across whole rows), up to as many cells as take the other way.
TEST(PlaneExpansion, PlanesOfFewWordsExpandAsTheLoaderDoes) {
    for (int cells : {0, 1, 2, 10, 40, 100, 150, 200, 300})
        for (uint16_t background : {uint16_t{0}, uint16_t{0x6C}})
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(std::to_string(cells) + " cells on " + std::to_string(background) +
                             ", seed " + std::to_string(seed));
                expectEveryFormExpandsLikeTheLoader(sparsePlane(seed, cells, background));
            }
}

// Codes of the outer layer at random, valid or not: literals (run triples
// among them), escapes, near and far copies of any count, distance and
// offset, stray bytes; the expanded length near the right one or anything.
std::string randomCodes(Random& random, uint16_t runTag = gameRunTag) {
    std::string out(2, '\0');
    const int codes = random.below(4) ? random.below(1500) : random.below(40);
    const auto word = [&](uint16_t w) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>(w >> 8);
    };
    int produced = 0;
    for (int i = 0; i < codes; ++i) {
        const int small = 1 + random.below(random.below(4) ? 12 : 255);
        switch (random.below(12)) {
        case 0:
            word(runTag);
            word(static_cast<uint16_t>(random.below(3) ? small : random.next()));
            break;
        case 1:
            out += '\0';
            out += static_cast<char>(0xA7 + random.below(2));
            out += static_cast<char>(random.byte());
            break;
        case 2:
        case 3:
            out += static_cast<char>(small);
            out += '\xA7';
            out += static_cast<char>(random.below(5) ? 1 + random.below(std::min(produced + 1, 255))
                                                     : random.byte());
            produced += small;
            break;
        case 4:
            out += static_cast<char>(small);
            out += '\xA8';
            word(static_cast<uint16_t>(random.below(5) ? random.below(produced + 1)
                                                       : random.next()));
            produced += small;
            break;
        case 5: out += static_cast<char>(random.byte()); break;
        default:
            word(static_cast<uint16_t>(random.below(3) ? random.below(200) : random.next()));
            ++produced;
        }
    }
    const int expanded =
        random.below(3) ? 2 * produced + random.below(9) - 4 : static_cast<int>(random.next());
    out[0] = static_cast<char>(expanded & 0xFF);
    out[1] = static_cast<char>((expanded >> 8) & 0xFF);
    if (out.size() > 0xFFFF) out.resize(0xFFFF);
    return out;
}

// Blocks whose first run covers the whole plane, with what may follow it.
TEST(PlaneExpansion, PlanesOfOneValueExpandAsBefore) {
    const char* const cases[] = {
        "08 00 00 20 CD AB 00 10 00 00",             // the game's third plane
        "08 00 00 20 CD AB 00 10 07 00",             // another value
        "08 00 00 20 CD AB 88 13 34 12",             // a count past the plane
        "08 00 00 20 CD AB CD AB 34 12",             // a count equal to the tag
        "08 00 00 20 CD AB 00 10 CD AB",             // a value equal to the tag
        "0E 00 00 20 CD AB 00 10 05 00 CD AB 03 00", // more words after it
        "08 00 00 20 CD AB 00 10",                   // the value cut off
        "06 00 00 20 CD AB 00 10 05 00",             // E ends before the value
        "08 00 00 20 CD AB FF 0F 05 00",             // one cell short
        "0A 00 00 20 09 00 CD AB 00 10 05 00",       // a literal before the run
    };
    for (const char* bytes : cases) EXPECT_AS_BEFORE(fromHex(bytes));
}

// A tag in the last two RLEW words has no whole triple, so the cells stop
// before it, however many literals come first (among them more than the
// expansion takes in one step when it finds no tag ahead), and whatever
// stands before it (a triple whose value is the tag).
TEST(PlaneExpansion, TagWithoutItsTripleAfterLiteralsExpandsAsBefore) {
    // Few words, and more than a plane of few words has.
    for (int literals : {0, 1, 55, 56, 57, 63, 64, 111, 112, 113, 130, 1000, 1055, 1056, 1111})
        for (const char* tail : {"CD AB", "CD AB 10 00", "CD AB CD AB", "07 00 CD AB",
                                 "CD AB 03 00 CD AB CD AB", "CD AB 03 00 CD AB CD AB 01 00"}) {
            std::string rlew = fromHex("00 20");
            for (int i = 0; i < literals; ++i) rlew += fromHex("05 00");
            rlew += fromHex(tail);
            std::string block(2, '\0');
            block[0] = static_cast<char>(rlew.size() & 0xFF);
            block[1] = static_cast<char>(rlew.size() >> 8);
            SCOPED_TRACE(std::to_string(literals) + " literals, then " + tail);
            EXPECT_AS_BEFORE(block + rlew);
        }
}

// Blocks whose RLEW layer is as long as any can be (E of 65534 and 65535
// bytes), made by far copies of 255 words: runs of no cells, which the RLEW
// layer follows to its very end, or runs of some, or literals.
TEST(PlaneExpansion, LongestRlewLayersExpandAsBefore) {
    for (const char* length : {"FE FF", "FF FF"})
        for (const char* start :
             {"00 20 CD AB 00 00 07 00", "00 20 CD AB 01 00 07 00", "00 20 05 00 06 00 CD AB"}) {
            std::string block = fromHex(length) + fromHex(start);
            for (int i = 0; i < 130; ++i) block += fromHex("FF A8 01 00");
            SCOPED_TRACE(std::string(length) + ", " + start);
            EXPECT_AS_BEFORE(block);
        }
}

TEST(PlaneExpansion, RandomCodesExpandAsBefore) {
    Random random{77};
    for (int round = rounds(6000); round > 0; --round) EXPECT_AS_BEFORE(randomCodes(random));
}

// Well-formed codes at random, so that the fast loops take the whole block:
// stretches of literal words of any length (run triples, and words with a
// copy tag's high byte, escaped, among them), and near and far copies of any
// count from the words produced, at every spacing, so that codes and triples
// lie across every edge of the marks the loops hold at a time.
std::string wellFormedCodes(Random& random) {
    std::string out(2, '\0');
    const auto word = [&](uint16_t w) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>(w >> 8);
    };
    word(planeCells * 2);
    int produced = 1;
    for (const int target = 200 + random.below(3000); produced < target;) {
        for (int literals = random.below(5) ? random.below(8) : random.below(40); literals > 0;
             --literals) {
            switch (random.below(10)) {
            case 0:
                word(0xABCD);
                word(static_cast<uint16_t>(1 + random.below(40)));
                word(static_cast<uint16_t>(random.below(200)));
                produced += 3;
                break;
            case 1:
                out += '\0';
                out += static_cast<char>(0xA7 + random.below(2));
                out += static_cast<char>(random.byte());
                ++produced;
                break;
            default: word(static_cast<uint16_t>(random.below(300))); ++produced;
            }
        }
        const int count = random.below(6) ? 1 + random.below(12) : 1 + random.below(255);
        out += static_cast<char>(count);
        if (random.below(2)) {
            out += '\xA7';
            out += static_cast<char>(1 + random.below(std::min(produced, 255)));
        } else {
            out += '\xA8';
            word(static_cast<uint16_t>(random.below(produced)));
        }
        produced += count;
    }
    out[0] = static_cast<char>(produced * 2 & 0xFF);
    out[1] = static_cast<char>(produced * 2 >> 8);
    return out;
}

TEST(PlaneExpansion, WellFormedCodesAtEverySpacingExpandAsBefore) {
    Random random{31};
    for (int round = rounds(6000) / 10; round > 0; --round)
        EXPECT_AS_BEFORE(wellFormedCodes(random));
}

TEST(PlaneExpansion, RandomBytesExpandAsBefore) {
    Random random{4242};
    const uint8_t favourites[] = {0xA7, 0xA8, 0xCD, 0xAB, 0x00, 0x01, 0x02, 0xFF};
    for (int round = rounds(6000); round > 0; --round) {
        std::string bytes(static_cast<size_t>(random.below(random.below(8) ? 64 : 3000)), '\0');
        for (char& c : bytes)
            c = static_cast<char>(random.below(2) ? favourites[random.below(8)] : random.byte());
        EXPECT_AS_BEFORE(bytes);
    }
}

// A game-like block with a few bytes changed, cut, lengthened, with a byte
// dropped or put in, or with another expanded length.
std::string mutated(std::string bytes, Random& random) {
    for (int n = 1 + random.below(4); n > 0; --n) {
        const size_t at =
            bytes.empty() ? 0 : static_cast<size_t>(random.below(static_cast<int>(bytes.size())));
        switch (random.below(8)) {
        case 0: bytes.resize(at); break;
        case 1: bytes.insert(at, 1, static_cast<char>(random.byte())); break;
        case 2:
            if (!bytes.empty()) bytes.erase(at, 1);
            break;
        case 3:
            bytes.append(static_cast<size_t>(random.below(20)), static_cast<char>(random.byte()));
            break;
        case 4:
            if (bytes.size() >= 2) {
                const int expanded =
                    (static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8) +
                    random.below(64) - 32;
                bytes[0] = static_cast<char>(expanded & 0xFF);
                bytes[1] = static_cast<char>((expanded >> 8) & 0xFF);
            }
            break;
        default:
            if (!bytes.empty())
                bytes[at] = static_cast<char>(
                    random.below(2) ? random.byte() : "\xA7\xA8\x00\x01\x02\xFF"[random.below(6)]);
        }
    }
    if (bytes.size() > 0xFFFF) bytes.resize(0xFFFF);
    return bytes;
}

TEST(PlaneExpansion, MutatedGameLikeBlocksExpandAsBefore) {
    std::vector<std::string> bases;
    for (const Plane& plane : gameLikePlanes(2))
        for (const std::string& bytes : gameLikeBlocks(plane)) bases.push_back(bytes);
    Random random{99};
    for (int round = rounds(6000); round > 0; --round)
        EXPECT_AS_BEFORE(mutated(
            bases[static_cast<size_t>(random.below(static_cast<int>(bases.size())))], random));
}

TEST(PlaneExpansion, CompressionWritesTheBlocksOfBefore) {
    std::vector<Plane> planes = gameLikePlanes(3);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        planes.push_back(randomPlane(seed));
        planes.push_back(randomPlane(seed, {0xABCD, 0xA700, 0xA8FF, 0, 0, 0, 5}));
    }
    for (size_t p = 0; p < planes.size(); ++p) {
        PlaneBlock before = codecToday::compressPlane(planes[p]);
        for (const PlaneCodecBuild* codecs : codecBuilds()) {
            PlaneBlock now = codecs->compressPlane(planes[p], gameRunTag);
            EXPECT_EQ(blockBytes(now), blockBytes(before)) << "plane " << p << ", " << codecs->name;
            releaseBlock(now.data);
        }
        releaseBlock(before.data);
    }
}

// Sets whose head file names another run tag: the codecs take it for the
// runs in both directions, on game-like planes and on planes full of the
// tag (alternating with escaped words, the largest block there is), of
// 0xABCD and of words with a copy tag's high byte; every build
// writes the blocks the compression of before writes with that tag, and
// expands them, and random codes with the tag's runs, as the loader and the
// expansion of before do.
TEST(PlaneExpansion, AnotherRunTagIsTakenForTheRunsBothWays) {
    const uint16_t tags[] = {0x1234, 0x0000, 0x006C, 0x2000, 0xA712, 0xA800, 0xFFFF};
    for (uint16_t tag : tags) {
        SCOPED_TRACE("tag " + std::to_string(tag));
        std::vector<Plane> planes = gameLikePlanes(1);
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            planes.push_back(randomPlane(seed, {tag, 0xABCD, 0xA701, 0xA8FF, 0, 0, 5}));
            planes.push_back(randomPlane(seed, {tag, 1}));
        }
        planes.push_back(uniformPlane(tag));
        // The largest block of the tag: every other cell is the tag.
        Plane largest;
        for (int x = 0; x < planeSize; ++x)
            for (int y = 0; y < planeSize; ++y)
                largest.cells[x][y] = (x + y) % 2 ? tag : static_cast<uint16_t>(0xA701 ^ (tag & 1));
        planes.push_back(largest);
        for (size_t p = 0; p < planes.size(); ++p) {
            SCOPED_TRACE("plane " + std::to_string(p));
            PlaneBlock before = codecToday::compressPlane(planes[p], tag);
            std::vector<uint16_t> rows(planeCells);
            referenceExpand(before, rows.data(), tag);
            for (int s = 0; s < planeCells; ++s)
                if (rows[s] != planes[p].cells[s % planeSize][s / planeSize]) {
                    ADD_FAILURE() << "the loader gives another cell " << s;
                    break;
                }
            for (const PlaneCodecBuild* codecs : codecBuilds()) {
                SCOPED_TRACE(codecs->name);
                PlaneBlock now = codecs->compressPlane(planes[p], tag);
                EXPECT_EQ(blockBytes(now), blockBytes(before));
                Plane expanded;
                codecs->expandPlane(now, expanded, tag);
                EXPECT_TRUE(samePlane(expanded, planes[p]));
                releaseBlock(now.data);
            }
            EXPECT_EQ(differences(blockBytes(before), tag), "");
            // The tag the block was not made with gives another plane.
            if (tag != gameRunTag && p < 2) {
                Plane wrong;
                expandPlane(before, wrong);
                EXPECT_FALSE(samePlane(wrong, planes[p]));
            }
            releaseBlock(before.data);
        }
        Random random{tag};
        for (int n = 0; n < rounds(300); ++n) {
            const std::string codes = randomCodes(random, tag);
            const std::string found = differences(codes, tag);
            if (!found.empty()) {
                ADD_FAILURE() << "differs in" << found << " for " << hexOf(codes);
                break;
            }
        }
    }
}

} // namespace
