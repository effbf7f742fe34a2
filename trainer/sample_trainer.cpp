#include "sample_trainer.h"

#include <boost/random/uniform_real.hpp>
#include <iostream>
#include <string>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/agent_support.h"
#include "orvik/common/server_param.h"
#include "orvik/param/cmd_line_parser.h"
#include "orvik/param/param_map.h"
#include "orvik/random.h"

using namespace orvik;

namespace {

typedef UniformRNG<boost::uniform_real<double> > RealRNG;

// The lowest kick speed of the drill.
const double MIN_KICK_SPEED = 2.0;

// Whether a player of the named team is on the field in the last view: the side of that name
// has players, or they are the team whose side the view could not tell.
bool isTeamOnField(const TrainerAgent& agent, const std::string& name) {
    const GlobalWorldModel& world = agent.world();
    if (name == world.teamNameLeft() && !world.playersLeft().empty()) {
        return true;
    }
    if (name == world.teamNameRight() && !world.playersRight().empty()) {
        return true;
    }
    const GlobalVisualSensor& view = agent.visualSensor();
    return view.hasUnsidedTeam() && view.unsidedTeamName() == name;
}

}  // namespace

SampleTrainer::SampleTrainer() : TrainerAgent() {}

SampleTrainer::~SampleTrainer() {}

bool SampleTrainer::initImpl(CmdLineParser& cmd_parser) {
    const bool result = TrainerAgent::initImpl(cmd_parser);
    return readSampleOptions(cmd_parser, "trainer") && result;
}

void SampleTrainer::actionImpl() { sampleAction(); }

void SampleTrainer::sampleAction() {
    // 0: idle, 1: reset requested, 2: ball placed, waiting to kick.
    static int s_state = 0;
    static int s_wait_counter = 0;
    static Vector2D s_last_player_move_pos(0.0, 0.0);
    static bool s_slow_ball_reported = false;
    static bool s_absent_team_reported = false;  // since the team was last on the field

    if (world().existKickablePlayer()) {
        s_state = 1;
    }

    switch (s_state) {
        case 1: {
            // Player 1 of a team that is not on the field cannot be moved away from the ball,
            // so the drill restarts at every step: say so once each time the team is missing.
            if (isTeamOnField(*this, config().teamName())) {
                s_absent_team_reported = false;
            } else if (!s_absent_team_reported) {
                std::cerr << "trainer: ***WARNING*** no player of team_name ("
                          << printable(config().teamName())
                          << ") is on the field: the drill cannot move its player 1." << std::endl;
                s_absent_team_reported = true;
            }
            doRecover();
            doMoveBall(Vector2D(0.0, 0.0), Vector2D(0.0, 0.0));
            doChangeMode(PM_PlayOn);

            RealRNG angle_rng(0.0, 1.0);
            const AngleDeg angle(360.0 * angle_rng());
            const Vector2D move_pos = Vector2D::polar2vector(20.0, angle);
            s_last_player_move_pos = move_pos;
            const AngleDeg body(move_pos.th().degree() - 180.0);

            doMovePlayer(config().teamName(), 1, move_pos, body);
            doSay("move player");

            s_state = 2;
            std::cout << "trainer: actionImpl set ball center" << std::endl;
            break;
        }
        case 2: {
            ++s_wait_counter;
            if (s_wait_counter <= 3) {
                break;
            }
            if (world().playersLeft().empty()) {
                break;
            }
            const double speed_max = ServerParam::i().ballSpeedMax();
            if (speed_max < MIN_KICK_SPEED) {
                // The speed range would be empty: keep waiting for usable parameters.
                if (!s_slow_ball_reported) {
                    std::cerr << "trainer: ***WARNING*** ball_speed_max (" << speed_max
                              << ") is below the lowest kick speed (" << MIN_KICK_SPEED
                              << "): the drill does not kick." << std::endl;
                    s_slow_ball_reported = true;
                }
                break;
            }

            RealRNG speed_rng(MIN_KICK_SPEED, speed_max);
            RealRNG dir_rng(-50.0, 50.0);
            const AngleDeg ball_dir(s_last_player_move_pos.th().degree() + dir_rng());
            const double ball_speed = speed_rng();
            const Vector2D ball_vel = Vector2D::polar2vector(ball_speed, ball_dir);

            doMoveBall(Vector2D(0.0, 0.0), ball_vel);

            s_state = 0;
            s_wait_counter = 0;
            std::cout << "trainer: actionImpl start ball" << std::endl;
            break;
        }
        default:
            break;
    }
}
