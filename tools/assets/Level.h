#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "base/Facts.h"
#include "tools/assets/Geometry.h"
#include "tools/assets/Images.h"

namespace vorn::assets {

// The big cube's run as the game moves it: its centre glides along x = 0 between these
// two points and back, at a height of 2, the small cubes circling it 0.7 away.
inline constexpr glm::vec3 kCubeRunStart{0.0f, 2.0f, 0.0f};
inline constexpr glm::vec3 kCubeRunEnd{0.0f, 2.0f, 30.0f};
// Where the straight way on foot from the start meets the cube's run (x, z): nothing
// stands in between, lamp posts line it and standing stones mark the run's ends.
inline constexpr glm::vec2 kWayEnd{0.0f, 27.0f};

// How an object collides: the terrain as a triangle mesh, everything else as the
// convex hull of its own vertices.
enum class BodyShape { TriangleMesh, ConvexHull };

struct LevelObject {
  MeshData mesh;  // world coordinates
  BodyShape body;
};

// A material of the level: its OBJ name, its picture and the picture's file name
// next to the OBJ.
struct LevelMaterial {
  std::string name;
  Surface surface;
  std::string textureFile;
};

const std::vector<LevelMaterial>& levelMaterials();

// The whole level, landscape first, in a fixed order, laid out around the player's
// start pose (facts::startPose); the landscape carries facts::names.landscape.
std::vector<LevelObject> buildLevel();

// Height of the landscape mesh's surface at (x, z): exactly the triangles that
// the mesh and its body hold.
float landscapeHeight(float x, float z);

}  // namespace vorn::assets
