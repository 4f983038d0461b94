// The automated player's geometry without a game: bearings in the game camera's
// angles, which part of a target it aims at and when it sees none, and finding its
// bearings again from a skyline.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>

#include "tests/autoplayer/Aim.h"

namespace {

using namespace autoplayer;

constexpr float kPi = 3.14159265f;

TEST(AimBearing, YawAndPitchFollowTheGameCamera) {
  const struct {
    glm::vec3 point;
    float yaw, pitch;
  } cases[] = {
      {{0, 0, 5}, 0.0f, 0.0f},          // yaw 0 looks along +z
      {{5, 0, 0}, kPi / 2, 0.0f},       // +x is a quarter turn
      {{0, 0, -5}, kPi, 0.0f},          // behind
      {{0, 5, 5}, 0.0f, kPi / 4},       // up is positive pitch
      {{-3, -3, 0}, -kPi / 2, -kPi / 4},
  };
  const glm::vec3 eye(1, 2, 3);
  for (const auto& c : cases) {
    const Bearing b = bearingTowards(eye, eye + c.point);
    EXPECT_NEAR(wrapAngle(b.yaw - c.yaw), 0.0f, 1e-5f) << c.point.x << "," << c.point.y << "," << c.point.z;
    EXPECT_NEAR(b.pitch, c.pitch, 1e-5f);
  }
}

TEST(AimBearing, WrapAngleTakesTheShortWayRound) {
  const struct {
    float given, expected;
  } cases[] = {{0.0f, 0.0f}, {1.5f * kPi, -0.5f * kPi}, {-1.5f * kPi, 0.5f * kPi}, {4.25f * kPi, 0.25f * kPi}};
  for (const auto& c : cases) EXPECT_NEAR(wrapAngle(c.given), c.expected, 1e-5f) << c.given;
}

// A box object of the level map, as the OBJ loader leaves one: triangles and bounds.
LevelObject box(const std::string& name, glm::vec3 min, glm::vec3 max, int points) {
  LevelObject object;
  object.name = name;
  object.points = points;
  object.min = min;
  object.max = max;
  const glm::vec3 c[8] = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, max.y, min.z}, {min.x, max.y, min.z},
                          {min.x, min.y, max.z}, {max.x, min.y, max.z}, {max.x, max.y, max.z}, {min.x, max.y, max.z}};
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
  for (const auto& f : faces)
    for (const int i : {f[0], f[1], f[2], f[0], f[2], f[3]}) object.triangles.push_back(c[i]);
  return object;
}

TEST(AimPoint, AimsAtTheVisibleFaceAndSeesNothingHiddenNearOrOutOfReach) {
  const glm::vec3 eye(0, 2, 0);
  LevelMap level;
  level.objects = {box("Barn", {-2, 0, 20}, {2, 4, 22}, 100),        // in front, in reach
                   box("Wall", {-3, 0, -12}, {3, 6, -11}, 100),      // hides the shed
                   box("Shed", {-1, 0, -30}, {1, 3, -28}, 100),
                   box("Crate", {4, 0, -1}, {5, 1, 1}, 100),          // nearer than a shot can be aimed
                   box("Tower", {-1, 0, 100}, {1, 30, 102}, 100)};    // beyond reach
  const std::optional<AimPoint> barn = aimPoint(level, 0, eye);
  ASSERT_TRUE(barn.has_value());
  EXPECT_NEAR(barn->point.z, 20.0f, 1e-3f);  // on the face towards the eye
  EXPECT_LE(std::abs(barn->point.x), 2.0f);
  EXPECT_GT(barn->width, 1.0f);
  for (int hidden : {2, 3, 4}) EXPECT_FALSE(aimPoint(level, hidden, eye).has_value()) << level.objects[hidden].name;

  // The wall and the barn are the targets; the shed cannot be seen.
  const std::vector<Plan> plans = rankTargets(level, eye, {});
  ASSERT_EQ(plans.size(), 2u);
  const std::vector<Plan> afterBarn = rankTargets(level, eye, {{0, true}});
  ASSERT_EQ(afterBarn.size(), 1u);
  EXPECT_EQ(afterBarn[0].index, 1);
}

TEST(AimSkyline, TheBestShiftUndoesADriftedYaw) {
  // A skyline of hills, and what the player sees of it when it believes it looks
  // `drift` further left than it does.
  std::vector<float> elevations(360);
  for (int degree = 0; degree < 360; ++degree)
    elevations[degree] = 0.1f + 0.08f * std::sin(glm::radians(3.0f * degree)) + 0.03f * std::sin(glm::radians(11.0f * degree));
  const Skyline skyline(elevations);
  for (float drift : {0.0f, 0.3f, -0.45f}) {
    std::vector<std::pair<float, float>> seen;
    for (float yaw = 1.0f; yaw < 2.0f; yaw += 0.02f) seen.emplace_back(yaw - drift, skyline.at(yaw));
    EXPECT_NEAR(skyline.bestShift(seen), drift, 0.005f) << drift;
  }
}

}  // namespace
