#pragma once
#include <glm/mat4x4.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "base/Facts.h"

namespace vorn {

// The letters that `Camera::move` understands, one per movement key.
namespace cameraStep {
constexpr char forward = 'f';
constexpr char back = 'b';
constexpr char right = 'r';
constexpr char left = 'l';
constexpr char jump = 'j';
}  // namespace cameraStep

// The camera's tunables, public so that whoever predicts the view (the automated
// player, the tests) reads the same values: angles in radians.
struct CameraTuning {
  float speed = 3.0f;                  // world units per second
  float mouseSpeed = 0.005f;           // radians per pixel of cursor offset
  float minVerticalAngle = -1.553343f;  // -89 degrees
  float maxVerticalAngle = 1.553343f;   // +89 degrees
  float verticalFieldOfView = 1.1344640f;  // 65 degrees
  float nearPlane = 0.1f;
  float farPlane = 100.0f;
};
inline constexpr CameraTuning cameraTuning{};

// The player's first-person eye: a position and two view angles, the vectors derived
// from the angles, a right-handed view matrix, and the fixed model-to-view matrix of
// the rifle. All angles are in radians; positions in world units.
//
// Until updateVectors() has run once (rotate(0, 0) is enough) `direction` and `up` are
// zero and any view matrix built from them is degenerate: turn before move/setPosition.
// rotate() changes the vectors but not `viewMatrix`; the view follows at the next
// move() or setPosition().
class Camera {
 public:
  explicit Camera(const glm::vec3& startPosition);
  virtual ~Camera() = default;

  virtual glm::mat4 getViewMatrix();
  virtual void setViewMatrix(glm::mat4 matrix);
  // Steps the eye by one of the cameraStep letters for deltaTime seconds, then rebuilds
  // `viewMatrix`. A jump lifts the eye only when jumpAllowed; other letters move nothing.
  virtual void move(float deltaTime, bool jumpAllowed, char step);
  // Turns by a cursor offset in pixels (positive dx turns left, positive dy looks up).
  virtual void rotate(float dx, float dy);
  // Clamps the pitch and derives direction, right and up; leaves `viewMatrix` alone.
  virtual void updateVectors();
  virtual void setPosition(glm::vec3 newPosition);
  virtual glm::vec3 getPosition();

  glm::vec3 position;
  glm::vec3 direction{0.0f};
  glm::vec3 right{0.0f};  // horizontal: its y is always 0
  glm::vec3 up{0.0f};     // right x direction
  glm::mat4 viewMatrix{1.0f};
  glm::mat4 weaponMatrix;  // the rifle's model-to-view transform, fixed at construction
  float horizontalAngle = glm::radians(facts::startPose.yawDegrees);  // 0 looks along +z
  float verticalAngle = 0.0f;  // positive looks up
  float speed = cameraTuning.speed;
  float mouseSpeed = cameraTuning.mouseSpeed;
  float minVerticalAngle = cameraTuning.minVerticalAngle;
  float maxVerticalAngle = cameraTuning.maxVerticalAngle;

 private:
  void rebuildViewMatrix();
};

// The game's perspective projection for a drawing area in pixels: a vertical field of
// view in radians (65 degrees unless the player set another), near 0.1, far 100,
// right-handed with clip depth -1..1. A height of 0 (a minimised window) is taken as 1.
glm::mat4 gameProjection(int windowWidth, int windowHeight,
                         float verticalFieldOfView = cameraTuning.verticalFieldOfView);

}  // namespace vorn
