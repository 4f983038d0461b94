// Model import against real-world files it was not written for: every OBJ and 3DS
// model that Debian's assimp-testmodels package installs (valid, odd, point-only,
// empty and malformed ones). Whatever a file holds, import and drawing must not
// crash or trip the sanitizers, and a file the importer accepts yields meshes.
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gl/SceneProgram.h"
#include "render/Model.h"
#include "render/RenderSettings.h"
#include "support/GlTest.h"
#include "view/Frustum.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTestModels = "/usr/share/assimp/models";

// Every .obj and .3ds below the package's model folder, any letter case, sorted.
std::vector<fs::path> thirdPartyModels() {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(kTestModels, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file()) continue;
    std::string extension = it->path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension == ".obj" || extension == ".3ds") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What Assimp itself makes of the file, asked apart from Model. (The big-endian UTF-16
// OBJ, for one, reads as a complete scene without a single mesh: nothing a model could
// show.)
enum class ImporterVerdict { Rejected, NoGeometry, Accepted };

ImporterVerdict importerVerdict(const fs::path& file) {
  Assimp::Importer importer;
  const aiScene* scene =
      importer.ReadFile(file.string(), aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_FlipUVs);
  if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) return ImporterVerdict::Rejected;
  return scene->mNumMeshes > 0 ? ImporterVerdict::Accepted : ImporterVerdict::NoGeometry;
}

using ThirdPartyModelTest = tm_test::GlTest;

TEST_F(ThirdPartyModelTest, EveryObjAnd3dsImportsAndDrawsWithoutCrashing) {
  const std::vector<fs::path> files = thirdPartyModels();
  // The package ships a few dozen; finding none means it is not installed.
  ASSERT_GE(files.size(), 20u) << "assimp-testmodels is not installed under " << kTestModels;

  auto shader = tm_test::makeSceneProgram();
  vorn::Frustum frustum;
  const vorn::RenderSettings saved = vorn::renderSettings;
  int accepted = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    testing::internal::CaptureStdout();
    vorn::scene::Model model(file.c_str(), &frustum);
    const std::string output = testing::internal::GetCapturedStdout();
    const bool reported = output.find("Assimp reports error: ") != std::string::npos;
    // A rejected file is reported and gives nothing to draw; an accepted one gives its
    // meshes, with whatever parts the importer could not use reported.
    switch (importerVerdict(file)) {
      case ImporterVerdict::Rejected:
        EXPECT_TRUE(reported);
        EXPECT_TRUE(model.meshes.empty());
        break;
      case ImporterVerdict::NoGeometry:
        EXPECT_TRUE(model.meshes.empty());
        break;
      case ImporterVerdict::Accepted:
        ++accepted;
        EXPECT_FALSE(model.meshes.empty()) << output;
        break;
    }
    // Both passes read every mesh's buffers: point and line meshes without normals,
    // textures that failed to load, and odd materials all go through here.
    glUseProgram(shader->program);
    vorn::renderSettings.cullingEnabled = false;
    model.draw(*shader);
    model.drawGeometry();
  }
  vorn::renderSettings = saved;
  // Most of the package is ordinary, valid geometry.
  EXPECT_GT(accepted, static_cast<int>(files.size()) / 2);
}

}  // namespace
