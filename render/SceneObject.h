#pragma once
#include <glm/mat4x4.hpp>

namespace vorn::scene {

// Something procedural in the scene with a model-to-world matrix, which can advance
// with time and draw itself with a program its caller has made current.
class SceneObject {
 public:
  explicit SceneObject(const glm::mat4& modelMatrix) : modelMatrix(modelMatrix) {}
  virtual ~SceneObject() = default;

  // Advances by deltaTime seconds; `transform` is the caller's frame of reference.
  virtual void update(float deltaTime, glm::mat4 transform) = 0;
  virtual void draw() = 0;

  // Open to callers: uploaded by the lit pass, written by the cube animation.
  glm::mat4 modelMatrix;

 protected:
  // Only whole objects are copied or moved, never through the base.
  SceneObject(const SceneObject&) = default;
  SceneObject& operator=(const SceneObject&) = default;
};

}  // namespace vorn::scene
