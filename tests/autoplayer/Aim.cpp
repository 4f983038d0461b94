#include "tests/autoplayer/Aim.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "base/Facts.h"

namespace autoplayer {

using vorn::facts::startPose;

Bearing bearingTowards(const glm::vec3& eye, const glm::vec3& point) {
  const glm::vec3 d = point - eye;
  return {std::atan2(d.x, d.z), std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z))};
}

float wrapAngle(float a) {
  while (a > static_cast<float>(M_PI)) a -= 2.0f * static_cast<float>(M_PI);
  while (a < -static_cast<float>(M_PI)) a += 2.0f * static_cast<float>(M_PI);
  return a;
}

glm::vec3 aimAbove(const glm::vec3& eye, const glm::vec3& target) {
  const float flight = glm::length(target - eye) / shots.speed;
  return target + glm::vec3(0.0f, 0.5f * shots.gravity * flight * flight, 0.0f);
}

glm::vec3 restingEye(const LevelMap& level, float firstFrame) {
  const glm::vec3 start = startPose.playerBody;
  const glm::vec3 pull = startPose.eyeBeforeFirstGame - start;
  glm::vec3 eye = start + glm::vec3(pull.x, 0.0f, pull.z) * (shots.firstFramePull / std::max(firstFrame, 1.0f));
  const float ground = level.heightOf(vorn::facts::names.landscape, eye.x, eye.z);
  eye.y = (std::isnan(ground) ? 0.5f : ground) + startPose.playerRadius;
  return eye;
}

std::optional<AimPoint> aimPoint(const LevelMap& level, int index, const glm::vec3& eye) {
  const LevelObject& object = level.objects[index];
  std::vector<glm::vec3> visible;
  const size_t triangles = object.triangles.size() / 3;
  const size_t step = std::max<size_t>(1, triangles / 60);
  for (size_t t = 0; t < triangles; t += step) {
    const glm::vec3 centre =
        (object.triangles[3 * t] + object.triangles[3 * t + 1] + object.triangles[3 * t + 2]) / 3.0f;
    const glm::vec3 toward = centre - eye;
    const float distance = glm::length(toward);
    if (distance < shots.nearest || distance > shots.reach || toward.y / distance < shots.steepestDown) continue;
    // Visible: the first thing the line of sight meets is this very triangle, not
    // another object nor the front of this one.
    const RayHit hit = level.castRay(eye, toward / distance, distance + 0.5f);
    if (hit.object == index && hit.distance > distance - 0.05f) visible.push_back(centre);
  }
  if (visible.empty()) return std::nullopt;
  glm::vec3 mean(0.0f);
  for (const glm::vec3& p : visible) mean += p;
  mean /= static_cast<float>(visible.size());
  // Aim where the line of sight through the middle of the visible part meets the
  // object; if it meets something else first, at the visible triangle nearest to it.
  AimPoint aim;
  const glm::vec3 towardMean = glm::normalize(mean - eye);
  const RayHit middle = level.castRay(eye, towardMean, glm::length(mean - eye) + 10.0f);
  if (middle.object == index) {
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
  aim.width = std::min(sideMax - sideMin, high - low);
  return aim;
}

std::vector<Plan> rankTargets(const LevelMap& level, const glm::vec3& eye, const std::map<int, bool>& painted) {
  std::vector<Plan> plans;
  for (int i = 0; i < static_cast<int>(level.objects.size()); ++i) {
    const LevelObject& object = level.objects[i];
    const auto done = painted.find(i);
    if ((done != painted.end() && done->second) || object.points == 0 || object.name == vorn::facts::names.landscape)
      continue;
    const std::optional<AimPoint> aim = aimPoint(level, i, eye);
    if (!aim) continue;
    const float angle = aim->width / glm::length(aim->point - eye);
    const float likelihood = std::clamp(angle / shots.sureAngle, 0.2f, 1.0f);
    plans.push_back({i, aim->point, object.points * likelihood});
  }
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
  degrees -= 360.0f * std::floor(degrees / 360.0f);
  const int i = static_cast<int>(degrees) % 360;
  const float f = degrees - std::floor(degrees);
  return elevations_[i] * (1.0f - f) + elevations_[(i + 1) % 360] * f;
}

float Skyline::bestShift(const std::vector<std::pair<float, float>>& seen) const {
  float bestShift = 0.0f, bestError = 1e9f;
  for (float shift = -0.6f; shift <= 0.6f; shift += 0.002f) {
    float error = 0.0f;
    for (const auto& [yaw, elevation] : seen) error += std::min(0.05f, std::abs(elevation - at(yaw + shift)));
    if (error < bestError) {
      bestError = error;
      bestShift = shift;
    }
  }
  return bestShift;
}

}  // namespace autoplayer
