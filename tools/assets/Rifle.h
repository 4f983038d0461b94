#pragma once
#include <string>

#include "tools/assets/Geometry.h"

namespace vorn::assets {

// The rifle as one mesh in the game's weapon space: the barrel points along −y
// (into the screen once the camera's weapon matrix is applied), +z is up, and the
// origin sits at the receiver's rear. Wooden parts map into the left half of the
// texture atlas, metal parts into the right half.
MeshData rifleMesh(const std::string& textureFile);

// Writes the mesh through Assimp's 3DS exporter with one material whose diffuse
// map is `textureFile` (relative to the model's directory). False on failure.
bool saveRifle3ds(const MeshData& mesh, const std::string& textureFile, const std::string& path);

}  // namespace vorn::assets
