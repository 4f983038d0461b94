// The arrow to the floating cube: its bearing from the eye, and where the overlay puts it.
#include "app/PickupMarker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "base/Facts.h"

namespace {

constexpr float kPi = 3.14159265f;

TEST(PickupMarker, BearingSaysHowFarToTurnAndHowFarToGo) {
  struct Case {
    const char* where;
    float yaw;
    glm::vec3 offset;  // target - eye
    float turn;
    int distance;
  };
  const glm::vec3 eye(10.0f, 4.0f, -5.0f);
  // Yaw 0 looks along +z; the view turns left (toward +x) as the yaw grows.
  for (const Case& c : {
           Case{"ahead", 0.0f, {0, 0, 20}, 0.0f, 20},
           Case{"to the left", 0.0f, {7, 0, 0}, kPi / 2, 7},
           Case{"to the right", 0.0f, {-7, 0, 0}, -kPi / 2, 7},
           Case{"ahead after a turn", kPi / 2, {30, 0, 0}, 0.0f, 30},
           Case{"behind, turning right", 3.0f, {0, 0, 1}, -3.0f, 1},
           Case{"behind, turning left", -3.0f, {0, 0, -1}, 3.0f - kPi, 1},
           Case{"half left and above: distance in three dimensions, rounded", 0.0f, {3, 4, 3}, kPi / 4, 6},
       }) {
    const vorn::PickupBearing bearing = vorn::pickupBearing(eye, c.yaw, eye + c.offset);
    EXPECT_NEAR(bearing.turn, c.turn, 1e-5f) << c.where;
    EXPECT_EQ(bearing.distance, c.distance) << c.where;
  }
  // From the start pose the cube's meadow lies a little more than a quarter turn to the
  // right, about 147 units away.
  const vorn::PickupBearing fromStart = vorn::pickupBearing(
      vorn::facts::startPose.playerBody, glm::radians(vorn::facts::startPose.yawDegrees), {0.0f, 2.0f, 15.0f});
  EXPECT_NEAR(glm::degrees(fromStart.turn), -104.1f, 0.1f);
  EXPECT_EQ(fromStart.distance, 147);
}

// Every printable character 10 pixels wide at scale 1, 36 above the baseline, 12 below.
vorn::GlyphTable evenFont() {
  vorn::GlyphTable glyphs;
  for (char c = ' '; c <= '~'; ++c) glyphs[c] = {1, {10, 48}, {0, 36}, 10 * 64};
  return glyphs;
}

// Twice the signed area of a polygon: positive for corners counter-clockwise.
float signedArea(const std::array<glm::vec2, 4>& corners) {
  float area = 0.0f;
  for (size_t i = 0; i < corners.size(); ++i) {
    const glm::vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area;
}

vorn::PixelBox boundsOf(const std::array<glm::vec2, 4>& corners) {
  vorn::PixelBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const glm::vec2& p : corners) {
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.bottom = std::min(box.bottom, p.y);
    box.top = std::max(box.top, p.y);
  }
  return box;
}

// The arrow circles the view's centre: above it when the cube is ahead, to the left
// when the cube is to the left, below it when the cube is behind, its tip pointing
// away from the centre; its label beyond it, clear of its square; all of it on screen.
TEST(PickupMarker, ArrowCirclesTheViewsCentreTowardTheCubeWithItsDistanceBeyond) {
  const vorn::GlyphTable glyphs = evenFont();
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{320, 240}, Size{800, 600}, Size{1280, 720}}) {
    const glm::vec2 centre(size.width / 2, size.height / 2);
    for (int step = -8; step < 8; ++step) {
      const float turn = step * kPi / 8;
      SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + ", turn " + std::to_string(turn));
      const vorn::PickupMarker marker = vorn::pickupMarker(glyphs, {turn, 42}, size.width, size.height);
      const glm::vec2 toArrow = marker.centre - centre;
      EXPECT_NEAR(glm::length(toArrow), marker.radius, 0.01f);
      EXPECT_NEAR(toArrow.x / marker.radius, -std::sin(turn), 1e-4f);
      EXPECT_NEAR(toArrow.y / marker.radius, std::cos(turn), 1e-4f);
      EXPECT_GE(marker.radius, 40.0f);  // clear of the crosshair and its cues
      // The tip is the corner farthest out; the notch lies between it and the wings.
      const float tip = glm::length(marker.arrow[0] - centre);
      for (int corner = 1; corner < 4; ++corner) EXPECT_LT(glm::length(marker.arrow[corner] - centre), tip);
      EXPECT_GT(signedArea(marker.arrow), 0.0f);
      EXPECT_GT(signedArea(marker.plate), 0.0f);
      const vorn::PixelBox square = boundsOf(marker.plate), arrow = boundsOf(marker.arrow);
      EXPECT_TRUE(arrow.left >= square.left && arrow.right <= square.right && arrow.bottom >= square.bottom &&
                  arrow.top <= square.top);

      EXPECT_EQ(marker.label.text, "cube: 42");
      EXPECT_TRUE(marker.label.onPlate);
      EXPECT_EQ(marker.label.scale, vorn::gameTextScale(size.width));
      const vorn::PixelBox label =
          vorn::textPlate(glyphs, marker.label.text, marker.label.x, marker.label.y, marker.label.scale,
                          marker.label.colour).box;
      EXPECT_FALSE(label.left < square.right && square.left < label.right && label.bottom < square.top &&
                   square.bottom < label.top)
          << "the label covers the arrow";
      // Beyond the arrow: farther from the view's centre along the arrow's line.
      const glm::vec2 labelCentre((label.left + label.right) / 2, (label.bottom + label.top) / 2);
      EXPECT_GT(glm::dot(labelCentre - centre, toArrow), glm::dot(toArrow, toArrow));
      for (const vorn::PixelBox& box : {square, label}) {
        EXPECT_GE(box.left, 0.0f);
        EXPECT_GE(box.bottom, 0.0f);
        EXPECT_LE(box.right, static_cast<float>(size.width));
        EXPECT_LE(box.top, static_cast<float>(size.height));
      }
    }
  }
}

}  // namespace
