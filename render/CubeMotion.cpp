#include "render/CubeMotion.h"

#include <glm/gtc/matrix_transform.hpp>

namespace vorn::scene {

void advanceOscillation(glm::mat4& modelMatrix, bool& movingForward, float deltaTime) {
  const float z = modelMatrix[3][2];
  glm::vec3 direction(0.0f, 0.0f, 1.0f);
  if (z > kOscillationFar || !movingForward) {
    direction = {0.0f, 0.0f, -1.0f};
    movingForward = false;
  }
  if (z < kOscillationNear) {
    direction = {0.0f, 0.0f, 1.0f};
    movingForward = true;
  }
  // The move is in world space; the spin about the cube's own axis leaves the
  // translation column alone, so the next update still reads the centre's world z.
  modelMatrix = glm::translate(glm::mat4(1.0f), direction * deltaTime) * modelMatrix;
  modelMatrix = glm::rotate(modelMatrix, deltaTime, glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace vorn::scene
