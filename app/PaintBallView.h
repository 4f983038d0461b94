#pragma once
// Paint balls in flight, drawn on request (F6): every live shot as a lit sphere of its
// own radius, at its physics position, in the colour it was fired with. A ball leaves
// the world at the step it touches something, so one that has just painted a mesh is
// not drawn again.
// Leaves the scene program's uniforms as it found them: the rest of the picture stays
// exactly as without it. Does nothing while the setting is off.
#include <glm/vec3.hpp>

#include "render/SphereMesh.h"

class PhysicsManager;

namespace vorn {

class Shader;
struct Renderer;

// The colour a shot was fired with, kept in its physics body's user index as 8 bits a
// channel (the paint colours are exact at that precision).
int packShotColour(glm::vec3 colour);
glm::vec3 unpackShotColour(int packed);

// Marks the shot just added to `physics` (its newest sphere) with the colour it carries.
void rememberShotColour(PhysicsManager& physics, glm::vec3 colour);

class PaintBallView {
 public:
  // Draws the live shots with the scene program, which must be current and set up for
  // the lit pass.
  void draw(const PhysicsManager& physics, const Shader& sceneProgram, const Renderer& renderer) const;

 private:
  scene::SphereMesh ball;
};

}  // namespace vorn
