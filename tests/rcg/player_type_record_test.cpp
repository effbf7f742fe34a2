/*
 * Checks that a PlayerType survives conversion to the fixed-size player_type_t record and back,
 * using the eighteen types of a captured protocol-13 server. Each test parses or builds a
 * PlayerType and writes it with convertTo into a record. It then rebuilds a PlayerType from that
 * record and compares ids, stored reals, raw bytes and derived values. The fixture resets the
 * shared server model through ServerModelTest and then loads the matching player parameters before
 * any test body runs.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/rcg/types.h"
#include "orvik/rcg/util.h"
#include "support/captured_output.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

using namespace orvik;
using namespace orvik::rcg;

namespace {

const double kHalfStep = 0.5 / 65536.0;

// Every byte starts as 0xAB, so any byte that convertTo leaves unwritten shows up. Two records
// filled this way also compare equal with memcmp once both are written alike.
player_type_t filledRecord() {
    player_type_t rec;
    std::memset(&rec, 0xAB, sizeof(rec));
    return rec;
}

// Copies n raw bytes from offset into ints, so byte layouts compare and print as small numbers.
std::vector<int> bytesAt(const void* rec, const std::size_t offset, const std::size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(rec) + offset;
    return std::vector<int>(p, p + n);
}

// The number given for a name in a "(player_type " message.
double valueIn(const std::string& msg, const std::string& name) {
    // The number starts right after "(" + name + " ", hence the skip of name.size() + 2
    // characters; a missing name fails the test and gives 0.0.
    const std::string::size_type pos = msg.find("(" + name + " ");
    EXPECT_NE(pos, std::string::npos) << name;
    return pos == std::string::npos ? 0.0
                                    : std::strtod(msg.c_str() + pos + name.size() + 2, nullptr);
}

class PlayerTypeRecord : public orvik_test::ServerModelTest {
  protected:
    void SetUp() override {
        // The base SetUp runs first, so the parameters parsed next land in a freshly reset model.
        ServerModelTest::SetUp();
        // The captured server announces 18 types.
        ASSERT_TRUE(PlayerParam::instance().parse(
            orvik_test::readFixture("protocol-13/player_param.txt").c_str(), 13.0));
        ASSERT_EQ(PlayerParam::i().playerTypes(), 18);
    }
};

}  // namespace

TEST_F(PlayerTypeRecord, CapturedTypesSurviveTheRecord) {
    const ServerParam& sp = ServerParam::i();
    const std::vector<std::string> lines =
        orvik_test::readFixtureLines("protocol-13/player_types.txt");
    ASSERT_EQ(lines.size(), 18u);

    for (const std::string& line : lines) {
        const PlayerType orig(sp, line.c_str(), 13.0);
        player_type_t rec = filledRecord();
        orig.convertTo(rec);
        // Bytes 2 and 3 lie between the 16-bit id and the first 32-bit field, and convertTo must
        // leave them as the filler.
        EXPECT_EQ(bytesAt(&rec, 2, 2), (std::vector<int>{0xAB, 0xAB})) << "padding written";

        // Rebuilding from the record must print nothing on standard error; reading err() ends the
        // capture.
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        const PlayerType back(sp, rec);
        EXPECT_EQ(captured.err(), "");

        SCOPED_TRACE(line);
        EXPECT_EQ(back.id(), orig.id());
        // Each stored real is rounded to the nearest 1/65536, so it may differ from the parsed
        // value by up to half a step.
        EXPECT_NEAR(back.playerSpeedMax(), orig.playerSpeedMax(), kHalfStep);
        EXPECT_NEAR(back.staminaIncMax(), orig.staminaIncMax(), kHalfStep);
        EXPECT_NEAR(back.playerDecay(), orig.playerDecay(), kHalfStep);
        EXPECT_NEAR(back.inertiaMoment(), orig.inertiaMoment(), kHalfStep);
        EXPECT_NEAR(back.dashPowerRate(), orig.dashPowerRate(), kHalfStep);
        EXPECT_NEAR(back.playerSize(), orig.playerSize(), kHalfStep);
        EXPECT_NEAR(back.kickableMargin(), orig.kickableMargin(), kHalfStep);
        EXPECT_NEAR(back.kickRand(), orig.kickRand(), kHalfStep);
        // extra_stamina is checked in the record itself against the number written in the line.
        EXPECT_NEAR(nltohd(rec.extra_stamina), valueIn(line, "extra_stamina"), kHalfStep);
        EXPECT_NEAR(back.effortMax(), orig.effortMax(), kHalfStep);
        EXPECT_NEAR(back.effortMin(), orig.effortMin(), kHalfStep);

        // The rebuilt type writes the same record, extra_stamina included.
        player_type_t again = filledRecord();
        back.convertTo(again);
        // Both records start from the same filler, so memcmp covers the untouched padding too.
        EXPECT_EQ(std::memcmp(&again, &rec, sizeof(rec)), 0);

        // Its derived values are those of its own (rounded) values.
        const PlayerType ref(sp, back.id(), back.playerSpeedMax(), back.staminaIncMax(),
                             back.playerDecay(), back.inertiaMoment(), back.dashPowerRate(),
                             back.playerSize(), back.kickableMargin(), back.kickRand(),
                             nltohd(rec.extra_stamina), back.effortMax(), back.effortMin());
        // Exact equality: the type rebuilt from the record must compute its derived values from
        // the rounded inputs, just as a type built directly from those same values does.
        EXPECT_EQ(back.kickableArea(), ref.kickableArea());
        EXPECT_EQ(back.realSpeedMax(), ref.realSpeedMax());
        EXPECT_EQ(back.playerSpeedMax2(), ref.playerSpeedMax2());
        EXPECT_EQ(back.cyclesToReachMaxSpeed(), ref.cyclesToReachMaxSpeed());
        for (const double dist : {0.5, 5.0, 20.0, 60.0}) {
            EXPECT_EQ(back.cyclesToReachDistance(dist), ref.cyclesToReachDistance(dist)) << dist;
        }
        // kickableArea is derived rather than stored, and its bound is four half steps instead of
        // one.
        EXPECT_NEAR(back.kickableArea(), orig.kickableArea(), 4 * kHalfStep);
        // dash_power_rate keeps only about three digits in the record (0.0057 becomes 374 / 65536).
        EXPECT_NEAR(back.realSpeedMax(), orig.realSpeedMax(), 2.0e-3);
    }
}

TEST_F(PlayerTypeRecord, HandCheckedBytes) {
    const ServerParam& sp = ServerParam::i();
    const std::vector<std::string> lines =
        orvik_test::readFixtureLines("protocol-13/player_types.txt");
    ASSERT_GE(lines.size(), 2u);

    player_type_t rec = filledRecord();
    // The same record is reused for the second type without a fresh fill; every byte checked below
    // is overwritten by it.
    PlayerType(sp, lines[0].c_str(), 13.0).convertTo(rec);
    EXPECT_EQ(bytesAt(&rec, 0, 2), (std::vector<int>{0x00, 0x00}));               // id 0
    // 1.05 * 65536 = 68812.8 rounds to 68813 = 0x00010CCD, most significant byte first.
    EXPECT_EQ(bytesAt(&rec, 4, 4), (std::vector<int>{0x00, 0x01, 0x0C, 0xCD}));   // 1.05
    // 0.006 * 65536 = 393.216 rounds to 393 = 0x189.
    EXPECT_EQ(bytesAt(&rec, 20, 4), (std::vector<int>{0x00, 0x00, 0x01, 0x89}));  // 0.006

    PlayerType(sp, lines[1].c_str(), 13.0).convertTo(rec);
    EXPECT_EQ(bytesAt(&rec, 0, 2), (std::vector<int>{0x00, 0x01}));               // id 1
    // 79.8425 * 65536 = 5232558.08 rounds to 5232558 = 0x004FD7AE.
    EXPECT_EQ(bytesAt(&rec, 36, 4), (std::vector<int>{0x00, 0x4F, 0xD7, 0xAE}));  // 79.8425
}

TEST_F(PlayerTypeRecord, DefaultTypeRoundTrip) {
    const ServerParam& sp = ServerParam::i();
    const PlayerType orig(sp);
    // The record is not pre-filled here, because only the values read back are checked.
    player_type_t rec;
    orig.convertTo(rec);
    const PlayerType back(sp, rec);
    EXPECT_EQ(back.id(), 0);
    EXPECT_NEAR(back.playerSpeedMax(), 1.2, kHalfStep);
    EXPECT_NEAR(back.dashPowerRate(), 0.006, kHalfStep);
    EXPECT_NEAR(back.kickableArea(), 1.085, 4 * kHalfStep);
    EXPECT_EQ(back.cyclesToReachMaxSpeed(), 6);
}
