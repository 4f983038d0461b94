#pragma once
// A daylight sky behind the level, on request (the sky setting): deep blue overhead,
// pale at the horizon, a warm glow around the sun, a soft haze below the horizon where
// the level does not reach. Drawn first over the whole view, writing no depth, so that
// everything drawn after it lies in front. Needs no file: its program is the game's own.
//
// Owns its program and an empty vertex array; not copyable. Needs a current GL context
// for its whole life.
#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/Shader.h"

namespace vorn {

class SkyView {
 public:
  SkyView();
  ~SkyView();
  SkyView(const SkyView&) = delete;
  SkyView& operator=(const SkyView&) = delete;

  // Fills the viewport with the sky seen through `viewProjection` (the matrix the scene
  // is drawn with, which holds the camera's place and turn), the sun in direction
  // `towardSun`. Leaves the depth test, depth writes, face culling, the polygon mode and
  // `sceneProgram` as the scene had them.
  void draw(const glm::mat4& viewProjection, glm::vec3 towardSun, GLuint sceneProgram);

 private:
  Shader program;
  GLint inverseViewProjLocation = -1;
  GLint towardSunLocation = -1;
  GLuint vertexArray = 0;
};

}  // namespace vorn
