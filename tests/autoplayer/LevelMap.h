#pragma once
// The level as the automated player knows it: the objects of the level's OBJ file, in
// world coordinates, with what the game's name rules make of each (the colour it
// takes, the points it is worth), and line-of-sight queries against their triangles.
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "render/MeshRules.h"

namespace autoplayer {

struct LevelObject {
  std::string name;
  vorn::scene::MeshKind kind = vorn::scene::MeshKind::Plain;
  int points = 0;
  std::string colourName;  // the paint it takes; empty when any colour serves
  glm::vec3 min{0.0f}, max{0.0f};
  std::vector<glm::vec3> triangles;  // three corners per triangle
};

struct RayHit {
  int object = -1;  // index into LevelMap::objects, -1 for no hit
  float distance = 0.0f;
};

class LevelMap {
 public:
  // Reads "o", "v" and "f" lines; faces with more than three corners are fanned.
  static LevelMap load(const std::string& objPath);

  // The first triangle that the ray from `origin` along the unit `direction` meets.
  RayHit castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const;
  // Height of the highest surface of the named object below (x, 1000, z); NaN if none.
  float heightOf(const std::string& name, float x, float z) const;
  int find(const std::string& name) const;

  std::vector<LevelObject> objects;
};

// The name of the paint whose colour is a mesh's target colour; empty for a mesh
// without a target (every colour serves).
std::string colourNameFor(glm::vec3 targetColour);

}  // namespace autoplayer
