#include "app/PickupMarker.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace vorn {

namespace {

constexpr float kPi = 3.14159265f;

// Sizes as fractions of the drawing area's height, each with a floor in pixels for
// small windows: the circle the arrow runs on (clear of the crosshair and the hit cues
// around it), and the arrow's half length.
constexpr float kRadius = 0.14f;
constexpr float kSmallestRadius = 40.0f;
constexpr float kArrowSize = 0.022f;
constexpr float kSmallestArrowSize = 7.0f;
// The chevron and its square, in arrow sizes along the arrow and across it.
constexpr float kTip = 1.0f, kWingBack = 0.8f, kWingSpread = 0.9f, kNotchBack = 0.3f, kPlateHalf = 1.3f;
// Pixels between the square and the label's plate.
constexpr float kLabelGap = 4.0f;
const glm::vec3 kLabelColour{1.0f};

// The same angle in [-pi, pi).
float wrapAngle(float angle) {
  angle = std::fmod(angle + kPi, 2.0f * kPi);
  if (angle < 0.0f) angle += 2.0f * kPi;
  return angle - kPi;
}

}  // namespace

PickupBearing pickupBearing(glm::vec3 eye, float yaw, glm::vec3 target) {
  const glm::vec3 offset = target - eye;
  PickupBearing bearing;
  // Facing the target needs the yaw whose view direction (sin yaw, cos yaw) points at it.
  bearing.turn = wrapAngle(std::atan2(offset.x, offset.z) - yaw);
  bearing.distance = static_cast<int>(std::lround(glm::length(offset)));
  return bearing;
}

PickupMarker pickupMarker(const GlyphTable& glyphs, const PickupBearing& bearing, int width, int height) {
  const float h = static_cast<float>(height);
  PickupMarker marker;
  marker.radius = std::max(kSmallestRadius, kRadius * h);
  const float size = std::max(kSmallestArrowSize, kArrowSize * h);
  // On the screen a turn to the left puts the arrow to the left of straight up.
  const glm::vec2 along(-std::sin(bearing.turn), std::cos(bearing.turn));
  const glm::vec2 across(along.y, -along.x);  // to the arrow's right
  marker.centre = glm::vec2(width / 2, height / 2) + marker.radius * along;
  const glm::vec2 c = marker.centre;
  marker.arrow = {c + kTip * size * along, c - kWingBack * size * along - kWingSpread * size * across,
                  c - kNotchBack * size * along, c - kWingBack * size * along + kWingSpread * size * across};
  const float half = kPlateHalf * size;
  marker.plate = {c + half * (along - across), c + half * (-along - across), c + half * (-along + across),
                  c + half * (along + across)};

  // The label beyond the square, its box's centre on the arrow's line.
  marker.label.text = "cube: " + std::to_string(bearing.distance);
  marker.label.scale = gameTextScale(width);
  marker.label.colour = kLabelColour;
  marker.label.onPlate = true;
  const PixelBox box = textPlate(glyphs, marker.label.text, 0, 0, marker.label.scale, kLabelColour).box;
  const glm::vec2 labelHalf((box.right - box.left) / 2.0f, (box.top - box.bottom) / 2.0f);
  // The turned square's upright bounds reach as far across as up; the label's plate
  // goes as little along the arrow's line as clears them in x or in y.
  const float squareHalf = half * (std::abs(along.x) + std::abs(along.y));
  const auto clearance = [](float halves, float step) { return step > 1e-6f ? halves / step : 1e9f; };
  const float distance = std::min(clearance(squareHalf + labelHalf.x, std::abs(along.x)),
                                  clearance(squareHalf + labelHalf.y, std::abs(along.y)));
  const glm::vec2 labelCentre = c + (distance + kLabelGap) * along;
  marker.label.x = static_cast<int>(std::lround(labelCentre.x - (box.left + box.right) / 2.0f));
  marker.label.y = static_cast<int>(std::lround(labelCentre.y - (box.bottom + box.top) / 2.0f));
  return marker;
}

}  // namespace vorn
