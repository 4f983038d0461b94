// Another player's figure as the lit pass draws it, and its name as the HUD draws it:
// the figure stands where the player's body sphere rests, wears the player's paint,
// aims where the player looks; the name reads above it, on sky and on grass.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/FigureLabels.h"
#include "app/PlayerFigures.h"
#include "app/RenderPasses.h"
#include "base/Facts.h"
#include "gl/SceneProgram.h"
#include "support/XSession.h"
#include "view/Camera.h"
#include "view/HUD.h"

namespace {

constexpr const vorn::facts::SceneUniforms& uniforms = vorn::facts::sceneUniforms;
constexpr float kPi = 3.14159265f;
const glm::vec3 kBackground(0.5f);
constexpr int kColourUnit = 1;  // the shadow map holds unit 0

struct Rgb {
  int r, g, b;
};

// The figures drawn as in the game's lit pass: the sun lighting, an empty shadow map
// (nothing shades the figure), into the window's framebuffer.
class PlayerFigureTest : public tm_test::SceneProgramTest {
 protected:
  void SetUp() override {
    SceneProgramTest::SetUp();
    shadow = vorn::ShadowMap::create();
    glClear(GL_DEPTH_BUFFER_BIT);  // the farthest depth everywhere: all in sunlight
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadow.texture);
    glUniform1i(at(uniforms.shadowMap), 0);
    glUniform1i(at(uniforms.colourTexture), kColourUnit);
    glUniformMatrix4fv(at(uniforms.lightViewProjection), 1, GL_FALSE,
                       glm::value_ptr(vorn::computeLightMatrices().shadowMatrix));
    glUniform4f(at(uniforms.sunPosition), 50, 100, 50, 0);
    glUniform3f(at(uniforms.sunAmbient), 0.1f, 0.1f, 0.1f);
    glUniform3f(at(uniforms.sunDiffuse), 0.5f, 0.5f, 0.5f);
    glUniform3f(at(uniforms.sunSpecular), 1, 1, 1);
    glUniform1f(at(uniforms.materialShininess), 32.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    figures = std::make_unique<vorn::PlayerFigures>(*shader);
  }
  void TearDown() override {
    figures.reset();
    shadow = vorn::ShadowMap();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    SceneProgramTest::TearDown();
  }

  static GLint at(const char* name) { return glGetUniformLocation(shader->program, name); }

  // Looks from `eye` at `target`, clears to the background, draws `drawn`.
  void draw(const std::vector<vorn::FigureView>& drawn, glm::vec3 eye, glm::vec3 target) {
    viewProjection = vorn::gameProjection(kWidth, kHeight) * glm::lookAt(eye, target, glm::vec3(0, 1, 0));
    glUseProgram(shader->program);
    glUniformMatrix4fv(at(uniforms.viewProjection), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(at(uniforms.viewPosition), 1, glm::value_ptr(eye));
    glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    figures->draw(drawn);
    image = readPixels(0, 0, kWidth, kHeight);
  }

  Rgb pixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
    return {image[i], image[i + 1], image[i + 2]};
  }
  static bool isFigure(Rgb p) {
    const int grey = static_cast<int>(std::lround(kBackground.r * 255));
    return std::abs(p.r - grey) > 24 || std::abs(p.g - grey) > 24 || std::abs(p.b - grey) > 24;
  }
  glm::ivec2 onScreen(glm::vec3 world) const {
    const glm::vec3 window = glm::project(world, glm::mat4(1.0f), viewProjection, glm::vec4(0, 0, kWidth, kHeight));
    return {static_cast<int>(window.x), static_cast<int>(window.y)};
  }
  Rgb pixelAt(glm::vec3 world) const {
    const glm::ivec2 at = onScreen(world);
    return pixel(at.x, at.y);
  }
  // Whether any pixel within one of where `world` lands belongs to a figure.
  bool figureAt(glm::vec3 world) const {
    const glm::ivec2 centre = onScreen(world);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (isFigure(pixel(centre.x + dx, centre.y + dy))) return true;
    return false;
  }

  vorn::ShadowMap shadow;
  std::unique_ptr<vorn::PlayerFigures> figures;
  glm::mat4 viewProjection{1.0f};
  std::vector<unsigned char> image;
};

vorn::FigureView figure(glm::vec3 colour, float yaw = 0.0f, float pitch = 0.0f, std::string name = "Marlow") {
  return {{0.0f, 4.0f, 0.0f}, yaw, pitch, colour, std::move(name)};
}

// Seen from the front, the figure is in its player's paint: red-dominant pixels for
// red, blue-dominant for blue, neither with no figure; its head is a lighter shade.
// It stands from the ground under the body sphere (the eye less the sphere's radius)
// up to the top of its head. The program's uniforms are as they were before.
TEST_F(PlayerFigureTest, FigureWearsThePaintAndStandsWhereTheBodySphereRests) {
  const glm::vec3 eye(0.0f, 3.2f, 6.0f);  // in front of the figure, which looks along +z
  const glm::vec3 target(0.0f, 3.2f, 0.0f);
  struct Count {
    int red = 0, blue = 0;
  };
  const auto count = [this] {
    Count c;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = pixel(x, y);
        c.red += p.r > p.g + 40 && p.r > p.b + 40;
        c.blue += p.b > p.r + 40 && p.b > p.g + 40;
      }
    return c;
  };
  glUniform3f(at(uniforms.materialDiffuse), 1, 1, 1);
  glUniform1i(at(uniforms.transparent), 1);

  draw({}, eye, target);
  const Count none = count();
  EXPECT_EQ(none.red + none.blue, 0);

  draw({figure(vorn::facts::paint.red)}, eye, target);
  const Count red = count();
  EXPECT_GT(red.red, 600);
  EXPECT_EQ(red.blue, 0);
  const Rgb body = pixelAt({0, 3.2f, 0});
  const Rgb head = pixelAt({0, 3.85f, 0});  // below the visor
  EXPECT_GT(body.r, body.g + 40) << "the torso is not red";
  EXPECT_GT(head.r, head.g + 20) << "the head lost its tint";
  EXPECT_GT(head.g, body.g + 40) << "the head is no lighter than the body";

  int lowest = kHeight, highest = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (isFigure(pixel(x, y))) {
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
      }
  const float ground = 4.0f - vorn::facts::startPose.playerRadius;
  EXPECT_NEAR(lowest, onScreen({0, ground, 0}).y, 4) << "the feet are not on the ground";
  EXPECT_NEAR(highest, onScreen({0, 4.0f + vorn::kFigureHeadRadius, 0}).y, 4) << "the head is not at the eye";

  draw({figure(vorn::facts::paint.blue)}, eye, target);
  const Count blue = count();
  EXPECT_GT(blue.blue, 600);
  EXPECT_EQ(blue.red, 0);

  GLfloat diffuse[3];
  glGetUniformfv(shader->program, at(uniforms.materialDiffuse), diffuse);
  EXPECT_EQ(glm::vec3(diffuse[0], diffuse[1], diffuse[2]), glm::vec3(1.0f));
  GLint transparent = 0;
  glGetUniformiv(shader->program, at(uniforms.transparent), &transparent);
  EXPECT_EQ(transparent, 1);
}

// Seen from the side: the rifle points where the player looks, turned by the yaw and
// raised by the pitch, while the legs stay as they stand.
TEST_F(PlayerFigureTest, RifleAimsAlongTheViewAndOnlyTheAimTilts) {
  const glm::vec3 eye(6.0f, 3.4f, 0.0f);
  const glm::vec3 target(0.0f, 3.4f, 0.0f);
  // A point 0.6 along the rifle, 0.4 below the eye's line of sight, for a view (yaw, pitch).
  const auto onRifle = [](float yaw, float pitch) {
    const glm::vec3 ahead(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw));
    const glm::vec3 up(-std::sin(pitch) * std::sin(yaw), std::cos(pitch), -std::sin(pitch) * std::cos(yaw));
    return glm::vec3(0, 4, 0) + 0.6f * ahead - 0.4f * up;
  };
  const glm::vec3 knee(0.0f, 2.5f, 0.0f);
  struct Case {
    float yaw, pitch;
  };
  const Case cases[] = {{0.0f, 0.0f}, {kPi, 0.0f}, {0.0f, 0.7f}, {kPi, -0.5f}};
  for (const Case& c : cases) {
    draw({figure(vorn::facts::paint.green, c.yaw, c.pitch)}, eye, target);
    SCOPED_TRACE("yaw " + std::to_string(c.yaw) + ", pitch " + std::to_string(c.pitch));
    EXPECT_TRUE(figureAt(onRifle(c.yaw, c.pitch)));
    EXPECT_TRUE(figureAt(knee));
    for (const Case& other : cases) {
      if (&other == &c) continue;
      EXPECT_FALSE(figureAt(onRifle(other.yaw, other.pitch))) << "also aiming elsewhere";
    }
  }
}

// The name over the figure, drawn through the HUD after the lit pass as the game does,
// reads back by text recognition over the sky and over grass.
TEST_F(PlayerFigureTest, NameReadsAboveTheFigureOnSkyAndGrass) {
  vorn::HUD overlay(static_cast<float>(kWidth), static_cast<float>(kHeight));
  const glm::vec3 eye(0.0f, 3.2f, 8.0f);
  const glm::vec3 target(0.0f, 3.2f, 0.0f);
  const std::vector<vorn::FigureView> drawn = {figure(vorn::facts::paint.yellow)};
  const glm::vec3 sky(0.55f, 0.75f, 0.95f), grass(0.63f, 0.86f, 0.46f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (glm::vec3 ground : {sky, grass}) {
    draw(drawn, eye, target);
    // The ground around the figure, kept clear of it: the plate stands on either.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, onScreen({0, 4.0f + vorn::kFigureHeadRadius, 0}).y + 1, kWidth, kHeight);
    glClearColor(ground.r, ground.g, ground.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    vorn::PlayerFigures::drawNames(overlay, drawn, viewProjection, kWidth, kHeight);

    const vorn::OverlayTexts labels = vorn::figureLabels(overlay.glyphs, drawn, viewProjection, kWidth, kHeight);
    ASSERT_EQ(labels.size(), 1u);
    const vorn::OverlayText& label = labels[0];
    const vorn::PixelBox box =
        vorn::textPlate(overlay.glyphs, label.text, label.x, label.y, label.scale, label.colour).box;
    const int x0 = static_cast<int>(box.left), y0 = static_cast<int>(box.bottom);
    const int x1 = static_cast<int>(std::ceil(box.right)), y1 = static_cast<int>(std::ceil(box.top));
    const std::vector<unsigned char> rgba = readPixels(x0, y0, x1 - x0, y1 - y0);
    tm_test::Image plate;
    plate.width = x1 - x0;
    plate.height = y1 - y0;
    for (int y = plate.height - 1; y >= 0; --y)
      for (int x = 0; x < plate.width; ++x)
        for (int channel = 0; channel < 3; ++channel)
          plate.rgb.push_back(rgba[(static_cast<size_t>(y) * plate.width + x) * 4 + channel]);
    EXPECT_EQ(plate.readText(0, 0, plate.width, plate.height, {255, 255, 255}), "Marlow");
  }
}

}  // namespace
