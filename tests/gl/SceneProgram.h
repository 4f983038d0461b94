#pragma once
#include <memory>

#include "base/Facts.h"
#include "render/Shader.h"

namespace tm_test {

// The game's lit scene program from the asset tree (tests run in the source root).
inline std::unique_ptr<vorn::Shader> makeSceneProgram() {
  auto shader = std::make_unique<vorn::Shader>(
      vorn::facts::gamePath(vorn::facts::assetFiles.sceneVertexShader).c_str(),
      vorn::facts::gamePath(vorn::facts::assetFiles.sceneFragmentShader).c_str());
  shader->link();
  return shader;
}

inline std::unique_ptr<vorn::Shader> makeDepthProgram() {
  auto shader = std::make_unique<vorn::Shader>(
      vorn::facts::gamePath(vorn::facts::assetFiles.depthVertexShader).c_str(),
      vorn::facts::gamePath(vorn::facts::assetFiles.depthFragmentShader).c_str());
  shader->link();
  return shader;
}

}  // namespace tm_test
