// Counts and values the registry cannot hold. It fills the process-wide registry to its bound,
// so it is a program of its own; every other test leaves the registry and the count as it found
// them.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "support/captured_output.h"
#include "support/server_model_fixture.h"

namespace {

class PlayerTypeBound : public orvik_test::ServerModelTest {};
class PlayerTypeSetTest : public orvik_test::ServerModelTest {};

using orvik::PlayerParam;
using orvik::PlayerType;
using orvik::PlayerTypeSet;
using orvik::ServerParam;

// Builds a type from a message and offers it to the registry, as the agents do; gives what was
// written to standard error.
std::string insertMessage(const std::string& msg) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    const PlayerType type(ServerParam::i(), msg.c_str(), 13.0);
    PlayerTypeSet::instance().insert(type);
    return captured.err();
}

void parsePlayerParam(const std::string& msg) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_TRUE(PlayerParam::instance().parse(msg.c_str(), 13.0));
    EXPECT_EQ(captured.err(), "");
}

// Offers one distinct type per line, as an agent does for each "(player_type " message.
void insertDistinctTypes(int count) {
    for (int id = 0; id < count; ++id) {
        const std::string msg = "(player_type (id " + std::to_string(id) + ")(player_decay 0.4))";
        PlayerTypeSet::instance().insert(PlayerType(ServerParam::i(), msg.c_str(), 13.0));
    }
}

// 200,000 distinct types under a huge announced count never grow the registry beyond the bound.
TEST_F(PlayerTypeBound, RegistryNeverGrowsBeyondTheBound) {
    PlayerTypeSet& set = PlayerTypeSet::instance();
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_FALSE(PlayerParam::instance().parse("(player_param (player_types 2000000000))", 13.0));
    insertDistinctTypes(200000);
    captured.end();
    EXPECT_EQ(set.playerTypeMap().size(), static_cast<size_t>(PlayerParam::DEFAULT_PLAYER_TYPES));

    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    EXPECT_TRUE(PlayerParam::instance().parse("(player_param (player_types 1000))", 13.0));
    EXPECT_EQ(captured2.err(), "");
    orvik_test::CapturedOutput captured3(orvik_test::CapturedOutput::Err);
    insertDistinctTypes(200000);
    const std::string err = captured3.err();
    EXPECT_EQ(set.playerTypeMap().size(), static_cast<size_t>(PlayerParam::MAX_PLAYER_TYPES));
    EXPECT_EQ(set.playerTypeMap().rbegin()->first, PlayerParam::MAX_PLAYER_TYPES - 1);
    EXPECT_EQ(err.find("player types over flow\n"), 0u);
}

TEST_F(PlayerTypeSetTest, AbsurdTypeCountsAreRefused) {
    PlayerTypeSet& set = PlayerTypeSet::instance();
    const int count = PlayerParam::i().playerTypes();
    const size_t before = set.playerTypeMap().size();
    for (const std::string& value : {std::string("-5"), std::to_string(INT_MAX)}) {
        SCOPED_TRACE(value);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_FALSE(PlayerParam::instance().parse(
            ("(player_param (player_types " + value + "))").c_str(), 13.0));
        EXPECT_NE(captured.err().find(" refused "), std::string::npos);
        EXPECT_EQ(PlayerParam::i().playerTypes(), count);
    }
    EXPECT_NE(insertMessage("(player_type (id 2000000000)(player_speed_max 1.2))"), "");
    EXPECT_EQ(insertMessage("(player_type (id -2)(player_speed_max 1.2))"),
              "PlayerType id read error. (player_type (id -2)(player_speed_max 1.2))\n");
    EXPECT_EQ(set.playerTypeMap().size(), before);

    // No type at all is a count the registry can hold.
    parsePlayerParam("(player_param (player_types 0))");
    EXPECT_EQ(insertMessage("(player_type (id 0)(player_speed_max 1.2))"),
              "player types over flow\n");
    EXPECT_EQ(set.playerTypeMap().size(), before);
    parsePlayerParam("(player_param (player_types " + std::to_string(count) + "))");
}

// Values that no comparison of motion could rule out are refused with the reader's line.
TEST_F(PlayerTypeSetTest, NonFiniteValuesAreRefused) {
    PlayerTypeSet& set = PlayerTypeSet::instance();
    const size_t before = set.playerTypeMap().size();
    for (const char* value : {"nan", "-inf", "inf", "1e999"}) {
        SCOPED_TRACE(value);
        const std::string msg =
            std::string("(player_type (id 1)(player_decay ") + value + ")(player_size 0.3))";
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        const PlayerType refused(ServerParam::i(), msg.c_str(), 13.0);
        EXPECT_EQ(captured.err(), std::string("PlayerType parameter read error: (player_decay ") +
                                      value + ")(player_size 0.3))\n");
        EXPECT_FALSE(refused.valid());
        set.insert(refused);
        EXPECT_EQ(set.playerTypeMap().size(), before);
    }
}

}  // namespace
