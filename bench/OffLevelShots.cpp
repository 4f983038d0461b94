/*
 * Places shots in a grid beyond the level's bounding boxes and numbers the named bodies, so
 * collision work can be timed on a loaded world.
 */
#include "bench/OffLevelShots.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "physics/PhysicsManager.h"

namespace tm_bench {

namespace {

constexpr int shotsPerRow = 16;
constexpr float shotSpacing = 1.0f;         // shot radius is 0.2
constexpr float clearanceFromLevel = 5.0f;  // from the named bodies' far x edge
constexpr float restHeight = 0.7f;          // ground plane surface 0.5 plus the shot radius

}  // namespace

void addShotsOffLevel(PhysicsManager& physics, int count) {
  float farX = 0.0f;
  float nearZ = 0.0f;
  bool first = true;
  // The first box seeds both limits, so a level wholly below x = 0 is measured properly: far edges
  // at -8 and -3 give -3, and the grid starts at x = 2.
  for (const auto& [name, box] : physics.getBoundingBoxes()) {
    farX = first ? box.max.x : std::max(farX, box.max.x);
    nearZ = first ? box.min.z : std::min(nearZ, box.min.z);
    first = false;
  }
  const glm::vec3 origin(farX + clearanceFromLevel, restHeight, nearZ);
  // With 20 shots present, the next index is 20: column 4, row 1.
  const int already = physics.getShotSpheres().size();
  for (int i = already; i < already + count; ++i) {
    const glm::vec3 cell(static_cast<float>(i % shotsPerRow), 0.0f, static_cast<float>(i / shotsPerRow));
    physics.addObject('s', 1.0f, glm::translate(glm::mat4(1.0f), origin + cell * shotSpacing), glm::vec3(0.0f));
  }
}

std::map<std::string, int> meshIndexForEveryBody(const PhysicsManager& physics) {
  std::map<std::string, int> meshIndexByName;
  for (const auto& [name, body] : physics.getBodiesByName())
    meshIndexByName.emplace(name, static_cast<int>(meshIndexByName.size()));
  return meshIndexByName;
}

}  // namespace tm_bench
