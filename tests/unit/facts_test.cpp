// The facts' joins give the paths the game opens, spelled exactly, and the world
// file's spelling of the tree reaches the tree on a case-sensitive file system.
#include "base/Facts.h"

#include <gtest/gtest.h>

namespace {

using namespace vorn::facts;

TEST(FactPaths, GamePathsAreSpelledAsTheGameOpensThem) {
  const struct {
    std::string joined;
    const char* expected;
  } cases[] = {
      {gamePath(assetFiles.sceneVertexShader), "./Quillmoor/Shaders/Shadow.vert"},
      {gamePath(assetFiles.overlayFont), "./Quillmoor/Fonts/arial.ttf"},
      {gamePath(assetFiles.levelModel), "./Quillmoor/Models/Level/Free Cartoon Land 2.obj"},
      {worldFileGamePath(), "./QUILLMOOR/Models/Level/Free Cartoon Land 2.blend.bullet"},
      {treePath(assetFiles.rifleModel), "Quillmoor/Models/gun/M24_R_Low_Poly_Version_3ds.3ds"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.joined, c.expected);
}

TEST(FactPaths, OnlyTheAssetTreeDirectoryIsRespelled) {
  const struct {
    std::string given;
    const char* expected;
  } cases[] = {
      {worldFileGamePath(), "./Quillmoor/Models/Level/Free Cartoon Land 2.blend.bullet"},
      {"./quillMOOR/a", "./Quillmoor/a"},
      {"QUILLMOOR/a", "Quillmoor/a"},
      {"./Quillmoor/QUILLMOOR/a", "./Quillmoor/QUILLMOOR/a"},  // deeper levels keep their case
      {"./QUILLMOOR2/a", "./QUILLMOOR2/a"},                    // another directory
      {"./Models/QUILLMOOR/a", "./Models/QUILLMOOR/a"},
      {"./QUILLMOOR", "./QUILLMOOR"},  // a file, not the tree
      {"/QUILLMOOR/a", "/QUILLMOOR/a"},  // absolute paths are never the asset tree
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(assetTreePath(c.given), c.expected) << c.given;
}

}  // namespace
