/*
 * Tests the network-order conversions of the rcg utilities. It covers reals to and from 32-bit
 * fixed point with 65536 steps per unit, and reals to and from 16-bit fixed point with 16 steps
 * per unit. It also covers 16-bit integers and booleans. Stored fields are read back byte by byte,
 * most significant first, so the checks hold whatever the host's byte order. Rounding goes to the
 * nearest step with halves to even; reals beyond a field's range, infinities included, saturate to
 * its extremes, and NaN stores 0.
 */
#include "orvik/rcg/util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace orvik::rcg;

namespace {

// The stored bytes of a field, in memory order.
std::vector<int> bytesOf(const Int32 n) {
    // memcpy takes the field's bytes as they lie in memory, so the vector shows the stored order.
    unsigned char b[4];
    std::memcpy(b, &n, 4);
    return {b[0], b[1], b[2], b[3]};
}

std::vector<int> bytesOf(const Int16 n) {
    unsigned char b[2];
    std::memcpy(b, &n, 2);
    return {b[0], b[1]};
}

// The stored field as a host integer, read most significant byte first.
std::int32_t value32(const Int32 n) {
    unsigned char b[4];
    std::memcpy(b, &n, 4);
    // Assembling the bytes most significant first yields the stored integer on any host; the
    // unsigned intermediate keeps the shift out of the sign bit.
    const std::uint32_t u = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                            (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
    return static_cast<std::int32_t>(u);
}

std::int16_t value16(const Int16 n) {
    unsigned char b[2];
    std::memcpy(b, &n, 2);
    return static_cast<std::int16_t>((b[0] << 8) | b[1]);
}

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int16_t kMax16 = std::numeric_limits<std::int16_t>::max();
constexpr std::int16_t kMin16 = std::numeric_limits<std::int16_t>::min();

}  // namespace

TEST(RcgUtil, ThirtyTwoBitFixedPointIsNetworkOrder) {
    EXPECT_EQ(bytesOf(hdtonl(1.0)), (std::vector<int>{0x00, 0x01, 0x00, 0x00}));
    EXPECT_EQ(bytesOf(hftonl(1.0f)), (std::vector<int>{0x00, 0x01, 0x00, 0x00}));
    EXPECT_DOUBLE_EQ(nltohd(hdtonl(1.0)), 1.0);
    EXPECT_FLOAT_EQ(nltohf(hftonl(1.0f)), 1.0f);

    // -0.5 * 65536 = -32768, which two's complement stores as FF FF 80 00.
    EXPECT_EQ(value32(hdtonl(-0.5)), -32768);
    EXPECT_EQ(bytesOf(hdtonl(-0.5)), (std::vector<int>{0xFF, 0xFF, 0x80, 0x00}));
    EXPECT_DOUBLE_EQ(nltohd(hdtonl(-0.5)), -0.5);
    // 14.02 * 65536 = 918814.72, which rounds up.
    EXPECT_EQ(bytesOf(hdtonl(14.02)), (std::vector<int>{0x00, 0x0E, 0x05, 0x1F}));  // 918815
}

TEST(RcgUtil, FixedPointRoundsToNearestHalvesToEven) {
    const double step = 1.0 / 65536.0;
    // Halves go to the even neighbour: 0.5 step stores 0, both 1.5 and 2.5 steps store 2, and -1.5
    // stores -2; 0.1 * 65536 = 6553.6 rounds to 6554.
    struct Case {
        double v;
        std::int32_t stored;
    } cases[] = {
        {0.4 * step, 0}, {0.6 * step, 1},  {0.5 * step, 0},   {1.5 * step, 2},
        {2.5 * step, 2}, {-0.5 * step, 0}, {-1.5 * step, -2}, {0.1, 6554},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value32(hdtonl(c.v)), c.stored) << c.v;
        // A float input must land on the same stored value as the double.
        EXPECT_EQ(value32(hftonl(static_cast<float>(c.v))), c.stored) << c.v;
    }
    EXPECT_NEAR(nltohd(hdtonl(0.1)), 0.1, 0.5 * step);
}

TEST(RcgUtil, SixteenBitFixedPoint) {
    // Sixteen steps per unit: 2.5 * 16 = 40 = 0x0028.
    EXPECT_EQ(value16(hdtons(2.5)), 40);
    EXPECT_EQ(bytesOf(hdtons(2.5)), (std::vector<int>{0x00, 0x28}));
    EXPECT_EQ(value16(hftons(2.5f)), 40);
    EXPECT_DOUBLE_EQ(nstohd(hdtons(2.5)), 2.5);
    EXPECT_FLOAT_EQ(nstohf(hdtons(2.5)), 2.5f);
    EXPECT_EQ(value16(hdtons(-1.25)), -20);
    EXPECT_EQ(value16(hdtons(1.0 / 32.0)), 0);  // a half step, to even
    // 3/32 is 1.5 steps, which rounds to the even 2.
    EXPECT_EQ(value16(hdtons(3.0 / 32.0)), 2);

    // Narrowing a 32-bit field or widening a 16-bit one must equal converting the real directly
    // when the value fits both.
    EXPECT_EQ(nltons(hdtonl(2.5)), hdtons(2.5));
    EXPECT_EQ(nstonl(hdtons(2.5)), hdtonl(2.5));
    EXPECT_EQ(nstonl(hdtons(-1.25)), hdtonl(-1.25));
}

TEST(RcgUtil, IntegersAndBools) {
    EXPECT_EQ(value16(hitons(70000)), 4464);  // the low 16 bits
    EXPECT_EQ(value16(hitons(-1)), -1);
    EXPECT_EQ(bytesOf(hitons(300)), (std::vector<int>{0x01, 0x2C}));
    EXPECT_EQ(nstohi(hitons(300)), 300);
    EXPECT_EQ(nstohi(hitons(-32768)), -32768);

    Int16 all_ones;
    std::memset(&all_ones, 0xFF, sizeof(all_ones));
    EXPECT_EQ(nstohi(all_ones), -1);
    // A set bit in either byte reads as true.
    EXPECT_TRUE(nstohb(all_ones));
    EXPECT_TRUE(nstohb(hitons(256)));  // only the high byte set
    EXPECT_TRUE(nstohb(hitons(1)));
    EXPECT_FALSE(nstohb(hitons(0)));

    EXPECT_EQ(bytesOf(hbtons(true)), (std::vector<int>{0x00, 0x01}));
    EXPECT_EQ(bytesOf(hbtons(false)), (std::vector<int>{0x00, 0x00}));
    EXPECT_TRUE(nstohb(hbtons(true)));
    EXPECT_FALSE(nstohb(hbtons(false)));
}

TEST(RcgUtil, OutOfRangeRealsSaturate) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 32767.99999 * 65536 = 2147483647.34 still fits after rounding, while 32768 * 65536 = 2^31 is
    // one past the largest field value. -32768 * 65536 = -2^31 fits exactly.
    struct Case32 {
        double v;
        std::int32_t stored;
    } cases32[] = {
        {32767.99999, 2147483647},  // still fits after rounding
        {32768.0, kMax32},
        {1.0e300, kMax32},
        {inf, kMax32},
        {-32768.0, kMin32},  // exactly the lowest field value
        {-32768.1, kMin32},
        {-1.0e300, kMin32},
        {-inf, kMin32},
        {nan, 0},
    };
    for (const Case32& c : cases32) {
        EXPECT_EQ(value32(hdtonl(c.v)), c.stored) << c.v;
        EXPECT_EQ(value32(hftonl(static_cast<float>(c.v))), c.stored) << c.v;
    }
    // As a float 32767.99 becomes 32768 - 5/512, and times 65536 that is 2147483648 - 640.
    EXPECT_EQ(value32(hftonl(32767.99f)), 2147483008);  // the float's own value, rounded

    // 2047.9 * 16 = 32766.4 rounds to 32766, while 2048 * 16 = 32768 no longer fits.
    struct Case16 {
        double v;
        std::int16_t stored;
    } cases16[] = {
        {2047.9, 32766},   {2048.0, kMax16},  {5000.0, kMax16}, {inf, kMax16}, {-2048.0, kMin16},
        {-2048.1, kMin16}, {-5000.0, kMin16}, {-inf, kMin16},   {nan, 0},
    };
    for (const Case16& c : cases16) {
        EXPECT_EQ(value16(hdtons(c.v)), c.stored) << c.v;
        EXPECT_EQ(value16(hftons(static_cast<float>(c.v))), c.stored) << c.v;
    }

    // A 32-bit value beyond the 16-bit range.
    EXPECT_EQ(value16(nltons(hdtonl(30000.0))), kMax16);
    // -30000 likewise clamps to the lowest 16-bit value instead of keeping its low bits as hitons
    // does.
    EXPECT_EQ(value16(nltons(hdtonl(-30000.0))), kMin16);
}
