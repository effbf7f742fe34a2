#include "sample_coach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "orvik/coach/coach_audio_sensor.h"
#include "orvik/coach/team_graphic.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/basic_client.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/game_time.h"
#include "support/agent_harness.h"
#include "support/captured_output.h"
#include "support/event_wait.h"
#include "support/fixtures.h"
#include "support/program_session.h"
#include "support/server_model_fixture.h"
#include "support/stand_in_server.h"
#include "test_logo.h"

using namespace orvik;
using orvik_test::StandInServer;

namespace {

class TestSample : public SampleCoach {
  public:
    using SampleCoach::handleMessage;
    using SampleCoach::handleStart;
    using SampleCoach::parse;
    using SampleCoach::pickFastestType;
    using SampleCoach::teamGraphic;
};

// A type with the default server's other values.
PlayerType makeType(int id, double speed_max, double decay, double rate, double inc = 45) {
    const std::string msg = "(player_type (id " + std::to_string(id) + ")(player_speed_max " +
                            std::to_string(speed_max) + ")(stamina_inc_max " + std::to_string(inc) +
                            ")(player_decay " + std::to_string(decay) +
                            ")(inertia_moment 5)(dash_power_rate " + std::to_string(rate) +
                            ")(player_size 0.3)(kickable_margin 0.7)(kick_rand 0.1)"
                            "(extra_stamina 50)(effort_max 1)(effort_min 0.6))";
    return PlayerType(ServerParam::i(), msg.c_str(), 13.0);
}

// Each test starts from the start-up server model and announces the types it needs.
class SampleCoachTest : public orvik_test::AgentTest<TestSample> {
  protected:
    SampleCoachTest() : AgentTest("orvik_coach") {}

    void SetUp() override {
        AgentTest::SetUp();
        // As in the program, whose type registry is first built when the server's parameters
        // arrive: its default type follows the captured parameters, not the start-up defaults.
        ServerParam::instance().parse(
            orvik_test::readFixture("protocol-13/server_param.txt").c_str(), 13.0);
        PlayerTypeSet::instance().resetForTest();
    }

    void start(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> options = {"-t", "Orcas"};
        options.insert(options.end(), extra.begin(), extra.end());
        ASSERT_TRUE(launch(options));
        ASSERT_TRUE(server.expect(R"(^\(init Orcas)", orvik_test::kEventWait));
    }

    // Hands each message to the agent as the event loop does; gives standard output and error.
    void feed(const std::vector<std::string>& messages, std::string* out = nullptr,
              std::string* err = nullptr) {
        orvik_test::CapturedOutput captured;
        for (const std::string& msg : messages) {
            agent.parse(msg.c_str());
            agent.handleMessage();
        }
        const std::string e = captured.err();
        const std::string o = captured.out();
        if (out) *out = o;
        if (err) *err = e;
    }

    std::vector<std::string> sentMatching(const std::string& head) {
        EXPECT_TRUE(server.settle(orvik_test::kEventWait));
        return orvik_test::startingWith(server.receivedTexts(), head);
    }
};

}  // namespace

TEST_F(SampleCoachTest, ParsersInRegistrationShareTheWorldsMemory) {
    std::string headers;
    for (const auto& entry : agent.audioSensor().parsers()) headers += entry.first;
    // Sorted by header; stamina ('s'), recovery ('r') and self ('S') are not registered.
    EXPECT_EQ("123456789BDGPbdghiopw", headers);

    start();
    feed({"(init l ok)"});
    // A wait request, then a free message of three characters, said by our player 4; the
    // stamina header stops the decoding.
    std::string err;
    feed({"(hear 5 (p \"Orcas\" 4) \"w3abcs!!w\")"}, nullptr, &err);
    const AudioMemory& memory = agent.world().audioMemory();
    ASSERT_EQ(1u, memory.waitRequest().size());
    EXPECT_EQ(GameTime(5, 0), memory.waitRequestTime());
    ASSERT_EQ(1u, memory.freeMessage().size());
    EXPECT_EQ("abc", memory.freeMessage()[0].message_);
    EXPECT_EQ(4, memory.freeMessage()[0].sender_);
    EXPECT_TRUE(memory.stamina().empty());
}

TEST_F(SampleCoachTest, PickFastestTypeRules) {
    // A: the fastest, 6 cycles; B: 0.005 slower, 1 cycle; C: 0.013 below A but 0.008 below B,
    // 1 cycle, cheaper to run than B; D: 0.025 below B; E: 0.005 below A but never reaching
    // its speed within the dash table; B2: B with a cheaper stamina cost; B3: B again.
    const PlayerType a = makeType(1, 1.0, 0.4, 0.006);
    const PlayerType b = makeType(2, 0.995, 0.4, 0.01);
    const PlayerType c = makeType(3, 0.987, 0.4, 0.01, 50);
    const PlayerType d = makeType(4, 0.97, 0.4, 0.01);
    const PlayerType e = makeType(5, 0.995, 0.99, 0.0001);
    const PlayerType b2 = makeType(6, 0.995, 0.4, 0.01, 50);
    const PlayerType b3 = makeType(7, 0.995, 0.4, 0.01);
    ASSERT_EQ(6, a.cyclesToReachMaxSpeed());
    ASSERT_EQ(1, b.cyclesToReachMaxSpeed());
    ASSERT_EQ(1, c.cyclesToReachMaxSpeed());
    ASSERT_EQ(-1, e.cyclesToReachMaxSpeed());
    ASSERT_DOUBLE_EQ(0.995, e.realSpeedMax());
    const ServerParam& sp = ServerParam::i();
    ASSERT_LT(c.getOneStepStaminaCost(sp), b.getOneStepStaminaCost(sp));
    ASSERT_LT(b2.getOneStepStaminaCost(sp), b.getOneStepStaminaCost(sp));

    const struct {
        const char* label;
        std::vector<const PlayerType*> candidates;
        int picked;
    } cases[] = {
        {"none", {}, -1},
        {"alone", {&a}, 1},
        {"quicker within the window", {&a, &b}, 2},
        {"order of the list does not matter", {&b, &a}, 2},
        {"never reaching its speed never wins on cycles", {&a, &e}, 1},
        {"the window moves with the best", {&a, &b, &c}, 3},
        {"beyond the window ends the scan", {&a, &b, &d}, 2},
        {"equal cycles, cheaper wins", {&b, &b2}, 6},
        {"equal in all, the first stays", {&b, &b3}, 2},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.label);
        SampleCoach::CandidateCont list(t.candidates.begin(), t.candidates.end());
        EXPECT_EQ(t.picked, TestSample::pickFastestType(list));
        EXPECT_EQ(t.candidates.empty() ? 0u : t.candidates.size() - 1, list.size());
        for (const PlayerType* left : list) EXPECT_NE(t.picked, left->id());
    }
}

TEST_F(SampleCoachTest, OpponentTypesMessageKeepsWholePairs) {
    const int small[MAX_PLAYER] = {0, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ("(player_types (1 0)(2 3)(3 -1)(4 -1)(5 -1)(6 -1)(7 -1)(8 -1)(9 -1)(10 -1)(11 -1))",
              SampleCoach::playerTypesMessage(small));
    const int large[MAX_PLAYER] = {100, 2147483647, -2147483647 - 1, 17, 0, 0, 0, 0, 0, 0, 123};
    EXPECT_EQ(
        "(player_types (1 100)(2 2147483647)(3 -2147483648)(4 17)(5 0)(6 0)(7 0)(8 0)(9 0)"
        "(10 0)(11 123))",
        SampleCoach::playerTypesMessage(large));
}

namespace {

// The opening of the captured session: the greeting and the parameters, with the player types
// of ids below types only.
std::vector<std::string> sessionHead(int types = 18) {
    std::vector<std::string> head;
    for (const std::string& line :
         orvik_test::readFixtureLines("protocol-13/coach_hetero_session.txt")) {
        if (line.compare(0, 11, "(see_global") == 0) break;
        int id = 0;
        if (std::sscanf(line.c_str(), "(player_type (id %d)", &id) == 1 && id >= types) continue;
        head.push_back(line);
    }
    return head;
}

std::vector<std::string> stoppedSteps(int count) {
    std::vector<std::string> steps;
    for (int i = 0; i < count; ++i) {
        steps.push_back("(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))");
        steps.push_back("(think)");
    }
    return steps;
}

// Hands the messages, as the event loop does, to a coach of team "Orcas" with a server of its
// own; gives everything that server received.
std::vector<std::string> ownCoachSession(const std::vector<std::string>& messages) {
    orvik_test::AgentHarness<TestSample> own("orvik_coach");
    EXPECT_TRUE(own.server.start());
    EXPECT_TRUE(own.launch({"-t", "Orcas"}));
    {
        orvik_test::CapturedOutput quiet(orvik_test::CapturedOutput::Both);
        for (const std::string& msg : messages) {
            own.agent.parse(msg.c_str());
            own.agent.handleMessage();
        }
    }
    EXPECT_TRUE(own.server.settle(orvik_test::kEventWait));
    return own.server.receivedTexts();
}

const char* const kTableHead =
    "id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin\n";

}  // namespace

TEST_F(SampleCoachTest, TypesAreAssignedOnceAtTheEleventhStoppedStep) {
    start();
    feed(sessionHead());
    std::string out, err;
    feed(stoppedSteps(10), &out, &err);
    EXPECT_TRUE(sentMatching("(change_player_type").empty());
    EXPECT_EQ(std::string::npos, err.find(kTableHead));

    feed(stoppedSteps(1), &out, &err);
    EXPECT_EQ(0u, err.find(kTableHead)) << err;
    // The default type row, worked by hand: speed 0.6 / (1 - 0.4) = 1.0 reached within 0.01 at
    // the sixth dash; the power that keeps it is 100, which costs 100 - 45 stamina; the
    // kickable area is 0.3 + 0.7 + 0.085.
    EXPECT_NE(std::string::npos,
              err.find("\n0  1.000   6  45.0 100.0  55.0 0.400   5.0  0.00600  1.085  0.10  1.000  "
                       "0.600\n"));
    EXPECT_EQ((std::vector<std::string>{"(change_player_type 9 8)", "(change_player_type 10 11)",
                                        "(change_player_type 11 9)", "(change_player_type 2 7)",
                                        "(change_player_type 3 4)", "(change_player_type 6 15)",
                                        "(change_player_type 4 13)", "(change_player_type 5 3)",
                                        "(change_player_type 7 6)", "(change_player_type 8 10)"}),
              sentMatching("(change_player_type"));
    EXPECT_EQ(
        "Orcas coach: change player 9 to type 8\nOrcas coach: change player 10 to type 11\n"
        "Orcas coach: change player 11 to type 9\nOrcas coach: change player 2 to type 7\n"
        "Orcas coach: change player 3 to type 4\nOrcas coach: change player 6 to type 15\n"
        "Orcas coach: change player 4 to type 13\nOrcas coach: change player 5 to type 3\n"
        "Orcas coach: change player 7 to type 6\nOrcas coach: change player 8 to type 10\n",
        out);

    feed(stoppedSteps(5), &out, &err);
    EXPECT_EQ(10u, sentMatching("(change_player_type").size());
    EXPECT_TRUE(sentMatching("(change_player_types").empty());
}

TEST_F(SampleCoachTest, NoAssignmentWithUseHeteroOff) {
    start({"--use_hetero", "off"});
    feed(sessionHead());
    std::string err;
    feed(stoppedSteps(15), nullptr, &err);
    EXPECT_TRUE(sentMatching("(change_player_type").empty());
    EXPECT_EQ(std::string::npos, err.find(kTableHead));
}

TEST_F(SampleCoachTest, OneUseOfEachOfSevenTypesServesSixPlayers) {
    start();
    // Only seven types announced; the captured parameters say pt_max 1 and no multiple uses.
    feed(sessionHead(7));
    ASSERT_EQ(7u, PlayerTypeSet::i().playerTypeMap().size());
    std::string out;
    feed(stoppedSteps(11), &out);
    const std::vector<std::string> sent = sentMatching("(change_player_type");
    ASSERT_EQ(6u, sent.size());
    const char* const unums[] = {"9 ", "10 ", "11 ", "2 ", "3 ", "6 "};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(0u, sent[i].find(std::string("(change_player_type ") + unums[i])) << sent[i];
        EXPECT_EQ(std::string::npos, sent[i].find(" 0)")) << sent[i];
    }
}

TEST_F(SampleCoachTest, TheDefaultTypeForEveryoneWhenMultipleUsesAreAllowed) {
    start();
    // Only the default type announced.
    feed(sessionHead(1));
    feed({"(player_param (allow_mult_default_type 1)(pt_max 1))"});
    std::string out;
    feed(stoppedSteps(11), &out);
    EXPECT_EQ((std::vector<std::string>{"(change_player_type 9 0)", "(change_player_type 10 0)",
                                        "(change_player_type 11 0)", "(change_player_type 2 0)",
                                        "(change_player_type 3 0)", "(change_player_type 6 0)",
                                        "(change_player_type 4 0)", "(change_player_type 5 0)",
                                        "(change_player_type 7 0)", "(change_player_type 8 0)"}),
              sentMatching("(change_player_type"));
}

// "pt_max" as the server gives it, at the edges of an int: no type is used more often than
// the value allows (none for 0 or less), and no player more than once.
TEST_F(SampleCoachTest, ExtremeUseLimitsOfATypeAssignWithinTheTeam) {
    const struct {
        const char* pt_max;
        std::size_t assigned;
    } cases[] = {{"-2147483648", 0}, {"-1", 0}, {"0", 0}, {"2147483647", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pt_max);
        std::vector<std::string> messages = sessionHead(1);
        messages.push_back(std::string("(player_param (pt_max ") + c.pt_max +
                           ")(allow_mult_default_type 0))");
        for (const std::string& step : stoppedSteps(11)) messages.push_back(step);
        const std::vector<std::string> received = ownCoachSession(messages);
        ASSERT_EQ(std::stol(c.pt_max), PlayerParam::i().ptMax());
        const std::vector<std::string> sent =
            orvik_test::startingWith(received, "(change_player_type");
        EXPECT_EQ(c.assigned, sent.size()) << ::testing::PrintToString(sent);
    }
}

TEST_F(SampleCoachTest, ReportsOfTheOpponentsTypesInTheCapturedHalf) {
    start();
    std::string out;
    feed(orvik_test::readFixtureLines("protocol-13/coach_hetero_session.txt"), &out);
    const std::vector<std::string> says = sentMatching("(say ");
    ASSERT_FALSE(says.empty());
    for (const std::string& say : says) {
        EXPECT_EQ(0u, say.find("(say (freeform \"(player_types (1 ")) << say;
        EXPECT_EQ(say.size() - 4, say.find(")\"))")) << say;
    }
    // Each report comes with its line, outside play-on (the play-on window of 600 cycles never
    // opens in a half of 300).
    EXPECT_EQ(says.size(), orvik_test::occurrences(out, " send freeform (player_types "));
    EXPECT_NE(std::string::npos, out.find("Orcas coach: [123, 0] send freeform (player_types "))
        << out;
    // One "(bye)" although the referee calls time_up and then time_over.
    EXPECT_EQ(1u, sentMatching("(bye)").size());
}

namespace {

// The view without the players of the team.
std::string withoutTeam(std::string view, const std::string& team) {
    const std::string head = " ((p \"" + team + "\"";
    for (std::size_t at = view.find(head); at != std::string::npos; at = view.find(head)) {
        const std::size_t end = view.find(')', view.find(')', at) + 1);
        view.erase(at, end + 1 - at);
    }
    return view;
}

}  // namespace

// The captured half whose first view shows only the opponents: the coach keeps them in every
// later view and reports their types as it does after the view as captured.
TEST_F(SampleCoachTest, AFirstViewOfTheOpponentsAloneLosesThemInNoLaterView) {
    const std::vector<std::string> captured =
        orvik_test::readFixtureLines("protocol-13/coach_hetero_session.txt");
    std::vector<std::string> changed = captured;
    const auto first_view = std::find_if(changed.begin(), changed.end(), [](const std::string& m) {
        return m.compare(0, 12, "(see_global ") == 0;
    });
    ASSERT_NE(changed.end(), first_view);
    *first_view = withoutTeam(*first_view, "Orcas");
    ASSERT_EQ(std::string::npos, first_view->find("\"Orcas\""));
    ASSERT_NE(std::string::npos, first_view->find("\"Herons\" 11"));

    start();
    std::string err;
    int views = 0;
    int views_without_opponents = 0;
    for (const std::string& msg : changed) {
        std::string e;
        feed({msg}, nullptr, &e);
        err += e;
        if (msg.compare(0, 12, "(see_global ") == 0 &&
            msg.find("\"Herons\"") != std::string::npos) {
            ++views;
            views_without_opponents += agent.world().opponents().empty() ? 1 : 0;
        }
    }
    EXPECT_GT(views, 300);
    EXPECT_EQ(0, views_without_opponents);
    EXPECT_EQ(std::string::npos, err.find("invalide message")) << err.substr(0, 500);
    EXPECT_EQ("Orcas", agent.world().teamNameLeft());
    EXPECT_EQ("Herons", agent.world().teamNameRight());
    const std::vector<std::string> says = sentMatching("(say ");

    // The same half as captured, by a coach of its own.
    const std::vector<std::string> captured_says =
        orvik_test::startingWith(ownCoachSession(captured), "(say ");
    ASSERT_FALSE(captured_says.empty());
    EXPECT_EQ(captured_says, says);
}

TEST_F(SampleCoachTest, NoReportsWithUseFreeformOff) {
    start({"--use_freeform", "off"});
    feed(orvik_test::readFixtureLines("protocol-13/coach_hetero_session.txt"));
    EXPECT_TRUE(sentMatching("(say ").empty());
}

namespace {

std::vector<std::string> tileKeys(const std::vector<std::string>& sent) {
    std::vector<std::string> keys;
    for (const std::string& t : sent) keys.push_back(t.substr(0, t.find(" \"")));
    return keys;
}

}  // namespace

TEST_F(SampleCoachTest, LogoTilesGoOutGreatestKeyFirstAtCycleZero) {
    start({"--use_team_graphic", "on", "--use_hetero", "off"});
    orvik_test::makeLogo(agent.teamGraphic());
    std::string out;
    feed({"(init l ok)"});
    feed(stoppedSteps(1), &out);
    EXPECT_EQ((std::vector<std::string>{"(team_graphic (1 1", "(team_graphic (1 0",
                                        "(team_graphic (0 1", "(team_graphic (0 0"}),
              tileKeys(sentMatching("(team_graphic (")));
    EXPECT_EQ("Orcas coach: [0, 1] send team_graphic 4 tiles\n", out);
}

TEST_F(SampleCoachTest, LogoUploadKeepsToTheLimitPerStepAndSkipsAcknowledgedTiles) {
    start({"--use_team_graphic", "on", "--use_hetero", "off", "--max_team_graphic_per_cycle", "3"});
    orvik_test::makeLogo(agent.teamGraphic());
    std::string out;
    feed({"(init l ok)"});
    feed(stoppedSteps(1), &out);
    EXPECT_EQ((std::vector<std::string>{"(team_graphic (1 1", "(team_graphic (1 0",
                                        "(team_graphic (0 1"}),
              tileKeys(sentMatching("(team_graphic (")));
    EXPECT_EQ("Orcas coach: [0, 1] send team_graphic 3 tiles\n", out);

    // Two acknowledged: the next step sends the other two.
    feed({"(ok team_graphic 1 1)", "(ok team_graphic 0 1)"});
    feed(stoppedSteps(1), &out);
    EXPECT_EQ(5u, sentMatching("(team_graphic (").size());
    EXPECT_EQ("Orcas coach: [0, 2] send team_graphic 2 tiles\n", out);

    // All four acknowledged: nothing more, not even at cycle 0.
    feed({"(ok team_graphic 1 0)", "(ok team_graphic 0 0)"});
    feed(stoppedSteps(2), &out);
    EXPECT_EQ(5u, sentMatching("(team_graphic (").size());
    EXPECT_EQ("", out);
}

TEST_F(SampleCoachTest, NoLogoUploadWhenOffOrAfterCycleZero) {
    start({"--use_hetero", "off"});
    orvik_test::makeLogo(agent.teamGraphic());
    feed({"(init l ok)"});
    feed(stoppedSteps(2));
    EXPECT_TRUE(sentMatching("(team_graphic (").empty());

    orvik_test::AgentHarness<TestSample> own("orvik_coach");
    ASSERT_TRUE(own.server.start());
    ASSERT_TRUE(own.launch({"--use_team_graphic", "on"}));
    TestSample& late = own.agent;
    orvik_test::makeLogo(late.teamGraphic());
    orvik_test::CapturedOutput captured;
    for (const char* msg :
         {"(init l ok)", "(hear 1 referee play_on)",
          "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))", "(think)"}) {
        late.parse(msg);
        late.handleMessage();
    }
    captured.end();
    ASSERT_TRUE(own.server.settle(orvik_test::kEventWait));
    for (const std::string& t : own.server.receivedTexts()) {
        EXPECT_NE(0u, t.find("(team_graphic")) << t;
    }
}
