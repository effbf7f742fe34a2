#ifndef ORVIK_COACH_GLOBAL_OBJECT_H
#define ORVIK_COACH_GLOBAL_OBJECT_H

#include <ostream>

#include "orvik/geom/angle_deg.h"
#include "orvik/geom/vector_2d.h"
#include "orvik/types.h"

namespace orvik {

//! The ball as a full-field view shows it.
class GlobalBallObject {
  private:
    Vector2D M_pos;
    Vector2D M_vel;

  public:
    GlobalBallObject() : M_pos(0.0, 0.0), M_vel(0.0, 0.0) {}

    const Vector2D& pos() const { return M_pos; }
    const Vector2D& vel() const { return M_vel; }

    void setPos(const double& x, const double& y) { M_pos.assign(x, y); }
    void setVel(const double& vx, const double& vy) { M_vel.assign(vx, vy); }
};

//! One player as a full-field view shows it, with the counters kept across views.
class GlobalPlayerObject {
  private:
    SideID M_side;
    int M_unum;
    bool M_goalie;
    int M_type;  //!< heterogeneous type id; -1 unknown
    Vector2D M_pos;
    Vector2D M_vel;
    AngleDeg M_body;
    AngleDeg M_face;      //!< body plus neck
    int M_pointto_cycle;  //!< consecutive views in which the player pointed
    AngleDeg M_pointto_angle;
    bool M_kicked;
    int M_tackle_cycle;  //!< consecutive views in which the player was tackling

  public:
    GlobalPlayerObject();

    SideID side() const { return M_side; }
    int unum() const { return M_unum; }
    bool goalie() const { return M_goalie; }
    int type() const { return M_type; }
    const Vector2D& pos() const { return M_pos; }
    const Vector2D& vel() const { return M_vel; }
    const AngleDeg& body() const { return M_body; }
    const AngleDeg& face() const { return M_face; }
    int pointtoCycle() const { return M_pointto_cycle; }
    const AngleDeg& pointtoAngle() const { return M_pointto_angle; }
    bool isPointing() const { return M_pointto_cycle > 0; }
    bool kicked() const { return M_kicked; }
    int tackleCycle() const { return M_tackle_cycle; }
    bool isTackling() const { return M_tackle_cycle > 0; }

    //! A goalie always plays the default type, so the flag also sets the type to 0.
    void setTeam(SideID side, int unum, bool goalie);
    void setPos(const double& x, const double& y) { M_pos.assign(x, y); }
    void setVel(const double& vx, const double& vy) { M_vel.assign(vx, vy); }
    void setAngle(const double& body, const double& neck);
    void setArm(const double& dir);
    void setKick(bool kicked) { M_kicked = kicked; }
    void setTackle() { M_tackle_cycle = 1; }

    //! Merges a newly seen object into this kept one; the type is left unchanged.
    void update(const GlobalPlayerObject& other);

    std::ostream& print(std::ostream& os) const;
};

}  // namespace orvik

#endif
