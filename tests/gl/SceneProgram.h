#pragma once
#include <memory>

#include "base/Facts.h"
#include "render/Shader.h"
#include "support/GlTest.h"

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

// A GL test whose cases draw with the game's scene program: one program for the
// suite (software GL compiles its draw code once per program), in use during each case.
class SceneProgramTest : public GlTest {
 protected:
  static void SetUpTestSuite() {
    GlTest::SetUpTestSuite();
    shader = makeSceneProgram();
  }
  static void TearDownTestSuite() {
    shader.reset();
    GlTest::TearDownTestSuite();
  }
  void SetUp() override {
    GlTest::SetUp();
    glUseProgram(shader->program);
  }
  void TearDown() override {
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    GlTest::TearDown();
  }

  static inline std::unique_ptr<vorn::Shader> shader;
};

}  // namespace tm_test
