#pragma once
#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/SceneObject.h"

namespace vorn {
class Shader;
}

namespace vorn::scene {

// A small coloured cube with its own buffers; oscillates along world z while spinning.
// Owns its vertex array and four buffers. Move-only: a moved-from cube owns nothing.
// Construct every cube before linking its program: the constructor binds the names
// "position", "normal" and "uv" to locations 0, 1 and 2 on the program.
class Cube : public SceneObject {
 public:
  // `shader` is not owned and must outlive the cube.
  Cube(const glm::mat4& modelMatrix, const Shader* shader);
  ~Cube() override;
  Cube(Cube&& other) noexcept;
  Cube& operator=(Cube&& other) noexcept;
  Cube(const Cube&) = delete;
  Cube& operator=(const Cube&) = delete;

  // One step of the oscillation and spin; the cube ignores `transform`.
  void update(float deltaTime, glm::mat4 transform) override;
  // Draws the 36 indices; the caller has made the program current and set uniforms.
  void draw() override;

  virtual glm::vec3 getColour();
  virtual void setColour(glm::vec3 newColour);
  virtual void setParentMatrix(glm::mat4 matrix);

  GLuint vertexArray = 0;
  GLuint positionBuffer = 0;
  GLuint normalBuffer = 0;
  GLuint uvBuffer = 0;
  GLuint indexBuffer = 0;
  const Shader* shader = nullptr;
  glm::vec3 colour{1.0f, 1.0f, 1.0f};
  glm::mat4 parentMatrix{1.0f};
  bool movingForward = true;

 private:
  void release();
  void takeFrom(Cube& other);
};

}  // namespace vorn::scene
