#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "support/captured_output.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

namespace {

using orvik::PlayerParam;
using orvik::PlayerType;
using orvik::PlayerTypeSet;
using orvik::ServerParam;

class PlayerTypeSetTest : public orvik_test::ServerModelTest {};

void parseServerParam(const std::string& msg) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_TRUE(ServerParam::instance().parse(msg.c_str(), 13.0));
    EXPECT_EQ(captured.err(), "");
}

void parsePlayerParam(const std::string& msg) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_TRUE(PlayerParam::instance().parse(msg.c_str(), 13.0));
    EXPECT_EQ(captured.err(), "");
}

// Builds a type from a message and offers it to the registry, as the agents do; gives what was
// written to standard error.
std::string insertMessage(const std::string& msg) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    const PlayerType type(ServerParam::i(), msg.c_str(), 13.0);
    PlayerTypeSet::instance().insert(type);
    return captured.err();
}

std::vector<std::string> types() {
    return orvik_test::readFixtureLines("protocol-13/player_types.txt");
}

void ServerParamThenPlayerParam() {
    parseServerParam(orvik_test::readFixture("protocol-13/server_param.txt"));
    // The program uses the registry first right after this message: built now, it registers
    // type 0 from these parameters. Then the handler resets the default type.
    PlayerTypeSet& set = PlayerTypeSet::instance();
    set.resetForTest();
    set.resetDefaultType(ServerParam::i());
    EXPECT_EQ(set.playerTypeMap().size(), 1u);
    EXPECT_EQ(set.get(-1)->id(), 0);
    EXPECT_DOUBLE_EQ(set.get(-1)->playerSpeedMax(), 1.05);
    EXPECT_DOUBLE_EQ(set.get(0)->playerSpeedMax(), 1.05);

    parsePlayerParam(orvik_test::readFixture("protocol-13/player_param.txt"));
    ASSERT_EQ(PlayerParam::i().playerTypes(), 18);
}

void RefusesUnreadableTypesAndIdsOutsideTheTypes() {
    PlayerTypeSet& set = PlayerTypeSet::instance();
    // The reader reports; nothing is registered.
    EXPECT_EQ(insertMessage("(player_type (id 4)(player_speed 1.0))"),
              "player_type: param name error )\n");
    EXPECT_EQ(insertMessage("(player_type (id 4)(player_decay 0.4"),
              "PlayerType parameter read error: (player_decay 0.4\n");
    EXPECT_EQ(insertMessage("(player_type (id -4)(player_decay 0.4))"),
              "PlayerType id read error. (player_type (id -4)(player_decay 0.4))\n");
    EXPECT_EQ(insertMessage("(player_type (id 18)(player_decay 0.4))"),
              "PlayerTypeSet: insert : player type id error 18\n");
    EXPECT_EQ(set.playerTypeMap().size(), 1u);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_EQ(set.get(4), nullptr);
    EXPECT_EQ(set.get(18), nullptr);
    captured.end();
}

void DefaultTypeBeforeAndAfterAllTypesArrived() {
    PlayerTypeSet& set = PlayerTypeSet::instance();
    const std::vector<std::string> lines = types();
    ASSERT_EQ(lines.size(), 18u);

    // The server's own type 0 does not replace the one built from the server parameters.
    const PlayerType* zero = set.get(0);
    EXPECT_EQ(insertMessage(lines[0]), "");
    EXPECT_EQ(set.get(0), zero);

    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(insertMessage(lines[i]), "") << lines[i];
        EXPECT_EQ(set.get(-1)->id(), 0) << "before all types arrived";
    }
    EXPECT_EQ(set.playerTypeMap().size(), 17u);
    EXPECT_EQ(insertMessage(lines[17]), "");
    EXPECT_EQ(set.playerTypeMap().size(), 18u);

    // All types announce the same speed, so the type given for -1 is the first one (in id
    // order) that reaches it in the fewest dashes.
    int expected_id = 0;
    for (const auto& entry : set.playerTypeMap()) {
        if (entry.second.cyclesToReachMaxSpeed() <
            set.playerTypeMap().at(expected_id).cyclesToReachMaxSpeed()) {
            expected_id = entry.first;
        }
    }
    const PlayerType* unknown = set.get(-1);
    ASSERT_NE(unknown, nullptr);
    EXPECT_NE(expected_id, 0);
    EXPECT_EQ(unknown->id(), expected_id);
    EXPECT_EQ(unknown->toStr(), lines[expected_id]);

    // Values as sent.
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_NE(set.get(static_cast<int>(i)), nullptr);
        EXPECT_EQ(set.get(static_cast<int>(i))->toStr(), lines[i]);
    }
}

void FullRegistryDropsFurtherTypes() {
    PlayerTypeSet& set = PlayerTypeSet::instance();
    const int unknown_id = set.get(-1)->id();
    EXPECT_EQ(insertMessage("(player_type (id 3)(player_speed_max 9))"),
              "player types over flow\n");
    EXPECT_EQ(insertMessage("(player_type (id 18)(player_speed_max 9))"),
              "player types over flow\n");
    EXPECT_EQ(set.playerTypeMap().size(), 18u);
    EXPECT_DOUBLE_EQ(set.get(3)->playerSpeedMax(), 1.05);
    EXPECT_EQ(set.get(-1)->id(), unknown_id);
}

void NewServerParamResetsTheDefaultType() {
    PlayerTypeSet& set = PlayerTypeSet::instance();
    parseServerParam("(server_param (player_speed_max 1.1))");
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    set.resetDefaultType(ServerParam::i());
    EXPECT_EQ(captured.err(), "player types over flow\n");
    EXPECT_EQ(set.get(-1)->id(), 0);
    EXPECT_DOUBLE_EQ(set.get(-1)->playerSpeedMax(), 1.1);
    EXPECT_DOUBLE_EQ(set.get(0)->playerSpeedMax(), 1.05);
}

// The captured session of a protocol-13 server, message by message, on the one registry of
// the program.
TEST_F(PlayerTypeSetTest, CapturedSession) {
    {
        SCOPED_TRACE("ServerParamThenPlayerParam");
        ServerParamThenPlayerParam();
    }
    {
        SCOPED_TRACE("RefusesUnreadableTypesAndIdsOutsideTheTypes");
        RefusesUnreadableTypesAndIdsOutsideTheTypes();
    }
    {
        SCOPED_TRACE("DefaultTypeBeforeAndAfterAllTypesArrived");
        DefaultTypeBeforeAndAfterAllTypesArrived();
    }
    {
        SCOPED_TRACE("FullRegistryDropsFurtherTypes");
        FullRegistryDropsFurtherTypes();
    }
    {
        SCOPED_TRACE("NewServerParamResetsTheDefaultType");
        NewServerParamResetsTheDefaultType();
    }
}

}  // namespace
