#pragma once
#include <glm/vec3.hpp>

namespace vorn {

// An axis-aligned box in world coordinates: minimum corner first, maximum second.
// Made per named body of the physics world, kept by the level model by mesh name,
// tested against the view volume.
struct BoundingBox {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

}  // namespace vorn
