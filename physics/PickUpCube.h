#pragma once
// Where the floating cube that carries the pick-up box starts, for the game's scene and
// for a match server alike; it then glides as render/CubeMotion says.
#include <glm/mat4x4.hpp>

namespace vorn {

// The big cube's model matrix is its start transform scaled by this.
constexpr float kBigCubeScale = 3.0f;

// The big cube's start transform: origin (0, 2, 0), turned by pi about the normalised
// axis (1, 0, 1), built the way the physics library builds transforms.
glm::mat4 bigCubeStartTransform();

}  // namespace vorn
