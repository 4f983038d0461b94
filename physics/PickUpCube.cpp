/*
 * Builds the start matrix with Bullet's transform type, which writes sixteen column-major floats
 * straight into the glm matrix's storage.
 */
#include "physics/PickUpCube.h"

#include <LinearMath/btTransform.h>
#include <glm/gtc/type_ptr.hpp>

namespace vorn {

glm::mat4 bigCubeStartTransform() {
  const btTransform transform(btQuaternion(btVector3(1, 0, 1).normalized(), SIMD_PI), btVector3(0, 2, 0));
  glm::mat4 matrix;
  transform.getOpenGLMatrix(glm::value_ptr(matrix));
  return matrix;
}

}  // namespace vorn
