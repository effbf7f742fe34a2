/*
 * Implements a full-field view's player: the constructor starts every field unknown or zero, the
 * setters fill one freshly read view, and update merges such a view into the kept object, carrying
 * the pointing and tackling counters across consecutive views.
 */
#include "orvik/coach/global_object.h"

namespace orvik {

GlobalPlayerObject::GlobalPlayerObject()
    : M_side(NEUTRAL),
      M_unum(Unum_Unknown),
      M_goalie(false),
      M_type(Hetero_Unknown),
      M_pos(Vector2D::INVALIDATED),
      M_vel(0.0, 0.0),
      M_body(0.0),
      M_face(0.0),
      M_pointto_cycle(0),
      M_pointto_angle(0.0),
      M_kicked(false),
      M_tackle_cycle(0) {}

// A non-goalie keeps whatever type it already had; only the goalie flag changes it.
void GlobalPlayerObject::setTeam(SideID side, int unum, bool goalie) {
    M_side = side;
    M_unum = unum;
    M_goalie = goalie;
    if (goalie) {
        M_type = Hetero_Default;
    }
}

// Face is body plus neck: body 30 and neck -45 give face -15.
void GlobalPlayerObject::setAngle(const double& body, const double& neck) {
    M_body = body;
    M_face = body + neck;
}

void GlobalPlayerObject::setArm(const double& dir) {
    M_pointto_cycle = 1;
    M_pointto_angle = dir;
}

void GlobalPlayerObject::update(const GlobalPlayerObject& other) {
    M_side = other.M_side;
    M_unum = other.M_unum;
    M_goalie = other.M_goalie;
    M_pos = other.M_pos;
    M_vel = other.M_vel;
    M_body = other.M_body;
    M_face = other.M_face;
    // A pointing view raises the kept count, so three pointing views in a row give 3; a view
    // without pointing resets it to 0 and leaves the last angle in place. Tackling is counted the
    // same way below.
    if (other.isPointing()) {
        ++M_pointto_cycle;
        M_pointto_angle = other.M_pointto_angle;
    } else {
        M_pointto_cycle = 0;
    }
    M_kicked = other.M_kicked;
    if (other.isTackling()) {
        ++M_tackle_cycle;
    } else {
        M_tackle_cycle = 0;
    }
}

std::ostream& GlobalPlayerObject::print(std::ostream& os) const {
    os << "Player (" << (M_side == LEFT ? "l " : "r ") << M_unum << (M_goalie ? " g) " : ") ")
       << M_pos << ' ' << M_vel << ' ' << M_body.degree() << ' ' << M_face.degree();
    if (isPointing()) {
        os << " arm:cycle=" << M_pointto_cycle << "dir=" << M_pointto_angle.degree();
    }
    if (M_kicked) {
        os << " kicked";
    }
    if (isTackling()) {
        os << " tackle=" << M_tackle_cycle;
    }
    return os;
}

}  // namespace orvik
