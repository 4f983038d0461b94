#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/Facts.h"
#include "support/RunProgram.h"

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
    EXPECT_EQ(tm_test::runProgram({"/usr/bin/glslangValidator", entry.path().string()}), 0)
        << "rerun: /usr/bin/glslangValidator " << entry.path();
    ++checked;
  }
  EXPECT_GE(checked, 4) << "the scene and depth programs' sources are missing";
}

}  // namespace
