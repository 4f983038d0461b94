// teblin-assets ROOT [SHADER_DIR]: writes the game's generated asset tree below ROOT
// (ROOT/Quillmoor/...) and, given the folder of the committed shader sources, copies
// the shaders the game opens into it, so that ROOT is a folder the game runs from.
// Exit status 0 when every file was written.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "base/Facts.h"
#include "tools/assets/AssetTree.h"

namespace {

namespace fs = std::filesystem;
using vorn::facts::assetFiles;

bool copyShaders(const fs::path& shaderDir, const fs::path& root) {
  for (const char* shader : {assetFiles.sceneVertexShader, assetFiles.sceneFragmentShader,
                             assetFiles.depthVertexShader, assetFiles.depthFragmentShader,
                             assetFiles.overlayVertexShader, assetFiles.overlayFragmentShader,
                             assetFiles.physicsViewVertexShader, assetFiles.physicsViewFragmentShader}) {
    const fs::path target = root / vorn::facts::treePath(shader);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (!error) fs::copy_file(shaderDir / fs::path(shader).filename(), target, fs::copy_options::overwrite_existing, error);
    if (error) {
      std::cout << "Could not copy " << shader << " to " << target.string() << ": " << error.message() << std::endl;
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cout << "usage: teblin-assets ROOT [SHADER_DIR]" << std::endl;
    return 2;
  }
  const auto written = vorn::assets::writeAssetTree(argv[1]);
  if (written.empty()) return 1;
  if (argc == 3 && !copyShaders(argv[2], argv[1])) return 1;
  std::cout << "teblin-assets: wrote " << written.size() << " files below " << argv[1] << std::endl;
  return 0;
}
