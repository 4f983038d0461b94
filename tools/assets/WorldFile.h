#pragma once
#include <cstdint>
#include <vector>

#include "tools/assets/Level.h"

namespace vorn::assets {

// The level's collision world in Bullet's own serialised format: one static,
// named rigid body per object, in the objects' order. The bytes depend only on
// the objects: chunk memory is zeroed before Bullet fills it, and Bullet writes
// serial numbers, not addresses, for pointers.
std::vector<std::uint8_t> worldFileBytes(const std::vector<LevelObject>& objects);

}  // namespace vorn::assets
