#ifndef ORVIK_TYPES_H
#define ORVIK_TYPES_H

namespace orvik {

//! Which team: the numbers follow the server's sign convention.
enum SideID {
    LEFT = 1,
    NEUTRAL = 0,
    RIGHT = -1,
};

//! The server's own play-mode numbers, in the server's order.
enum PlayMode {
    PM_Null,
    PM_BeforeKickOff,
    PM_TimeOver,
    PM_PlayOn,
    PM_KickOff_Left,
    PM_KickOff_Right,
    PM_KickIn_Left,
    PM_KickIn_Right,
    PM_FreeKick_Left,
    PM_FreeKick_Right,
    PM_CornerKick_Left,
    PM_CornerKick_Right,
    PM_GoalKick_Left,
    PM_GoalKick_Right,
    PM_AfterGoal_Left,
    PM_AfterGoal_Right,
    PM_Drop_Ball,  // 16
    PM_OffSide_Left,
    PM_OffSide_Right,
    PM_PK_Left,
    PM_PK_Right,
    PM_FirstHalfOver,  // 21
    PM_Pause,
    PM_Human,
    PM_Foul_Charge_Left,
    PM_Foul_Charge_Right,
    PM_Foul_Push_Left,
    PM_Foul_Push_Right,
    PM_Foul_MultipleAttacker_Left,
    PM_Foul_MultipleAttacker_Right,
    PM_Foul_BallOut_Left,
    PM_Foul_BallOut_Right,
    PM_Back_Pass_Left,  // 32
    PM_Back_Pass_Right,
    PM_Free_Kick_Fault_Left,
    PM_Free_Kick_Fault_Right,
    PM_CatchFault_Left,
    PM_CatchFault_Right,
    PM_IndFreeKick_Left,  // 38
    PM_IndFreeKick_Right,
    PM_PenaltySetup_Left,  // 40
    PM_PenaltySetup_Right,
    PM_PenaltyReady_Left,
    PM_PenaltyReady_Right,
    PM_PenaltyTaken_Left,
    PM_PenaltyTaken_Right,
    PM_PenaltyMiss_Left,
    PM_PenaltyMiss_Right,
    PM_PenaltyScore_Left,   // 48
    PM_PenaltyScore_Right,  // 49
    PM_MAX                  // 50
};

//! Where the ball is, as the world model classifies it.
enum BallStatus {
    Ball_Null = 0,
    Ball_InField = 1,
    Ball_GoalL = 2,
    Ball_GoalR = 3,
    Ball_OutOfField = 4,
    Ball_MAX = 5,
};

constexpr int MAX_PLAYER = 11;      //!< players per team
constexpr int Unum_Unknown = -1;    //!< no uniform number
constexpr int Hetero_Unknown = -1;  //!< no player type learned yet
constexpr int Hetero_Default = 0;   //!< the default player type

//! Whether unum names a player of one team: 1 to MAX_PLAYER.
constexpr bool isValidUnum(const int unum) { return 1 <= unum && unum <= MAX_PLAYER; }

}  // namespace orvik

#endif
