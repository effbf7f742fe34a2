/*
 * Tests the zlib-based message compressor and decompressor as a pair. Each compress call yields a
 * complete zlib header and a sync-flushed deflate stream that inflates on its own, with the level
 * clamped into 1..9. The decompressor inflates captured server datagrams, keeps working after
 * corrupt input, and can refuse output above a limit. The helpers wrap the pointer-and-int-size
 * API into std::string and optionally expose the decompressor's return code.
 */
#include "orvik/gz/gzcompressor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>

#include "support/fixtures.h"
#include "support/stand_in_server.h"

using orvik::GZCompressor;
using orvik::GZDecompressor;

namespace {

// The four bytes a zlib Z_SYNC_FLUSH ends with (an empty stored block's length and inverted
// length); every per-message stream and captured datagram is expected to end with them.
const std::string kSyncFlushEnd("\x00\x00\xff\xff", 4);

// The size is passed as an int, so inputs must stay below INT_MAX; the result holds only what this
// call produced.
std::string compressed(GZCompressor& gz, const std::string& bytes) {
    std::string out;
    gz.compress(bytes.data(), static_cast<int>(bytes.size()), out);
    return out;
}

// result receives decompress's return code: Z_BUF_ERROR for a flushed but unfinished stream,
// Z_STREAM_END for a finished one, Z_DATA_ERROR, or GZDecompressor::OUTPUT_TOO_LARGE.
std::string inflated(GZDecompressor& gz, const std::string& bytes, int* result = nullptr) {
    std::string out;
    const int r = gz.decompress(bytes.data(), static_cast<int>(bytes.size()), out);
    if (result) *result = r;
    return out;
}

// Seeded, so a failure reproduces; bytes like these barely compress, which is why the stream comes
// out larger than its input.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

}  // namespace

TEST(GZCompressorTest, DoneWithItsNulRoundTrips) {
    GZCompressor c(6);
    GZDecompressor d;
    // Seven bytes: six characters plus the trailing NUL that server messages carry, which must
    // survive the round trip.
    const std::string done("(done)", 7);
    const std::string z = compressed(c, done);
    EXPECT_EQ(inflated(d, z), done);
    // Inflating the same stream a second time in the same decompressor gives the whole text again,
    // so each call starts from a fresh header.
    EXPECT_EQ(inflated(d, z).size(), 7u);
}

TEST(GZCompressorTest, EachMessageIsItsOwnSyncFlushedStream) {
    GZCompressor c(6);
    const std::string first("(eye on)", 9);
    const std::string second("(change_mode play_on)", 22);
    const std::string z1 = compressed(c, first);
    const std::string z2 = compressed(c, second);

    // The second message, compressed after the first, still opens with a zlib header, so the
    // compressor carries no stream state from one message to the next.
    for (const std::string& z : {z1, z2}) {
        ASSERT_GE(z.size(), 6u);
        EXPECT_EQ(static_cast<unsigned char>(z[0]), 0x78);
        EXPECT_EQ(static_cast<unsigned char>(z[1]), 0x9c);
        EXPECT_EQ(z.substr(z.size() - 4), kSyncFlushEnd);
    }
    // Each decompresses alone, with a fresh stream and with an independent inflater.
    GZDecompressor fresh;
    EXPECT_EQ(inflated(fresh, z2), second);
    std::string out;
    // zlibInflate comes from the test support, so this check does not rely on the library's own
    // decompressor.
    ASSERT_TRUE(orvik_test::zlibInflate(z1, &out));
    EXPECT_EQ(out, first);
    ASSERT_TRUE(orvik_test::zlibInflate(z2, &out));
    EXPECT_EQ(out, second);
}

TEST(GZCompressorTest, LevelIsClampedIntoOneToNine) {
    // The second header byte carries the level class: 01 fastest, 9c default, da best.
    struct Case {
        int level;
        unsigned char flag;
    } cases[] = {{12, 0xda}, {9, 0xda}, {6, 0x9c}, {1, 0x01}, {0, 0x01}, {-3, 0x01}};
    for (const Case& k : cases) {
        GZCompressor c(k.level);
        const std::string z = compressed(c, std::string("(look)", 7));
        ASSERT_GE(z.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(z[1]), k.flag) << "level " << k.level;
    }

    GZCompressor c(1);
    // setLevel clamps as the constructor does: 12 is accepted with Z_OK, and the round trip below
    // still works.
    EXPECT_EQ(c.setLevel(12), Z_OK);
    GZDecompressor d;
    const std::string text("(say hello)", 12);
    EXPECT_EQ(inflated(d, compressed(c, text)), text);
}

TEST(GZCompressorTest, BuffersGrowAndDeliverWholeMessages) {
    GZCompressor c(6);
    GZDecompressor d;
    // The first messages size the buffers small; later ones outgrow them many times.
    const std::string small("(ok)", 5);
    EXPECT_EQ(inflated(d, compressed(c, small)), small);

    // 20000 bytes far exceed what the 5-byte message needed, so both sides must grow within a
    // single call.
    const std::string noise = randomBytes(20000, 7);
    const std::string z = compressed(c, noise);
    EXPECT_GT(z.size(), noise.size());
    EXPECT_EQ(inflated(d, z), noise);

    const std::string repetitive(100000, 'a');
    const std::string zr = compressed(c, repetitive);
    EXPECT_LT(zr.size(), 1000u);
    GZDecompressor d2;
    // A fresh decompressor inflates all 100000 bytes of this one datagram.
    EXPECT_EQ(inflated(d2, zr), repetitive);
}

TEST(GZDecompressorTest, InflatesCapturedServerDatagrams) {
    GZDecompressor shared;
    for (int i = 1; i <= 10; ++i) {
        char name[64];
        // Fixtures come in pairs, protocol-13/compressed/01..10 with .z and .txt suffixes. The
        // text lacks the NUL that the datagram carries, hence text + '\0'.
        std::snprintf(name, sizeof(name), "protocol-13/compressed/%02d", i);
        const std::string z = orvik_test::readFixture(std::string(name) + ".z");
        const std::string text = orvik_test::readFixture(std::string(name) + ".txt");
        ASSERT_FALSE(z.empty()) << name;
        EXPECT_EQ(z.substr(z.size() - 4), kSyncFlushEnd) << name;

        GZDecompressor fresh;
        int result = 0;
        EXPECT_EQ(inflated(fresh, z, &result), text + '\0') << name;
        // A flushed stream leaves inflate unable to progress, and the decompressor hands that on
        // as a normal result.
        EXPECT_EQ(result, Z_BUF_ERROR) << name;
        // One decompressor reused across all ten datagrams yields the same texts as a fresh one
        // each time.
        EXPECT_EQ(inflated(shared, z), text + '\0') << name;
    }
}

TEST(GZDecompressorTest, CorruptInputReportsZlibError) {
    GZCompressor c(6);
    GZDecompressor d;
    const std::string text("(see_global 1 ((b) 0 0 0 0))", 29);
    // A reserved block type after the flushed message: the text comes out, then the error.
    const std::string bad = compressed(c, text) + "\xff";
    int result = 0;
    // Output decoded before the bad byte is still returned, alongside the error code.
    EXPECT_EQ(inflated(d, bad, &result), text);
    EXPECT_EQ(result, Z_DATA_ERROR);

    // A valid header followed by invalid block data yields no text at all.
    EXPECT_EQ(inflated(d, std::string("\x78\x9c\xff\xff\xff\xff", 6), &result), "");
    EXPECT_EQ(result, Z_DATA_ERROR);

    // The stream is reset afterwards and works again.
    EXPECT_EQ(inflated(d, compressed(c, text), &result), text);
    // After the errors the same decompressor inflates a new message normally.
    EXPECT_EQ(result, Z_BUF_ERROR);
}

TEST(GZDecompressorTest, OutputLimitDropsLongerTextsAndKeepsWorking) {
    GZCompressor c(9);
    const int kLimit = 8192;
    // The limit is inclusive: 8192 bytes are delivered and 8193 are refused.
    GZDecompressor d(kLimit);
    const struct {
        std::size_t size;
        bool delivered;
    } cases[] = {
        {5, true},     {8191, true},     {8192, true},
        {8193, false}, {3000000, false},  // a few kilobytes that inflate to megabytes
        {100, true},                      // the stream works again after a refusal
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.size);
        const std::string text(k.size, 'p');
        const std::string z = compressed(c, text);
        // Every case compresses under 8192 bytes, so each refusal comes from the inflated size,
        // not the input.
        ASSERT_LT(z.size(), 8192u);
        int result = 0;
        const std::string out = inflated(d, z, &result);
        if (k.delivered) {
            EXPECT_EQ(out, text);
            EXPECT_EQ(result, Z_BUF_ERROR);
        } else {
            EXPECT_EQ(out, "");
            // A refusal yields nothing, not a truncated prefix.
            EXPECT_EQ(result, GZDecompressor::OUTPUT_TOO_LARGE);
        }
    }

    // Finished streams (final block, checksum) are held to the same limit.
    for (const auto& k : {std::make_pair(8192u, true), std::make_pair(8193u, false)}) {
        SCOPED_TRACE(k.first);
        const std::string text(k.first, 'p');
        // compress2 produces a finished stream with a final block and checksum, unlike
        // GZCompressor's flushed ones, so a delivered result is Z_STREAM_END.
        std::string z(compressBound(text.size()), '\0');
        uLongf z_size = z.size();
        ASSERT_EQ(Z_OK, compress2(reinterpret_cast<Bytef*>(&z[0]), &z_size,
                                  reinterpret_cast<const Bytef*>(text.data()), text.size(), 9));
        z.resize(z_size);
        int result = 0;
        const std::string out = inflated(d, z, &result);
        EXPECT_EQ(out, k.second ? text : "");
        EXPECT_EQ(result, k.second ? Z_STREAM_END : GZDecompressor::OUTPUT_TOO_LARGE);
    }

    // Without a limit the same datagram inflates whole.
    GZDecompressor unbounded;
    const std::string big(3000000, 'p');
    EXPECT_EQ(inflated(unbounded, compressed(c, big)), big);
}
