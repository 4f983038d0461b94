#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include "base/Facts.h"

namespace {

// Every GLSL source of the asset tree passes the reference compiler's checks, so a
// broken shader is found here rather than as a fatal error at start-up.
TEST(ShaderSources, AllGlslUnderTheAssetTreeValidate) {
  const std::filesystem::path shaders = std::filesystem::path(TM_SOURCE_DIR) /
      std::filesystem::path(vorn::facts::treePath(vorn::facts::assetFiles.sceneVertexShader)).parent_path();
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(shaders)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".vert" && extension != ".frag") continue;
    const std::string command = "/usr/bin/glslangValidator '" + entry.path().string() + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << "rerun: " << command;
    ++checked;
  }
  EXPECT_GE(checked, 4) << "the scene and depth programs' sources are missing";
}

}  // namespace
