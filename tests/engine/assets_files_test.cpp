// The builder's other outputs as the game's libraries read them, and the
// builder's reproducibility: the checked-out tree must be exactly what it writes.
#include <gtest/gtest.h>

#include <IL/il.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/Facts.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "tools/assets/AssetTree.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, not an
// error.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file of the asset tree below `root` except the hand-written shaders,
// by path relative to `root`.
std::map<std::string, std::string> generatedFiles(const fs::path& root) {
  // The closing slash limits the later prefix test to this folder; without it, a sibling whose
  // name merely starts the same way would be left out too.
  const std::string shaders =
      fs::path(vorn::facts::treePath(vorn::facts::assetFiles.sceneVertexShader)).parent_path().generic_string() + "/";
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root / vorn::facts::assetTree.directory)) {
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    // rfind from position 0 can match only at the start, so this is a "starts with" test. Keys are
    // relative to `root` so that trees built in different places compare equal.
    if (entry.is_regular_file() && relative.rfind(shaders, 0) != 0) files[relative] = contents(entry.path());
  }
  return files;
}

bool runBuilder(const fs::path& root) { return tm_test::runProgram({TM_ASSET_BUILDER, root.string()}) == 0; }

// Compares two fresh builds with each other and then with the tree under the working directory, so
// the test has to run from the folder that holds that tree. A file that is missing, extra or
// changed by one byte makes the maps differ.
TEST(AssetsFiles, TheBuilderWritesTheSameBytesEveryRunAndTheTreeMatchesThem) {
  tm_test::ScratchDir first, second;
  ASSERT_TRUE(runBuilder(first.path()));
  ASSERT_TRUE(runBuilder(second.path()));
  const auto written = generatedFiles(first.path());
  // Guards the comparisons below: two empty maps would also be equal.
  EXPECT_GE(written.size(), 10u);
  EXPECT_TRUE(written == generatedFiles(second.path())) << "two runs differ";
  EXPECT_TRUE(written == generatedFiles(".")) << "the asset tree differs from what the builder writes: rebuild game_assets";
}

TEST(AssetsFiles, BuilderReportsAnUnwritableRootWithoutLeavingAPartialList) {
  tm_test::ScratchDir scratch;
  // A regular file stands where the root directory should be, so nothing can be created below it,
  // even by a user whom permission bits would not stop.
  const std::string blocker = scratch.write("file", "not a directory");
  EXPECT_TRUE(vorn::assets::writeAssetTree(blocker).empty());
}

TEST(AssetsFiles, TheRifleIsOneTexturedMeshPointingIntoTheScreen) {
  Assimp::Importer importer;
  // The importer owns the scene, so every pointer taken from it is valid only while `importer`
  // lives.
  const aiScene* scene =
      importer.ReadFile(vorn::facts::treePath(vorn::facts::assetFiles.rifleModel), aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_FlipUVs);
  ASSERT_NE(scene, nullptr) << importer.GetErrorString();
  ASSERT_EQ(scene->mNumMeshes, 1u);
  const aiMesh* mesh = scene->mMeshes[0];
  EXPECT_GT(mesh->mNumFaces, 100u);
  EXPECT_TRUE(mesh->HasTextureCoords(0));

  aiString texture;
  ASSERT_EQ(scene->mMaterials[mesh->mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &texture), AI_SUCCESS);
  EXPECT_TRUE(fs::is_regular_file(fs::path(vorn::facts::treePath(vorn::facts::assetFiles.rifleModel)).parent_path() / texture.C_Str())) << texture.C_Str();

  // The weapon matrix looks down the model's −y axis with +z up: the rifle is
  // long in −y, its scope above, and it starts at the eye's depth.
  aiVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
  // The box starts inside out, so the first vertex replaces both corners and later ones can only
  // widen it.
  for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
    const aiVector3D& v = mesh->mVertices[i];
    lo = aiVector3D(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
    hi = aiVector3D(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
  }
  // The model must reach more than 5 units forward along -y, with nothing 0.5 or more behind the
  // origin.
  EXPECT_LT(lo.y, -5.0f);
  EXPECT_LT(hi.y, 0.5f);
  EXPECT_GT(hi.z, 0.5f);
  EXPECT_LT(hi.x - lo.x, 1.0f);
}

TEST(AssetsFiles, PicturesLoadWithDevilAtTheirSizes) {
  ilInit();
  const std::string level = fs::path(vorn::facts::treePath(vorn::facts::assetFiles.levelModel)).parent_path().string();
  const struct {
    std::string path;
    int size;
  } pictures[] = {
      {vorn::facts::treePath(vorn::facts::assetFiles.sceneTexture), 256},
      {vorn::facts::treePath(vorn::facts::assetFiles.overlayTexture), 64},
      {(fs::path(vorn::facts::treePath(vorn::facts::assetFiles.rifleModel)).parent_path() / vorn::assets::kRifleTextureFile).string(), 128},
      {level + "/grass.jpg", 128},
      {level + "/glass.jpg", 128},
  };
  for (const auto& picture : pictures) {
    ILuint image = 0;
    ilGenImages(1, &image);
    // DevIL loads into and answers queries about the bound image, so binding has to come before
    // the load and the size checks.
    ilBindImage(image);
    EXPECT_EQ(ilLoadImage(picture.path.c_str()), IL_TRUE) << picture.path;
    EXPECT_EQ(ilGetInteger(IL_IMAGE_WIDTH), picture.size) << picture.path;
    EXPECT_EQ(ilGetInteger(IL_IMAGE_HEIGHT), picture.size) << picture.path;
    ilDeleteImages(1, &image);
  }
}

// Paint multiplies the picture: every level picture must be light in all three
// channels, or a colour painted over it would read as black.
TEST(AssetsFiles, LevelPicturesAreLightEnoughToShowPaint) {
  ilInit();
  for (const auto& entry : fs::directory_iterator(fs::path(vorn::facts::treePath(vorn::facts::assetFiles.levelModel)).parent_path())) {
    if (entry.path().extension() != ".jpg") continue;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ASSERT_EQ(ilLoadImage(entry.path().c_str()), IL_TRUE) << entry.path();
    // Conversion gives three bytes per pixel whatever the file's own layout, which the count and
    // the i % 3 channel index below rely on. The data pointer is fetched afterwards because
    // converting may replace the buffer.
    ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE);
    const ILubyte* data = ilGetData();
    const int count = ilGetInteger(IL_IMAGE_WIDTH) * ilGetInteger(IL_IMAGE_HEIGHT) * 3;
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) sum[i % 3] += data[i];
    // count / 3 is the number of pixels, so this is the channel's mean on a 0 to 1 scale. The
    // limit of 0.4 equals a mean byte of 102: a mean of 128 gives about 0.50 and passes, 90 gives
    // about 0.35 and fails.
    for (double channel : sum) EXPECT_GT(channel / (count / 3) / 255.0, 0.4) << entry.path();
    ilDeleteImages(1, &image);
  }
}

TEST(AssetsFiles, FontOpensWithFreeTypeAndCarriesItsLicence) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, vorn::facts::treePath(vorn::facts::assetFiles.overlayFont).c_str(), 0, &face), 0);
  // A width of 0 means "same as the height". The size must be set before a glyph of a scalable
  // font can be loaded and rendered.
  EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, 48), 0);
  EXPECT_EQ(FT_Load_Char(face, 'A', FT_LOAD_RENDER), 0);
  EXPECT_GT(face->glyph->bitmap.width, 0u);
  // The face goes first, because closing the library also destroys the faces still open in it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // A missing licence file fails here as well, since contents then returns an empty string and the
  // search finds nothing.
  EXPECT_NE(contents(vorn::facts::treePath(vorn::assets::kFontLicenceFile)).find("SIL Open Font License"), std::string::npos);
}

}  // namespace
