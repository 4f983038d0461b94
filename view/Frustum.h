#pragma once
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace vorn {

// A plane in world space; p is on the inner side when dot(normal, p) + distance >= 0.
// After extraction the normal has unit length and points into the view volume.
struct Plane {
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

// The six planes of the current view volume, refreshed once a game frame from
// projection * view. A new frustum has all planes zero, so it culls nothing.
class Frustum {
 public:
  enum PlaneIndex { Top = 0, Bottom, Left, Right, Near, Far, PlaneCount };

  // Planes from the rows r0..r3 of M (M[column][row]): top r3-r1, bottom r3+r1,
  // left r3+r0, right r3-r0, near r3+r2, far r3-r2, each divided by |(a, b, c)|.
  void extractPlanes(const glm::mat4& viewProjection);

  // False only when all eight corners of the axis-aligned box spanned by the two
  // opposite corners lie strictly outside one single plane.
  bool isBoxVisible(glm::vec3 cornerA, glm::vec3 cornerB) const;

  const std::array<Plane, PlaneCount>& planes() const { return planes_; }

 private:
  std::array<Plane, PlaneCount> planes_{};
};

}  // namespace vorn
