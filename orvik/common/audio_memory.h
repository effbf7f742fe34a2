#ifndef ORVIK_COMMON_AUDIO_MEMORY_H
#define ORVIK_COMMON_AUDIO_MEMORY_H

#include <cstddef>
#include <deque>
#include <string>

#include "orvik/game_time.h"
#include "orvik/geom/angle_deg.h"
#include "orvik/geom/vector_2d.h"

namespace orvik {

//! The decoded spoken messages of our own players. Each kind keeps only the records heard at
//! the latest time a message of that kind arrived, in the order they were decoded, and of them
//! the newest MAX_RECORDS_PER_TIME: a record beyond that makes room by dropping the kind's
//! oldest one of that time. Every record is taken, quietly, at a constant cost. A kind's
//! records stay valid until the next setter call of that kind.
class AudioMemory {
  public:
    //! With the eye on, one time is one server step: a handful of heard texts per player, each a
    //! few characters holding a record per character at most. With the eye off a clock that
    //! stands still (before kick-off, at half time) keeps one time for as long as it stands,
    //! while the players go on talking: the records of one kind at one time then pile up without
    //! end, and the bound keeps the newest of them, the ones worth knowing.
    static constexpr std::size_t MAX_RECORDS_PER_TIME = 1024;

    struct Ball {
        int sender_;
        Vector2D pos_;
        Vector2D vel_;
        Ball(int sender, const Vector2D& pos, const Vector2D& vel)
            : sender_(sender), pos_(pos), vel_(vel) {}
    };

    struct Pass {
        int sender_;
        int receiver_;
        Vector2D pos_;  //!< receive point
        Pass(int sender, int receiver, const Vector2D& pos)
            : sender_(sender), receiver_(receiver), pos_(pos) {}
    };

    struct OurIntercept {
        int sender_;
        int unum_;
        int cycle_;
        OurIntercept(int sender, int unum, int cycle)
            : sender_(sender), unum_(unum), cycle_(cycle) {}
    };

    struct OppIntercept {
        int sender_;
        int unum_;  //!< the opponent's own uniform number
        int cycle_;
        OppIntercept(int sender, int unum, int cycle)
            : sender_(sender), unum_(unum), cycle_(cycle) {}
    };

    struct Goalie {
        int sender_;
        Vector2D pos_;
        AngleDeg body_;
        Goalie(int sender, const Vector2D& pos, const AngleDeg& body)
            : sender_(sender), pos_(pos), body_(body) {}
    };

    struct Player {
        int sender_;
        int unum_;
        Vector2D pos_;
        AngleDeg body_;
        double stamina_;  //!< -1.0 when the message carried none
        Player(int sender, int unum, const Vector2D& pos, const AngleDeg& body,
               const double& stamina)
            : sender_(sender), unum_(unum), pos_(pos), body_(body), stamina_(stamina) {}
    };

    struct OffsideLine {
        int sender_;
        double x_;
        OffsideLine(int sender, const double& x) : sender_(sender), x_(x) {}
    };

    struct DefenseLine {
        int sender_;
        double x_;
        DefenseLine(int sender, const double& x) : sender_(sender), x_(x) {}
    };

    struct WaitRequest {
        int sender_;
        explicit WaitRequest(int sender) : sender_(sender) {}
    };

    struct PassRequest {
        int sender_;
        Vector2D pos_;
        PassRequest(int sender, const Vector2D& pos) : sender_(sender), pos_(pos) {}
    };

    struct Stamina {
        int sender_;
        double rate_;
        Stamina(int sender, const double& rate) : sender_(sender), rate_(rate) {}
    };

    struct Recovery {
        int sender_;
        double rate_;
        Recovery(int sender, const double& rate) : sender_(sender), rate_(rate) {}
    };

    struct Dribble {
        int sender_;
        Vector2D target_;
        int count_;
        Dribble(int sender, const Vector2D& target, int count)
            : sender_(sender), target_(target), count_(count) {}
    };

    struct FreeMessage {
        int sender_;
        std::string message_;
        FreeMessage(int sender, const std::string& message) : sender_(sender), message_(message) {}
    };

  private:
    std::deque<Ball> M_ball;
    GameTime M_ball_time;
    std::deque<Pass> M_pass;
    GameTime M_pass_time;
    std::deque<OurIntercept> M_our_intercept;
    GameTime M_our_intercept_time;
    std::deque<OppIntercept> M_opp_intercept;
    GameTime M_opp_intercept_time;
    std::deque<Goalie> M_goalie;
    GameTime M_goalie_time;
    std::deque<Player> M_player;
    GameTime M_player_time;
    std::deque<OffsideLine> M_offside_line;
    GameTime M_offside_line_time;
    std::deque<DefenseLine> M_defense_line;
    GameTime M_defense_line_time;
    std::deque<WaitRequest> M_wait_request;
    GameTime M_wait_request_time;
    std::deque<PassRequest> M_pass_request;
    GameTime M_pass_request_time;
    std::deque<Stamina> M_stamina;
    GameTime M_stamina_time;
    std::deque<Recovery> M_recovery;
    GameTime M_recovery_time;
    std::deque<Dribble> M_dribble;
    GameTime M_dribble_time;
    std::deque<FreeMessage> M_free_message;
    GameTime M_free_message_time;

  public:
    AudioMemory();
    virtual ~AudioMemory();

    AudioMemory(const AudioMemory&) = delete;
    AudioMemory& operator=(const AudioMemory&) = delete;

    // Every setter takes the time the message was heard as its last argument.
    virtual void setBall(int sender, const Vector2D& pos, const Vector2D& vel,
                         const GameTime& current);
    virtual void setPass(int sender, int receiver, const Vector2D& pos, const GameTime& current);
    //! A unum above 11 is an opponent (stored as unum - 11); the cycle is stored minus 1, >= 0.
    virtual void setIntercept(int sender, int unum, int cycle, const GameTime& current);
    virtual void setOpponentGoalie(int sender, const Vector2D& pos, const AngleDeg& body,
                                   const GameTime& current);
    virtual void setPlayer(int sender, int unum, const Vector2D& pos, const AngleDeg& body,
                           const double& stamina, const GameTime& current);
    virtual void setOffsideLine(int sender, const double& x, const GameTime& current);
    virtual void setDefenseLine(int sender, const double& x, const GameTime& current);
    virtual void setWaitRequest(int sender, const GameTime& current);
    virtual void setPassRequest(int sender, const Vector2D& pos, const GameTime& current);
    virtual void setStamina(int sender, const double& rate, const GameTime& current);
    virtual void setRecovery(int sender, const double& rate, const GameTime& current);
    virtual void setDribbleTarget(int sender, const Vector2D& target, int count,
                                  const GameTime& current);
    virtual void setFreeMessage(int sender, const std::string& message, const GameTime& current);

    const std::deque<Ball>& ball() const { return M_ball; }
    const GameTime& ballTime() const { return M_ball_time; }
    const std::deque<Pass>& pass() const { return M_pass; }
    const GameTime& passTime() const { return M_pass_time; }
    const std::deque<OurIntercept>& ourIntercept() const { return M_our_intercept; }
    const GameTime& ourInterceptTime() const { return M_our_intercept_time; }
    const std::deque<OppIntercept>& oppIntercept() const { return M_opp_intercept; }
    const GameTime& oppInterceptTime() const { return M_opp_intercept_time; }
    const std::deque<Goalie>& goalie() const { return M_goalie; }
    const GameTime& goalieTime() const { return M_goalie_time; }
    const std::deque<Player>& player() const { return M_player; }
    const GameTime& playerTime() const { return M_player_time; }
    const std::deque<OffsideLine>& offsideLine() const { return M_offside_line; }
    const GameTime& offsideLineTime() const { return M_offside_line_time; }
    const std::deque<DefenseLine>& defenseLine() const { return M_defense_line; }
    const GameTime& defenseLineTime() const { return M_defense_line_time; }
    const std::deque<WaitRequest>& waitRequest() const { return M_wait_request; }
    const GameTime& waitRequestTime() const { return M_wait_request_time; }
    const std::deque<PassRequest>& passRequest() const { return M_pass_request; }
    const GameTime& passRequestTime() const { return M_pass_request_time; }
    const std::deque<Stamina>& stamina() const { return M_stamina; }
    const GameTime& staminaTime() const { return M_stamina_time; }
    const std::deque<Recovery>& recovery() const { return M_recovery; }
    const GameTime& recoveryTime() const { return M_recovery_time; }
    const std::deque<Dribble>& dribble() const { return M_dribble; }
    const GameTime& dribbleTime() const { return M_dribble_time; }
    const std::deque<FreeMessage>& freeMessage() const { return M_free_message; }
    const GameTime& freeMessageTime() const { return M_free_message_time; }
};

}  // namespace orvik

#endif
