#pragma once
#include <memory>

#include "render/Shader.h"

namespace tm_test {

// The game's lit scene program from the asset tree (tests run in the source root).
inline std::unique_ptr<vorn::Shader> makeSceneProgram() {
  auto shader = std::make_unique<vorn::Shader>("./Quillmoor/Shaders/Shadow.vert",
                                               "./Quillmoor/Shaders/Shadow.frag");
  shader->link();
  return shader;
}

inline std::unique_ptr<vorn::Shader> makeDepthProgram() {
  auto shader = std::make_unique<vorn::Shader>("./Quillmoor/Shaders/Depth_vs.vert",
                                               "./Quillmoor/Shaders/Depth_fs.frag");
  shader->link();
  return shader;
}

}  // namespace tm_test
