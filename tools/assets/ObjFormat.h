#pragma once
#include <string>
#include <vector>

#include "tools/assets/Level.h"

namespace vorn::assets {

// Wavefront OBJ text of the level: one "o" per object with one "usemtl", vertex
// indices counted across the file as the format requires. Numbers are printed
// at fixed precision, so equal meshes give equal text.
std::string objText(const std::vector<LevelObject>& objects, const std::string& mtlFileName);

// The material library: one white material per surface with its picture as the
// diffuse map, named relative to the OBJ's directory.
std::string mtlText(const std::vector<LevelMaterial>& materials);

}  // namespace vorn::assets
