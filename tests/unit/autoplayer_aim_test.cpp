// The automated player's geometry without a game: bearings in the game camera's
// angles, which part of a target it aims at and when it sees none (also behind another
// player of a shared match), finding its bearings again from a skyline, and its place
// in a shared match.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "base/Facts.h"
#include "net/Match.h"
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

// A wall facing -z at `z`, of one-unit squares (two triangles each), as a finely
// modelled object has many triangles.
LevelObject wall(const std::string& name, float x0, float x1, float y0, float y1, float z, int points) {
  LevelObject object;
  object.name = name;
  object.points = points;
  object.min = {x0, y0, z};
  object.max = {x1, y1, z};
  for (float x = x0; x < x1; x += 1.0f)
    for (float y = y0; y < y1; y += 1.0f) {
      const glm::vec3 a(x, y, z), b(x + 1, y, z), c(x + 1, y + 1, z), d(x, y + 1, z);
      for (const glm::vec3& corner : {a, b, c, a, c, d}) object.triangles.push_back(corner);
    }
  return object;
}

// A shared match's server spends a ball on another player's sphere: a target wholly
// behind one is not worth a shot, and of one partly behind, the aim keeps clear.
TEST(AimPoint, KeepsTheLineOfFireClearOfOtherPlayers) {
  const glm::vec3 eye(0, 2, 0);
  const std::vector<glm::vec3> other = {{0, 2, 6}};
  LevelMap barn;
  barn.objects = {box("Barn", {-1, 0, 16}, {1, 4, 18}, 100)};  // small, straight behind the other
  ASSERT_TRUE(aimPoint(barn, 0, eye).has_value());
  EXPECT_FALSE(aimPoint(barn, 0, eye, other).has_value());
  // The wall's parts in sight lie left and right of the other player: their middle is
  // straight behind it, yet the aim must not be.
  LevelMap wide;
  wide.objects = {wall("Wall", -24, 24, 0, 6, 20, 100)};
  const std::optional<AimPoint> aim = aimPoint(wide, 0, eye, other);
  ASSERT_TRUE(aim.has_value());
  const glm::vec3 fire = glm::normalize(aim->point - eye);
  const float passes = glm::length(glm::cross(other[0] - eye, fire));  // the line's distance from the other
  EXPECT_GT(passes, vorn::facts::startPose.playerRadius + 0.2f);

  LevelMap both;
  both.objects = {barn.objects[0], wide.objects[0]};
  const std::vector<Plan> plans = rankTargets(both, eye, {}, other);
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_EQ(plans[0].index, 1);
}

TEST(AimShared, ThePlacesAreWhereTheGamePutsThePlayers) {
  for (int slot = 0; slot < static_cast<int>(vorn::net::kMaxPlayers); ++slot) {
    const glm::vec3 expected =
        vorn::net::startOf(static_cast<vorn::net::PlayerSlot>(slot), vorn::facts::startPose.playerBody);
    EXPECT_LT(glm::length(sharedStart(slot) - expected), 1e-4f) << "slot " << slot;
  }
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

// Places a few units apart see the same far hills but the near trees higher or lower:
// the skyline seen (from a view whose yaw is known closely, with a few columns spoilt
// by something in front) picks out the place it was seen from.
TEST(AimSkyline, TheSkylineSeenTellsWhichPlaceItWasSeenFrom) {
  std::vector<Skyline> places;
  for (float nearTree : {0.30f, 0.24f, 0.20f}) {
    std::vector<float> elevations(360);
    for (int degree = 0; degree < 360; ++degree) {
      const float hills = 0.1f + 0.03f * std::sin(glm::radians(5.0f * degree));
      const bool tree = degree >= 160 && degree < 175;
      elevations[degree] = tree ? nearTree : hills;
    }
    places.emplace_back(elevations);
  }
  for (int from = 0; from < 3; ++from) {
    std::vector<std::pair<float, float>> seen;
    for (float degree = 135.0f; degree < 205.0f; degree += 1.5f) {
      const float yaw = glm::radians(degree);
      seen.emplace_back(yaw - 0.01f, places[from].at(yaw));
    }
    for (int spoilt = 20; spoilt < 24; ++spoilt) seen[spoilt].second = 0.6f;
    EXPECT_EQ(bestFittingSkyline(places, seen, 0.02f), from);
  }
  EXPECT_EQ(bestFittingSkyline(places, {}, 0.02f), -1);
}

}  // namespace
