/*
 * Turns two view angles into direction vectors, and those vectors plus the eye's position into a
 * view matrix. rotate() changes the angles and passes on to updateVectors(), while move() and
 * setPosition() shift the eye and rebuild the matrix from whatever vectors are current.
 * gameProjection() supplies the matching projection and shares no state with a camera object.
 */
#include "view/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace vorn {

namespace {

// Placement of the rifle in view space: its origin ends at (0.2, -0.2, 0), tilted by
// three degrees about two axes, at one fifth of its modelled size.
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kHalfTurn = 3.1415927f;
constexpr float kThreeDegrees = 0.05235988f;
constexpr float kWeaponOffset = 0.2f;
constexpr float kWeaponScale = 0.2f;

// The right vector lags the yaw by this many radians (deliberately not exactly pi/2).
constexpr double kRightVectorLag = 1.57;

// A jump lifts the eye by speed * deltaTime times this factor.
constexpr float kJumpFactor = 200.0f;

float sinf64(double angle) { return static_cast<float>(std::sin(angle)); }
float cosf64(double angle) { return static_cast<float>(std::cos(angle)); }

glm::mat4 buildWeaponMatrix() {
  // Each glm call multiplies on the right, so the scale reaches the model's vertices first and the
  // quarter turn last. The offset (-0.2, 0, -0.2) becomes (0.2, 0, -0.2) through the half turn and
  // (0.2, -0.2, 0) through the quarter turn.
  glm::mat4 m(1.0f);
  m = glm::rotate(m, -kQuarterTurn, glm::vec3(1.0f, 0.0f, 0.0f));
  m = glm::rotate(m, kHalfTurn, glm::vec3(0.0f, 0.0f, 1.0f));
  m = glm::translate(m, glm::vec3(-kWeaponOffset, 0.0f, -kWeaponOffset));
  m = glm::rotate(m, kThreeDegrees, glm::vec3(0.0f, 0.0f, 1.0f));
  m = glm::rotate(m, -kThreeDegrees, glm::vec3(1.0f, 0.0f, 0.0f));
  m = glm::scale(m, glm::vec3(kWeaponScale));
  return m;
}

}  // namespace

Camera::Camera(const glm::vec3& startPosition) : position(startPosition), weaponMatrix(buildWeaponMatrix()) {}

glm::mat4 Camera::getViewMatrix() { return viewMatrix; }

void Camera::setViewMatrix(glm::mat4 matrix) { viewMatrix = matrix; }

void Camera::move(float deltaTime, bool jumpAllowed, char step) {
  switch (step) {
    case cameraStep::forward: position += direction * deltaTime * speed; break;
    case cameraStep::back: position -= direction * deltaTime * speed; break;
    case cameraStep::right: position += right * deltaTime * speed; break;
    case cameraStep::left: position -= right * deltaTime * speed; break;
    default: break;
  }
  // The jump letter falls through to the default case above and is handled here. At speed 3 a
  // 0.016 s step lifts the eye by 3 * 0.016 * 200 = 9.6 units.
  if (jumpAllowed && step == cameraStep::jump) position.y += speed * deltaTime * kJumpFactor;
  rebuildViewMatrix();
}

void Camera::rotate(float dx, float dy) {
  horizontalAngle += mouseSpeed * dx;
  verticalAngle += mouseSpeed * dy;
  updateVectors();
}

void Camera::updateVectors() {
  // The limit is written back to the stored angle, so cursor movement past it does not pile up.
  // Beyond a quarter turn cos(v) would go negative and up would point downwards.
  if (verticalAngle < minVerticalAngle) {
    verticalAngle = minVerticalAngle;
  } else if (verticalAngle > maxVerticalAngle) {
    verticalAngle = maxVerticalAngle;
  }
  const double h = horizontalAngle;
  const double v = verticalAngle;
  direction = glm::vec3(cosf64(v) * sinf64(h), sinf64(v), cosf64(v) * cosf64(h));
  // At yaw 0 this is about (-1, 0, 0.0008); crossed with direction (0, 0, 1) it gives up = (0, 1,
  // 0).
  right = glm::vec3(sinf64(h - kRightVectorLag), 0.0f, cosf64(h - kRightVectorLag));
  up = glm::cross(right, direction);
}

void Camera::setPosition(glm::vec3 newPosition) {
  position = newPosition;
  rebuildViewMatrix();
}

glm::vec3 Camera::getPosition() { return position; }

void Camera::rebuildViewMatrix() { viewMatrix = glm::lookAtRH(position, position + direction, up); }

glm::mat4 gameProjection(int windowWidth, int windowHeight, float verticalFieldOfView) {
  const float aspect = static_cast<float>(windowWidth) / static_cast<float>(std::max(windowHeight, 1));
  return glm::perspectiveRH_NO(verticalFieldOfView, aspect, cameraTuning.nearPlane, cameraTuning.farPlane);
}

}  // namespace vorn
