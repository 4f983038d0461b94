#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <IL/il.h>
#include <IL/ilu.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "app/GameState.h"
#include "base/Facts.h"
#include "bench/BenchGame.h"
#include "bench/SceneShaderVariant.h"

// Shows what a change of the scene's fragment shader does to the picture: the real
// game's lit pass at 800 x 600 from four views (the start view, the village, the
// sun's shadows across the village, the spot lamp's cone), drawn with a "before" and an "after" fragment
// shader in one process from the same scene state, saved as PNG pairs with a
// difference image, and the differences measured:
//
//   teblin-lit-pictures OUTPUT_DIR BEFORE_FRAGMENT AFTER_FRAGMENT
//
// writes OUTPUT_DIR/lit_<view>_before.png and _after.png (at half size) and
// _difference.png (full size: the absolute difference per channel, times
// kDifferenceGain) and prints, per view and
// channel, the mean absolute difference and the largest one in 1/255 steps, with
// the share of pixels that differ by more than 2/255 and by more than 8/255. Exit
// status 1 when a view's mean difference of a channel exceeds 2/255. Run from the
// source root.
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kDifferenceGain = 16;  // 1/255 shows as 16/255: small changes stay visible
constexpr double kMeanLimit = 2.0;   // in 1/255 steps, per channel
constexpr int kSettlingPasses = 30;  // game frames before the start view: the player body drops and rests

// A camera pose: position in world units, yaw about +y and pitch (radians; yaw 0
// looks along +z), as the game's camera keeps them.
struct View {
  const char* name;
  bool startView;  // the pose the game stands in after its first frames
  glm::vec3 position;
  float yaw;
  float pitch;
};

const View kViews[] = {
    {"start", true, {}, 0.0f, 0.0f},
    // From the road before the village, looking into its square.
    {"village", false, {-64.0f, 5.0f, -17.0f}, 1.5708f, -0.08f},
    // From the village looking towards the sun: the sides turned away from it and
    // the shadows they cast come towards the eye.
    {"shadows", false, {-8.0f, 8.0f, -42.0f}, -0.74f, -0.2f},
    // Down at the ground under the spot lamp beside the start: its soft cone edge.
    {"lamp", false, {-138.0f, 6.0f, -45.0f}, 1.5708f, -0.6f},
};

using Image = std::vector<unsigned char>;  // RGBA, bottom row first

// The lit pass as a game frame draws it, into the back buffer, read back.
Image drawLitPass(vorn::Game& game) {
  vorn::Scene& scene = game.scene;
  vorn::Renderer& renderer = game.renderer;
  const GLuint program = scene.sceneProgram->program;
  const glm::mat4 viewProjection =
      vorn::gameProjection(kWidth, kHeight) * scene.camera->getViewMatrix();
  glUseProgram(program);
  glUniformMatrix4fv(renderer.viewProj, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(renderer.viewPos, 1, glm::value_ptr(scene.camera->getPosition()));
  scene.frustum->extractPlanes(viewProjection);
  glUniformMatrix4fv(glGetUniformLocation(program, vorn::facts::sceneUniforms.lightViewProjection), 1, GL_FALSE,
                     glm::value_ptr(renderer.light.shadowMatrix));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, renderer.shadowMap.texture);

  glViewport(0, 0, kWidth, kHeight);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  vorn::drawLitPass(scene, renderer);
  Image pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  game.platform.swapBuffers();
  return pixels;
}

// Saves at full size, or at half size (bilinear) for the pictures themselves, which
// are for looking at; the measurements use the full-size pixels.
void save(const std::string& path, const Image& pixels, bool halfSize) {
  ilInit();
  iluInit();
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  ilTexImage(kWidth, kHeight, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, const_cast<unsigned char*>(pixels.data()));
  if (halfSize) {
    iluImageParameter(ILU_FILTER, ILU_BILINEAR);
    iluScale(kWidth / 2, kHeight / 2, 1);
  }
  ilEnable(IL_FILE_OVERWRITE);
  const bool saved = ilSaveImage(path.c_str());
  ilDeleteImages(1, &image);
  if (!saved) throw std::runtime_error("could not write " + path);
}

// Compares two pictures, writes the difference image, prints one line; true when
// every channel's mean difference is within the limit.
bool compare(const std::string& view, const Image& before, const Image& after, const std::string& differencePath) {
  std::array<double, 3> sum{};
  std::array<int, 3> largest{};
  size_t over2 = 0, over8 = 0;
  Image difference(before.size());
  for (size_t p = 0; p < before.size(); p += 4) {
    int pixelLargest = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(before[p + c] - after[p + c]);
      sum[c] += d;
      largest[c] = std::max(largest[c], d);
      pixelLargest = std::max(pixelLargest, d);
      difference[p + c] = static_cast<unsigned char>(std::min(255, d * kDifferenceGain));
    }
    difference[p + 3] = 255;
    over2 += pixelLargest > 2;
    over8 += pixelLargest > 8;
  }
  save(differencePath, difference, false);
  const double pixels = static_cast<double>(before.size() / 4);
  bool within = true;
  std::printf("%-8s", view.c_str());
  for (int c = 0; c < 3; ++c) {
    const double mean = sum[c] / pixels;
    within = within && mean <= kMeanLimit;
    std::printf("  %c mean %5.3f max %3d", "RGB"[c], mean, largest[c]);
  }
  std::printf("  pixels > 2/255: %6.3f %%  > 8/255: %6.3f %%\n", 100.0 * over2 / pixels, 100.0 * over8 / pixels);
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: teblin-lit-pictures OUTPUT_DIR BEFORE_FRAGMENT AFTER_FRAGMENT\n";
    return 2;
  }
  const std::string directory = argv[1];
  bool within = true;
  try {
    vorn::Game& game = tm_bench::sharedGame();
    tm_bench::resize(game, kWidth, kHeight);
    tm_bench::SceneShaderVariant before(game, "before", argv[2]);
    tm_bench::SceneShaderVariant after(game, "after", argv[3]);
    for (int i = 0; i < kSettlingPasses; ++i) tm_bench::runGameLoopPass(game);

    vorn::Camera& camera = *game.scene.camera;
    std::printf("mean and largest absolute difference per channel in 1/255 steps, %d x %d\n", kWidth, kHeight);
    for (const View& view : kViews) {
      if (!view.startView) {
        camera.horizontalAngle = view.yaw;
        camera.verticalAngle = view.pitch;
        camera.updateVectors();
        camera.setPosition(view.position);
      }
      const std::string stem = directory + "/lit_" + view.name;
      before.swapWith(game);
      const Image beforePixels = drawLitPass(game);
      before.swapWith(game);
      after.swapWith(game);
      const Image afterPixels = drawLitPass(game);
      after.swapWith(game);
      save(stem + "_before.png", beforePixels, true);
      save(stem + "_after.png", afterPixels, true);
      within = compare(view.name, beforePixels, afterPixels, stem + "_difference.png") && within;
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << std::endl;
    return 1;
  }
  return within ? 0 : 1;
}
