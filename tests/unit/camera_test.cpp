/*
 * Checks the camera's turning, stepping and view matrix, and the game's projection, by plain
 * arithmetic without opening a window. Expected values are constants or are worked out here by
 * separate formulas, and matrices are compared element by element. The tests depend on the order
 * the camera works in: a new one has a zero direction and up vector and an identity view matrix,
 * rotate derives the vectors from the two angles, and move or setPosition then builds the view
 * matrix from them. Tests that step or place the camera therefore start from turnedCamera.
 */
#include "view/Camera.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

// Leaves room for single-precision rounding at values of a few units; a caller that wants an exact
// match passes 0 instead.
constexpr float kTolerance = 1e-5f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// GLM indexes a matrix by column first, so [3][0] to [3][2] are the translation; the failure
// message uses the same order.
void expectNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = kTolerance) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      EXPECT_NEAR(actual[column][row], expected[column][row], tolerance) << "[" << column << "][" << row << "]";
}

// Right-handed look-at written out independently: rows s, u, -f and the
// translation column (-s.eye, -u.eye, f.eye).
glm::mat4 referenceLookAt(glm::vec3 eye, glm::vec3 centre, glm::vec3 up) {
  const glm::vec3 f = glm::normalize(centre - eye);
  const glm::vec3 s = glm::normalize(glm::cross(f, up));
  // s and f are unit vectors at right angles, so u needs no normalising of its own.
  const glm::vec3 u = glm::cross(s, f);
  glm::mat4 m(1.0f);
  for (int i = 0; i < 3; ++i) {
    m[i][0] = s[i];
    m[i][1] = u[i];
    // The third row is negated because the view looks along -z.
    m[i][2] = -f[i];
  }
  m[3][0] = -glm::dot(s, eye);
  m[3][1] = -glm::dot(u, eye);
  m[3][2] = glm::dot(f, eye);
  return m;
}

// The camera as scene assembly leaves it, turned once so that its vectors exist.
vorn::Camera turnedCamera() {
  vorn::Camera camera(glm::vec3(0.0f, 4.0f, 0.0f));
  // A zero turn keeps the start angles but fills in the vectors. Without it direction and up would
  // still be zero, and a look-at built from them would normalise a zero vector.
  camera.rotate(0.0f, 0.0f);
  return camera;
}

TEST(CameraTest, ConstructionSetsFieldsButDerivesNothing) {
  vorn::Camera camera(glm::vec3(1.0f, 2.0f, 3.0f));
  expectNear(camera.getPosition(), glm::vec3(1.0f, 2.0f, 3.0f), 0.0f);
  expectNear(camera.direction, glm::vec3(0.0f), 0.0f);
  expectNear(camera.up, glm::vec3(0.0f), 0.0f);
  expectNear(camera.getViewMatrix(), glm::mat4(1.0f), 0.0f);
  // 2.9670596 radians is 170 degrees.
  EXPECT_FLOAT_EQ(camera.horizontalAngle, 2.9670596f);
  EXPECT_FLOAT_EQ(camera.verticalAngle, 0.0f);
}

TEST(CameraTest, FirstZeroTurnDerivesTheStartVectors) {
  const vorn::Camera camera = turnedCamera();
  const double h = 2.9670596;
  expectNear(camera.direction, glm::vec3(std::sin(h), 0.0, std::cos(h)));
  // The camera turns back by 1.57, not by an exact quarter turn. The difference of about 0.0008 is
  // larger than kTolerance, so the expected vector must use the same rounded number.
  expectNear(camera.right, glm::vec3(std::sin(h - 1.57), 0.0, std::cos(h - 1.57)));
  expectNear(camera.up, glm::cross(camera.right, camera.direction));
  // Mostly along -z, a little along +x; up is almost exactly +y.
  EXPECT_LT(camera.direction.z, -0.98f);
  EXPECT_GT(camera.direction.x, 0.17f);
  expectNear(camera.up, glm::vec3(0.0f, 1.0f, 0.0f), 1e-3f);
  // Turning does not touch the view matrix.
  expectNear(camera.viewMatrix, glm::mat4(1.0f), 0.0f);
}

TEST(CameraTest, PitchIsClampedToItsLimitsAndYawIsNeverWrapped) {
  struct Case {
    float dy;
    float expectedPitch;
  };
  // One unit of dy turns 0.005 radians: 100 gives 0.5, while 1000 would give 5 and stops at
  // 1.553343, which is 89 degrees.
  for (const Case& c : {Case{1000.0f, 1.553343f}, Case{-1000.0f, -1.553343f}, Case{100.0f, 0.5f}}) {
    vorn::Camera camera(glm::vec3(0.0f));
    camera.rotate(0.0f, c.dy);
    EXPECT_EQ(camera.verticalAngle, c.expectedPitch) << "dy " << c.dy;
  }

  vorn::Camera camera(glm::vec3(0.0f));
  camera.rotate(0.0f, 1000.0f);
  // Looking straight up is impossible: a horizontal part of cos 89 degrees remains.
  EXPECT_NEAR(std::hypot(camera.direction.x, camera.direction.z), std::cos(1.553343), 1e-6);
  for (float dx : {5000.0f, -20000.0f}) {
    // The angle carries over from one round to the next, so each turn is measured from where the
    // last one ended.
    const float before = camera.horizontalAngle;
    camera.rotate(dx, 0.0f);
    EXPECT_FLOAT_EQ(camera.horizontalAngle, before + 0.005f * dx);
  }
  // The two turns add 25 and then -100 radians to 2.97, which leaves about -72; a wrapped yaw
  // would stay within one turn of zero and fail here.
  EXPECT_LT(camera.horizontalAngle, -50.0f);
}

TEST(CameraTest, WeaponMatrixPlacesTheRifleAtAFifthOfItsSize) {
  const vorn::Camera camera(glm::vec3(0.0f));
  EXPECT_NEAR(camera.weaponMatrix[3][0], 0.2f, kTolerance);
  EXPECT_NEAR(camera.weaponMatrix[3][1], -0.2f, kTolerance);
  EXPECT_NEAR(camera.weaponMatrix[3][2], 0.0f, kTolerance);
  EXPECT_FLOAT_EQ(camera.weaponMatrix[3][3], 1.0f);
  // The length of each of the first three columns is the scale along that axis, so this pins the
  // size and leaves the rifle's rotation open.
  for (int column = 0; column < 3; ++column) {
    EXPECT_NEAR(glm::length(glm::vec3(camera.weaponMatrix[column])), 0.2f, kTolerance) << column;
    EXPECT_FLOAT_EQ(camera.weaponMatrix[column][3], 0.0f) << column;
  }
}

TEST(CameraTest, StepLettersMoveAlongTheViewVectors) {
  vorn::Camera reference = turnedCamera();
  reference.rotate(0.0f, 60.0f);  // look up, so forward steps climb
  const float dt = 0.5f;
  struct Case {
    char step;
    glm::vec3 offset;
  };
  const glm::vec3 start = reference.position;
  // A step covers 3 units a second: 0.5 seconds move the eye 1.5 units.
  const glm::vec3 along = reference.direction * dt * 3.0f;
  const glm::vec3 across = reference.right * dt * 3.0f;
  for (const Case& c : {Case{'f', along}, Case{'b', -along}, Case{'r', across}, Case{'l', -across}}) {
    // Each letter starts from a fresh copy, so the offsets do not add up.
    vorn::Camera camera = reference;
    camera.move(dt, true, c.step);
    expectNear(camera.position, start + c.offset);
    expectNear(camera.viewMatrix, referenceLookAt(camera.position, camera.position + camera.direction, camera.up));
  }
  vorn::Camera climbing = reference;
  // The flag that permits a jump must not hold back a walking step. At a pitch of 0.3 radians this
  // one climbs about 0.44.
  climbing.move(dt, false, 'f');
  EXPECT_GT(climbing.position.y, start.y);
}

TEST(CameraTest, OnlyAnAllowedJumpRaisesTheEye) {
  struct Case {
    bool allowed;
    char step;
    float rise;
  };
  // The 'f' row rises by 0 because turnedCamera looks level; with a raised view a forward step
  // would climb too.
  for (const Case& c : {Case{true, 'j', 10.0f}, Case{false, 'j', 0.0f}, Case{true, 'f', 0.0f}, Case{true, 'x', 0.0f}}) {
    vorn::Camera camera = turnedCamera();
    camera.move(1.0f / 60.0f, c.allowed, c.step);
    EXPECT_NEAR(camera.position.y, 4.0f + c.rise, 1e-4f) << c.allowed << " '" << c.step << "'";
  }
}

TEST(CameraTest, UnknownLetterOnlyRebuildsTheViewMatrix) {
  vorn::Camera camera = turnedCamera();
  camera.move(1.0f, true, 'q');
  expectNear(camera.position, glm::vec3(0.0f, 4.0f, 0.0f), 0.0f);
  // The view matrix was still the identity before the move, so a match shows that move built it
  // even though nothing else changed.
  expectNear(camera.viewMatrix, referenceLookAt(camera.position, camera.position + camera.direction, camera.up));
}

TEST(CameraTest, SetPositionBuildsTheRightHandedLookAt) {
  vorn::Camera camera = turnedCamera();
  // Turning comes first because rotate leaves the view matrix alone; setPosition then has to pick
  // up the new direction and up vector.
  camera.rotate(-120.0f, 45.0f);
  const glm::vec3 eye(12.5f, -3.0f, 7.25f);
  camera.setPosition(eye);
  expectNear(camera.getPosition(), eye, 0.0f);
  expectNear(camera.getViewMatrix(), referenceLookAt(eye, eye + camera.direction, camera.up));
  // The eye maps to the view-space origin and the view direction to -z.
  const glm::vec4 ahead = camera.viewMatrix * glm::vec4(eye + camera.direction, 1.0f);
  expectNear(glm::vec3(ahead), glm::vec3(0.0f, 0.0f, -1.0f));
}

TEST(GameProjectionTest, MatchesThePerspectiveFormula) {
  struct Case {
    int width, height;
    float aspect;
  };
  // A height of 0 counts as 1, which gives an aspect of 640 and avoids a division by zero.
  for (const Case& c : {Case{800, 600, 800.0f / 600.0f}, Case{1280, 720, 1280.0f / 720.0f}, Case{640, 0, 640.0f}}) {
    const glm::mat4 p = vorn::gameProjection(c.width, c.height);
    // 1.1344640 radians is a vertical field of view of 65 degrees.
    const float t = std::tan(1.1344640f / 2.0f);
    glm::mat4 expected(0.0f);
    expected[0][0] = 1.0f / (c.aspect * t);
    expected[1][1] = 1.0f / t;
    // With the near plane at 0.1 and the far plane at 100, this term and [3][2] map those depths
    // to -1 and 1 after the division by w.
    expected[2][2] = -(100.0f + 0.1f) / (100.0f - 0.1f);
    expected[2][3] = -1.0f;
    expected[3][2] = -(2.0f * 100.0f * 0.1f) / (100.0f - 0.1f);
    expectNear(p, expected);
  }
}

}  // namespace
