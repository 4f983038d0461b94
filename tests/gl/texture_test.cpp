/*
 * Checks how image files become GL textures along two roads, the vorn::Texture constructor and
 * vorn::loadTextureFile. Apart from the missing-file test, each test writes a small image with
 * known pixels to a scratch directory, loads it by its wide path, and compares what GL then holds
 * or which names it gave out. The image library's origin setting is shared by the whole process
 * and loadTextureFile changes it, so the fixture resets it before each test, and the order of
 * loads within a test can matter.
 */
#include <IL/il.h>

#include <array>
#include <regex>
#include <string>
#include <vector>

#include "gl/FixtureImages.h"
#include "render/Texture.h"
#include "render/WidePath.h"
#include "support/GlTest.h"
#include "support/ScratchDir.h"

namespace {

using tm_test::ScratchDir;
using Texel = std::array<unsigned char, 4>;

// The static readers below bind the texture they are given and leave it bound, so a test that
// checks the current binding has to ask for it before calling them.
class TextureTest : public tm_test::GlTest {
 protected:
  void SetUp() override {
    tm_test::GlTest::SetUp();
    ilInit();
    // Every test starts from the image library's default origin handling.
    ilDisable(IL_ORIGIN_SET);
  }

  // Saves a lossless fixture image in the scratch directory; returns its wide path.
  std::wstring saveImage(const std::string& name, int width, int height, ILenum format,
                         const std::vector<unsigned char>& pixels) {
    const std::string path = (dir.path() / name).string();
    // EXPECT and not ASSERT, because ASSERT can only leave a function that returns void and this
    // one returns a path.
    EXPECT_TRUE(tm_test::saveImage(path, width, height, format, pixels)) << path;
    return vorn::widenPath(path);
  }

  // Reads all of level 0 back as RGBA bytes and picks one texel. `width` must be the level's real
  // width, since it sizes the buffer and forms the offset; y counts from the first row uploaded.
  // In a 2 x 2 texture, (1, 1) starts at byte (1 * 2 + 1) * 4 = 12, the last four of 16.
  static Texel texel(GLuint texture, int x, int y, int width) {
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
  }

  // A level that was never given an image reports a size of 0, so a gap in the mipmap chain shows
  // up as a wrong width or height.
  static GLint levelParameter(GLuint texture, int level, GLenum parameter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
  }

  static GLint parameter(GLuint texture, GLenum name) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }

  ScratchDir dir;
};

// Only red changes, by 10 a pixel in index order: pixel 3 is {30, 50, 200, 255}. The cast wraps
// from pixel 26 on, where 260 becomes 4.
std::vector<unsigned char> rgbaPattern(int width, int height) {
  std::vector<unsigned char> pixels;
  for (int i = 0; i < width * height; ++i) {
    pixels.insert(pixels.end(), {static_cast<unsigned char>(i * 10), 50, 200, 255});
  }
  return pixels;
}

TEST_F(TextureTest, BothRoadsUploadAFullMipmapChainFromANonAsciiPath) {
  const std::wstring path = saveImage("Bild ü→.png", 8, 4, IL_RGBA, rgbaPattern(8, 4));

  vorn::Texture texture(path.c_str());
  ASSERT_NE(texture.id, 0u);
  GLint bound = 0;
  // Read before parameter() runs, which would bind the texture itself and make this check pass
  // whatever the constructor did.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), texture.id) << "a new Texture stays bound";
  EXPECT_EQ(parameter(texture.id, GL_TEXTURE_WRAP_S), GL_REPEAT);  // the GL default

  const GLuint model = vorn::loadTextureFile(path.c_str());
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0) << "a model texture is unbound after loading";
  EXPECT_EQ(parameter(model, GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(parameter(model, GL_TEXTURE_WRAP_T), GL_REPEAT);

  // Each level halves both sides, rounding down but not below 1, so 8 x 4 needs four levels: the
  // height stays at 1 while the width still goes from 2 to 1.
  const int sizes[][2] = {{8, 4}, {4, 2}, {2, 1}, {1, 1}};
  for (GLuint name : {texture.id, model}) {
    EXPECT_EQ(parameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    for (int level = 0; level < 4; ++level) {
      EXPECT_EQ(levelParameter(name, level, GL_TEXTURE_WIDTH), sizes[level][0]) << "level " << level;
      EXPECT_EQ(levelParameter(name, level, GL_TEXTURE_HEIGHT), sizes[level][1]) << "level " << level;
    }
  }
  glDeleteTextures(1, &model);
}

TEST_F(TextureTest, RgbAndGreyImagesArriveAsRgba) {
  struct Case {
    const char* file;
    ILenum format;
    std::vector<unsigned char> pixel;
    Texel expected;
  };
  const Case cases[] = {
      {"rgb.png", IL_RGB, {10, 20, 30}, {10, 20, 30, 255}},
      {"grey.png", IL_LUMINANCE, {128}, {128, 128, 128, 255}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> pixels;
    // All four pixels are equal, so the result does not depend on row order.
    for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), c.pixel.begin(), c.pixel.end());
    const std::wstring path = saveImage(c.file, 2, 2, c.format, pixels);
    vorn::Texture texture(path.c_str());
    const GLuint model = vorn::loadTextureFile(path.c_str());
    for (GLuint name : {texture.id, model}) {
      EXPECT_EQ(levelParameter(name, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA) << c.file;
      EXPECT_EQ(texel(name, 1, 1, 2), c.expected) << c.file;
    }
    glDeleteTextures(1, &model);
  }
}

// The two roads fail differently: the constructor leaves the id at 0, while loadTextureFile still
// returns a generated name that the caller must delete.
TEST_F(TextureTest, MissingFileGivesOneReportLineAndNoImage) {
  const std::wstring path = vorn::widenPath((dir.path() / "nowhere.png").string());

  testing::internal::CaptureStdout();
  vorn::Texture texture(path.c_str());
  const std::string textureReport = testing::internal::GetCapturedStdout();
  EXPECT_EQ(texture.id, 0u);

  testing::internal::CaptureStdout();
  const GLuint model = vorn::loadTextureFile(path.c_str());
  const std::string modelReport = testing::internal::GetCapturedStdout();
  EXPECT_NE(model, 0u) << "the name exists";
  // GL counts a generated name as a texture only once it has been bound, so the helpers that bind
  // must not touch it before this check.
  EXPECT_FALSE(glIsTexture(model)) << "but holds no image";

  const std::regex oneReportLine("IMAGE loading failed - IL reports error: [0-9]+,[^\n]+\n");
  // regex_match has to cover the whole captured text, so a second line or a missing newline fails
  // too.
  EXPECT_TRUE(std::regex_match(textureReport, oneReportLine)) << textureReport;
  EXPECT_TRUE(std::regex_match(modelReport, oneReportLine)) << modelReport;
  glDeleteTextures(1, &model);
}

TEST_F(TextureTest, SameFileTwiceGivesTwoTextures) {
  const std::wstring path = saveImage("twice.png", 2, 2, IL_RGBA, rgbaPattern(2, 2));
  vorn::Texture first(path.c_str());
  vorn::Texture second(path.c_str());
  const GLuint models[] = {vorn::loadTextureFile(path.c_str()), vorn::loadTextureFile(path.c_str())};
  const GLuint all[] = {first.id, second.id, models[0], models[1]};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(all[i], 0u);
    // Starting at i + 1 compares each of the six pairs once.
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(all[i], all[j]);
  }
  glDeleteTextures(2, models);
}

TEST_F(TextureTest, ModelLoadTurnsLaterTexturesBottomRowFirst) {
  // A new DevIL image is held bottom row first: red is the bottom row of the picture,
  // blue its top row. A PNG stores the top row first.
  const std::vector<unsigned char> rows = {255, 0, 0, 255, 0, 0, 255, 255};
  const std::wstring path = saveImage("rows.png", 1, 2, IL_RGBA, rows);
  const Texel top = {0, 0, 255, 255};
  const Texel bottom = {255, 0, 0, 255};

  // Must come before loadTextureFile, which leaves the origin setting switched on. The first row
  // read back is blue here and red once rows are flipped.
  vorn::Texture asStored(path.c_str());
  EXPECT_EQ(texel(asStored.id, 0, 0, 1), top) << "rows as the file stores them";

  const GLuint model = vorn::loadTextureFile(path.c_str());
  EXPECT_EQ(texel(model, 0, 0, 1), bottom);
  // Same file and same constructor as `asStored`, so the different row order can only come from
  // state the model load left behind.
  vorn::Texture later(path.c_str());
  EXPECT_EQ(texel(later.id, 0, 0, 1), bottom) << "the origin setting persists";
  glDeleteTextures(1, &model);
}

}  // namespace
