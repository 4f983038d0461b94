#pragma once
// The automated player's geometry, pure functions of the level and the eye: which way
// to look at a point, where to aim so that a falling shot meets it, which part of a
// target is worth a shot and how the targets rank, and the skyline it finds its
// bearings by. Does not: see the screen, move the mouse or keep any state of a game.
//
// Angles are the game camera's: yaw about +y with 0 looking along +z, pitch positive
// looking up, both in radians. Positions are world units.
#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "tests/autoplayer/LevelMap.h"

namespace autoplayer {

// What the player knows of the shots and the level, as a player learns it by playing.
struct ShotKnowledge {
  float speed = 100.0f;        // units per second along the view
  float gravity = 9.81f;
  float reach = 62.0f;         // farthest target worth a shot
  float nearest = 8.0f;        // nearer points need steep shots
  float steepestDown = -0.2f;  // sine of the lowest aim
  float sureAngle = 0.08f;     // radians a target must fill to be hit every time
  // Before the first game the eye waits at its place before the first game; the first
  // game frame pulls the sphere towards it with a force that falls with that frame's
  // length (the whole time since the program started, never less than the title
  // sequence's 15 s, watched or skipped), so the sphere slides a little towards it
  // before it rests. Measured: about 0.255 / t of the way, t in seconds.
  float firstFramePull = 0.255f;
};
inline constexpr ShotKnowledge shots{};

struct Bearing {
  float yaw = 0.0f;
  float pitch = 0.0f;
};

// The yaw and pitch that look from `eye` at `point`.
Bearing bearingTowards(const glm::vec3& eye, const glm::vec3& point);

// `angle` brought into [-pi, pi] by whole turns.
float wrapAngle(float angle);

// The point to look at so that a shot from `eye`, falling on its way, meets `target`:
// the target raised by the drop over the flight.
glm::vec3 aimAbove(const glm::vec3& eye, const glm::vec3& target);

// Where the eye rests once the player's sphere has dropped: its start slid towards the
// eye's place before the first game by the first frame's pull, at the sphere's radius
// above the landscape. `firstFrame` is the time from the program's start to the Enter
// press, in seconds; the game takes a shorter time as the title sequence's 15 s.
glm::vec3 restingEye(const LevelMap& level, float firstFrame);

// Where the eye rests once a sphere placed at `place` has dropped straight down: at the
// sphere's radius above the landscape.
glm::vec3 restingEyeAt(const LevelMap& level, const glm::vec3& place);

// The place of the player in `slot` of a shared match, where the game puts its sphere
// on joining: the level's start for the first, each further one kStartSpacing behind
// the one before along the start's view (as net::startOf). No pull moves it: the game
// puts the eye there too.
glm::vec3 sharedStart(int slot);

// The point of a target to aim at, and `width`: the smaller of the visible part's
// horizontal and vertical extents, in units.
struct AimPoint {
  glm::vec3 point{0.0f};
  float width = 0.0f;
};

// A visible triangle centre near the middle of what the eye can see of objects[index];
// none when nothing of it is visible within reach. Points that need a steep downward
// shot are left out: a ball fired steeply down meets the ground while still inside the
// player's sphere and shoves the player away from where it aims. So are points whose
// line of fire passes through one of `others`, the centres of other players' spheres
// (startPose.playerRadius): a shared match's server spends a ball on the player it
// touches.
std::optional<AimPoint> aimPoint(const LevelMap& level, int index, const glm::vec3& eye,
                                 const std::vector<glm::vec3>& others = {});

// A target worth a shot: its index, where to aim, and its expected points.
struct Plan {
  int index = -1;
  glm::vec3 point{0.0f};
  float value = 0.0f;
};

// The targets not painted yet, by expected points: a target's points times how likely
// a shot hits it, which grows with the angle its visible part fills (a wall, a crown)
// and falls for thin or far ones (a trunk, a fence rail). The ground is left alone:
// painted, it would lie behind the paint line in the line's own colours and hide
// which colour is selected.
// `others` as for aimPoint.
std::vector<Plan> rankTargets(const LevelMap& level, const glm::vec3& eye, const std::map<int, bool>& painted,
                              const std::vector<glm::vec3>& others = {});

// The skyline around the eye: the elevation of the highest thing of the level against
// the sky for each whole degree of yaw. The far hills barely move when the eye does,
// so a few units of drift do not spoil a match.
class Skyline {
 public:
  static Skyline seenFrom(const LevelMap& level, const glm::vec3& eye);
  explicit Skyline(std::vector<float> elevations) : elevations_(std::move(elevations)) {}  // 360 of them

  // The elevation at any yaw, interpolated between whole degrees.
  float at(float yaw) const;

  // The yaw shift (within +-0.6 rad) that best lays `seen`, (yaw, elevation) pairs as
  // the player believes it looks, onto this skyline: what to add to its belief.
  float bestShift(const std::vector<std::pair<float, float>>& seen) const;

  // How far `seen`, shifted by `shift` in yaw, lies off this skyline: the mean
  // difference in elevation, each capped at 0.05 rad so that a few columns spoilt by
  // something in front (another player's figure, a name) weigh little.
  float mismatch(const std::vector<std::pair<float, float>>& seen, float shift) const;

 private:
  std::vector<float> elevations_;
};

// The index of the skyline among `skylines` that `seen` fits best, each allowed a yaw
// shift within +-`slack` rad (the view's yaw is known that closely); -1 when `seen` is
// empty. Telling places apart: from a few units away near trees and roofs stand higher
// or lower against the sky, while the far hills hardly move.
int bestFittingSkyline(const std::vector<Skyline>& skylines, const std::vector<std::pair<float, float>>& seen,
                       float slack);

}  // namespace autoplayer
