#pragma once
// The way to the pick-up as the overlay shows it while the floating cube is in the
// game: an arrow circling the view's centre that points, seen from above, toward the
// cube (straight up when the cube is ahead, down when it is behind), with the cube's
// distance in whole units beside it.
//
// Does: the bearing from the eye and the marker's shapes and label, as values, for a
// drawing area of width x height pixels. Does not: draw (app/Overlay does) or decide
// whether the cube is still in the game.
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/OverlayLayout.h"
#include "view/GlyphLayout.h"

namespace vorn {

// Where a target lies from the eye, on the ground plane: how far to turn to face it
// (radians, positive to the left as the mouse look turns, in [-pi, pi)), and how far
// it is (whole world units, rounded, measured in three dimensions).
struct PickupBearing {
  float turn = 0.0f;
  int distance = 0;
};
// `yaw` is the camera's horizontal angle (0 looks along +z, growing to the left); the
// pitch plays no part: the arrow shows the way to walk.
PickupBearing pickupBearing(glm::vec3 eye, float yaw, glm::vec3 target);

// The marker's shapes in window pixels (origin bottom-left, y up), corners counter-
// clockwise. The arrow is a chevron (tip, left wing, notch, right wing) on a dark
// square turned with it; its centre lies `radius` from the view's centre in the arrow's
// direction. The label ("cube: 42") stands on a plate just beyond the arrow.
struct PickupMarker {
  glm::vec2 centre{0.0f};
  float radius = 0.0f;
  std::array<glm::vec2, 4> plate{};
  std::array<glm::vec2, 4> arrow{};
  OverlayText label;
};
PickupMarker pickupMarker(const GlyphTable& glyphs, const PickupBearing& bearing, int width, int height);

// How dark the square behind the arrow is, and its shade.
inline constexpr float kMarkerPlateOpacity = 0.7f;
inline constexpr glm::vec3 kMarkerPlateShade{0.0f};

}  // namespace vorn
