/*
 * Turns a combined projection and view matrix into six inward-facing planes and tests boxes
 * against them. isBoxVisible() reads the planes stored by the last extractPlanes(), so extraction
 * must come first whenever the view has changed.
 */
#include "view/Frustum.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace vorn {

namespace {

glm::vec4 row(const glm::mat4& m, int i) { return {m[0][i], m[1][i], m[2][i], m[3][i]}; }

Plane normalisedPlane(const glm::vec4& coefficients) {
  // Sum of squares in single precision, root in double, rounded back to float.
  const float sumOfSquares = coefficients.x * coefficients.x + coefficients.y * coefficients.y +
                             coefficients.z * coefficients.z;
  const float length = static_cast<float>(std::sqrt(static_cast<double>(sumOfSquares)));
  Plane plane;
  plane.normal = glm::vec3(coefficients.x / length, coefficients.y / length, coefficients.z / length);
  plane.distance = coefficients.w / length;
  return plane;
}

}  // namespace

void Frustum::extractPlanes(const glm::mat4& viewProjection) {
  const glm::vec4 r0 = row(viewProjection, 0);
  const glm::vec4 r1 = row(viewProjection, 1);
  const glm::vec4 r2 = row(viewProjection, 2);
  const glm::vec4 r3 = row(viewProjection, 3);
  planes_[Top] = normalisedPlane(r3 - r1);
  planes_[Bottom] = normalisedPlane(r3 + r1);
  // Inside on the left means x >= -w in clip space, hence r3 + r0. An identity matrix gives normal
  // (1, 0, 0) and distance 1, that is x >= -1.
  planes_[Left] = normalisedPlane(r3 + r0);
  planes_[Right] = normalisedPlane(r3 - r0);
  planes_[Near] = normalisedPlane(r3 + r2);
  planes_[Far] = normalisedPlane(r3 - r2);
}

bool Frustum::isBoxVisible(glm::vec3 cornerA, glm::vec3 cornerB) const {
  for (const Plane& plane : planes_) {
    int outside = 0;
    for (int corner = 0; corner < 8; ++corner) {
      // The index bits pick x, y and z: corner 5 takes x and z from cornerB and y from cornerA.
      // The two corners may therefore come in either order.
      const glm::vec3 p((corner & 1) ? cornerB.x : cornerA.x, (corner & 2) ? cornerB.y : cornerA.y,
                        (corner & 4) ? cornerB.z : cornerA.z);
      if (glm::dot(plane.normal, p) + plane.distance < 0.0f) ++outside;
    }
    // A box outside the volume but not wholly behind one plane still counts as visible.
    if (outside == 8) return false;
  }
  return true;
}

}  // namespace vorn
