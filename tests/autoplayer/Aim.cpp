#include "tests/autoplayer/Aim.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/GameConfig.h"
#include "base/Facts.h"
#include "net/Match.h"

namespace autoplayer {

using vorn::facts::startPose;

Bearing bearingTowards(const glm::vec3& eye, const glm::vec3& point) {
  // A difference along +x gives yaw pi/2, along +z yaw 0. Equal points give zero for both angles,
  // as atan2(0, 0) is 0.
  const glm::vec3 d = point - eye;
  return {std::atan2(d.x, d.z), std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z))};
}

float wrapAngle(float a) {
  while (a > static_cast<float>(M_PI)) a -= 2.0f * static_cast<float>(M_PI);
  while (a < -static_cast<float>(M_PI)) a += 2.0f * static_cast<float>(M_PI);
  return a;
}

glm::vec3 aimAbove(const glm::vec3& eye, const glm::vec3& target) {
  // The flight time takes the straight distance at constant speed: 50 units at 100 a second take
  // 0.5 s, so the aim rises by about 1.23.
  const float flight = glm::length(target - eye) / shots.speed;
  return target + glm::vec3(0.0f, 0.5f * shots.gravity * flight * flight, 0.0f);
}

glm::vec3 restingEye(const LevelMap& level, float firstFrame) {
  constexpr auto kShortestTitle = static_cast<float>(vorn::rules::loadingTextUntil);
  const glm::vec3 start = startPose.playerBody;
  const glm::vec3 pull = startPose.eyeBeforeFirstGame - start;
  const float share = shots.firstFramePull / std::max(firstFrame, kShortestTitle);
  return restingEyeAt(level, start + glm::vec3(pull.x, 0.0f, pull.z) * share);
}

glm::vec3 restingEyeAt(const LevelMap& level, const glm::vec3& place) {
  // A NaN height would spread into every later distance and ray, so 0.5 stands in for it.
  const float ground = level.heightOf(vorn::facts::names.landscape, place.x, place.z);
  return {place.x, (std::isnan(ground) ? 0.5f : ground) + startPose.playerRadius, place.z};
}

glm::vec3 sharedStart(int slot) {
  const float yaw = glm::radians(startPose.yawDegrees);
  const glm::vec3 along(std::sin(yaw), 0.0f, std::cos(yaw));
  return startPose.playerBody - along * (vorn::net::kStartSpacing * static_cast<float>(slot));
}

namespace {

// Room kept between a line of fire and another player's sphere: the ball's own radius
// and the little the ball's arc and a shoved sphere take it off the straight line.
constexpr float kClearOfOthers = 0.6f;

// Whether the segment from `eye` to `point` keeps clear of every sphere of `others`.
bool clearOf(const std::vector<glm::vec3>& others, const glm::vec3& eye, const glm::vec3& point) {
  const glm::vec3 along = point - eye;
  const float length = glm::length(along);
  for (const glm::vec3& centre : others) {
    // The nearest point of the segment to the centre. Clamping keeps it between the ends, so a
    // sphere behind the eye or beyond the target is measured from that end and not from the
    // endless line.
    const float t = std::clamp(glm::dot(centre - eye, along) / (length * length), 0.0f, 1.0f);
    if (glm::length(eye + along * t - centre) < startPose.playerRadius + kClearOfOthers) return false;
  }
  return true;
}

}  // namespace

std::optional<AimPoint> aimPoint(const LevelMap& level, int index, const glm::vec3& eye,
                                 const std::vector<glm::vec3>& others) {
  const LevelObject& object = level.objects[index];
  std::vector<glm::vec3> visible;
  const size_t triangles = object.triangles.size() / 3;
  // Limits the ray casts to fewer than 120 an object: 600 triangles are sampled every tenth, while
  // 119 are all tried.
  const size_t step = std::max<size_t>(1, triangles / 60);
  for (size_t t = 0; t < triangles; t += step) {
    const glm::vec3 centre =
        (object.triangles[3 * t] + object.triangles[3 * t + 1] + object.triangles[3 * t + 2]) / 3.0f;
    const glm::vec3 toward = centre - eye;
    const float distance = glm::length(toward);
    // These cheap tests spare a ray cast. The nearest limit comes first, so a zero distance never
    // reaches the division.
    if (distance < shots.nearest || distance > shots.reach || toward.y / distance < shots.steepestDown) continue;
    if (!clearOf(others, eye, centre)) continue;
    // Visible: the first thing the line of sight meets is this very triangle, not
    // another object nor the front of this one.
    const RayHit hit = level.castRay(eye, toward / distance, distance + 0.5f);
    // The ray runs half a unit past the centre so that rounding cannot stop it short; a hit up to
    // 0.05 in front still counts as this triangle.
    if (hit.object == index && hit.distance > distance - 0.05f) visible.push_back(centre);
  }
  if (visible.empty()) return std::nullopt;
  glm::vec3 mean(0.0f);
  for (const glm::vec3& p : visible) mean += p;
  mean /= static_cast<float>(visible.size());
  // Aim where the line of sight through the middle of the visible part meets the
  // object; if it meets something else first, or passes another player, at the
  // visible triangle nearest to it.
  AimPoint aim;
  const glm::vec3 towardMean = glm::normalize(mean - eye);
  // The mean of the centres may float in front of or behind a curved surface, so the ray gets 10
  // units more to reach it.
  const RayHit middle = level.castRay(eye, towardMean, glm::length(mean - eye) + 10.0f);
  if (middle.object == index && clearOf(others, eye, eye + towardMean * middle.distance)) {
    aim.point = eye + towardMean * middle.distance;
  } else {
    aim.point = *std::min_element(visible.begin(), visible.end(), [&mean](const glm::vec3& a, const glm::vec3& b) {
      return glm::length(a - mean) < glm::length(b - mean);
    });
  }
  // Extents across the line of sight: sideways in the ground plane, and up.
  const glm::vec3 sight = glm::normalize(glm::vec3(aim.point.x - eye.x, 0.0f, aim.point.z - eye.z));
  const glm::vec3 side(-sight.z, 0.0f, sight.x);
  float sideMin = 1e9f, sideMax = -1e9f, low = 1e9f, high = -1e9f;
  for (const glm::vec3& p : visible) {
    const float s = glm::dot(p - aim.point, side);
    sideMin = std::min(sideMin, s);
    sideMax = std::max(sideMax, s);
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  // Measured between triangle centres, so a single visible one gives width 0; rankTargets then
  // falls back on its lowest likelihood.
  aim.width = std::min(sideMax - sideMin, high - low);
  return aim;
}

std::vector<Plan> rankTargets(const LevelMap& level, const glm::vec3& eye, const std::map<int, bool>& painted,
                              const std::vector<glm::vec3>& others) {
  std::vector<Plan> plans;
  for (int i = 0; i < static_cast<int>(level.objects.size()); ++i) {
    const LevelObject& object = level.objects[i];
    const auto done = painted.find(i);
    if ((done != painted.end() && done->second) || object.points == 0 || object.name == vorn::facts::names.landscape)
      continue;
    const std::optional<AimPoint> aim = aimPoint(level, i, eye, others);
    if (!aim) continue;
    const float angle = aim->width / glm::length(aim->point - eye);
    // A width of 2 at 50 units fills 0.04 rad, half the sure angle, so 10 points count as 5. The
    // floor of 0.2 keeps thin targets in the ranking.
    const float likelihood = std::clamp(angle / shots.sureAngle, 0.2f, 1.0f);
    plans.push_back({i, aim->point, object.points * likelihood});
  }
  // Stable, so targets of equal value keep the level's order.
  std::stable_sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) { return a.value > b.value; });
  return plans;
}

Skyline Skyline::seenFrom(const LevelMap& level, const glm::vec3& eye) {
  std::vector<float> elevations(360, 0.0f);
  auto blocked = [&level, &eye](float yaw, float elevation) {
    const glm::vec3 d(std::cos(elevation) * std::sin(yaw), std::sin(elevation), std::cos(elevation) * std::cos(yaw));
    return level.castRay(eye, d, 1000.0f).object >= 0;
  };
  for (int degree = 0; degree < 360; ++degree) {
    const float yaw = glm::radians(static_cast<float>(degree));
    float low = 0.7f;
    while (low > -0.3f && !blocked(yaw, low)) low -= 0.05f;
    // The scan came down in 0.05 steps to the first blocked elevation, so the edge lies within the
    // step above it. Eight halvings narrow that to about 0.0002 rad, with low on the blocked side.
    float high = low + 0.05f;
    for (int halving = 0; halving < 8; ++halving) {
      const float middle = 0.5f * (low + high);
      (blocked(yaw, middle) ? low : high) = middle;
    }
    elevations[degree] = low;
  }
  return Skyline(std::move(elevations));
}

float Skyline::at(float yaw) const {
  float degrees = glm::degrees(yaw);
  // Brings negative yaws into the table's range: -10 becomes 350. At 359.25 the result is a
  // quarter of entry 0 and three quarters of entry 359.
  degrees -= 360.0f * std::floor(degrees / 360.0f);
  const int i = static_cast<int>(degrees) % 360;
  const float f = degrees - std::floor(degrees);
  return elevations_[i] * (1.0f - f) + elevations_[(i + 1) % 360] * f;
}

float Skyline::mismatch(const std::vector<std::pair<float, float>>& seen, float shift) const {
  if (seen.empty()) return 0.0f;
  float error = 0.0f;
  for (const auto& [yaw, elevation] : seen) error += std::min(0.05f, std::abs(elevation - at(yaw + shift)));
  return error / static_cast<float>(seen.size());
}

// Tries about 600 shifts, 0.002 rad apart. `seen` must not be empty: each shift would then score 0
// and the first, -0.6, would be returned.
float Skyline::bestShift(const std::vector<std::pair<float, float>>& seen) const {
  float bestShift = 0.0f, bestError = 1e9f;
  for (float shift = -0.6f; shift <= 0.6f; shift += 0.002f) {
    const float error = mismatch(seen, shift);
    if (error < bestError) {
      bestError = error;
      bestShift = shift;
    }
  }
  return bestShift;
}

int bestFittingSkyline(const std::vector<Skyline>& skylines, const std::vector<std::pair<float, float>>& seen,
                       float slack) {
  // Needed because mismatch gives 0 for an empty list, which would make the first skyline look
  // like a perfect fit.
  if (seen.empty()) return -1;
  int best = -1;
  float bestError = 1e9f;
  // The small allowance on the shift's upper bound keeps the last step when rounding carries it
  // just past `slack`. On equal errors the lower index wins.
  for (int i = 0; i < static_cast<int>(skylines.size()); ++i)
    for (float shift = -slack; shift <= slack + 1e-6f; shift += 0.002f) {
      const float error = skylines[i].mismatch(seen, shift);
      if (error < bestError) {
        bestError = error;
        best = i;
      }
    }
  return best;
}

}  // namespace autoplayer
