#pragma once
// The physics world as lines over the scene, on request (F7): the engine's own wireframe
// of the level's collision shapes (the landscape, the named bodies, the ground plane and
// the pick-up box; not the player's sphere, which would fill the view, nor the shots,
// which the paint-ball view shows), drawn with a program of its own in one colour, hidden
// behind nearer geometry. Recorded anew each frame it is on, since the pick-up box moves.
// Does nothing while the setting is off.
#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include "render/Shader.h"

class PhysicsManager;

namespace vorn {

// Owns its program, vertex array and vertex buffer; not copyable.
// Needs a current GL context for its whole life.
class PhysicsView {
 public:
  PhysicsView();
  ~PhysicsView();
  PhysicsView(const PhysicsView&) = delete;
  PhysicsView& operator=(const PhysicsView&) = delete;

  // Asks the world to draw itself into its debug drawer and draws what it recorded with
  // `viewProjection` (the matrix the scene was drawn with). Leaves `sceneProgram` current.
  void draw(PhysicsManager& physics, const glm::mat4& viewProjection, GLuint sceneProgram);

 private:
  Shader program;
  GLint viewProjLocation = -1;
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
};

}  // namespace vorn
