// Game logic that needs no window: the render-setting switches, the screen choice,
// the overlay layouts, the cube placement and the light matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "app/FrameLoop.h"
#include "app/GameFlow.h"
#include "app/Input.h"
#include "app/RenderPasses.h"
#include "app/Scene.h"

namespace {

using vorn::SwitchKey;

TEST(Switches, EachKeyFlipsItsSettingWithItsMessage) {
  vorn::RenderSettings settings;
  const std::vector<std::pair<SwitchKey, std::string>> presses = {
      {SwitchKey::F2, "Frametime enabled!"},
      {SwitchKey::F2, "Frametime disabled!"},
      {SwitchKey::F3, "Wireframe enabled!"},
      {SwitchKey::F3, "Wireframe disabled!"},
      {SwitchKey::F4, "Bilinear Textures enabled!"},
      {SwitchKey::F4, "Nearest Neighbour Textures enabled!"},
      {SwitchKey::F6, "Paint balls visible!"},
      {SwitchKey::F7, "Physics view enabled!"},
      {SwitchKey::F8, "View-Frustum-Culling disabled!"},
      {SwitchKey::F8, "View-Frustum-Culling enabled!"},
      {SwitchKey::F9, "Transparency disabled!"},
      {SwitchKey::F9, "Transparency enabled!"},
      {SwitchKey::F6, "Paint balls hidden!"},
      {SwitchKey::F7, "Physics view disabled!"},
  };
  // The two play views start off: the game looks as it always did until asked.
  EXPECT_FALSE(settings.paintBallsVisible);
  EXPECT_FALSE(settings.physicsViewEnabled);
  for (const auto& [key, message] : presses) EXPECT_EQ(vorn::toggleSetting(key, settings), message);
  EXPECT_EQ(settings.frameTimeEnabled, false);
  EXPECT_EQ(settings.cullingEnabled, true);
  EXPECT_FALSE(settings.paintBallsVisible);
  EXPECT_FALSE(settings.physicsViewEnabled);
}

TEST(Switches, AreAskedAboutInKeyOrder) {
  std::vector<SwitchKey> order;
  for (const vorn::SwitchBinding& binding : vorn::switchBindings()) order.push_back(binding.key);
  EXPECT_EQ(order, (std::vector<SwitchKey>{SwitchKey::F2, SwitchKey::F3, SwitchKey::F4, SwitchKey::F5, SwitchKey::F6,
                                           SwitchKey::F7, SwitchKey::F8, SwitchKey::F9}));
}

TEST(Switches, F5CyclesMipMappingFromLinear) {
  vorn::RenderSettings settings;
  EXPECT_EQ(vorn::toggleSetting(SwitchKey::F5, settings), "Mip-Mapping disabled!");
  EXPECT_EQ(settings.mipmapMode, vorn::MipmapMode::Off);
  EXPECT_EQ(vorn::toggleSetting(SwitchKey::F5, settings), "Nearest Neighbour Mip-Mapping enabled!");
  EXPECT_EQ(settings.mipmapMode, vorn::MipmapMode::Nearest);
  EXPECT_EQ(vorn::toggleSetting(SwitchKey::F5, settings), "Linear Mip-Mapping enabled!");
  EXPECT_EQ(settings.mipmapMode, vorn::MipmapMode::Linear);
}

TEST(ScreenChoice, TitleFirstThenWinBeforeCountdown) {
  struct Case {
    bool title;
    int points, target, countdown;
    vorn::Screen expected;
  };
  const Case cases[] = {
      {true, 5000, 3000, 0, vorn::Screen::Title},
      {false, 3000, 3000, 0, vorn::Screen::Won},  // reached in the frame the countdown ended
      {false, 2999, 3000, 1, vorn::Screen::Game},
      {false, 2999, 3000, 0, vorn::Screen::Lost},
      {false, 0, 3000, -5, vorn::Screen::Lost},
  };
  for (const Case& c : cases) {
    vorn::LoopState state;
    state.titleScreen = c.title;
    state.targetPoints = c.target;
    state.countdown = c.countdown;
    EXPECT_EQ(vorn::chooseScreen(state, c.points), c.expected) << c.points << " " << c.countdown;
  }
}

TEST(OverlayLayout, At800x600) {
  const vorn::OverlayText countdown = vorn::countdownLine(200, 800, 600);
  EXPECT_EQ(countdown.text, "Countdown: 200");
  EXPECT_EQ(countdown.x, 140);
  EXPECT_EQ(countdown.y, 570);
  EXPECT_FLOAT_EQ(countdown.scale, 0.48f);

  const vorn::OverlayTexts won = vorn::resultTexts(true, 800, 600);
  ASSERT_EQ(won.size(), 2u);
  EXPECT_EQ(won[0].text, "Congratulations, you have won!!!!!");
  EXPECT_EQ(won[0].x, 80);
  EXPECT_EQ(won[0].y, 300);
  EXPECT_FLOAT_EQ(won[0].scale, 0.96f);
  EXPECT_EQ(won[1].text, "Press Escape to exit!");
  EXPECT_EQ(won[1].y, 150);
  EXPECT_EQ(vorn::resultTexts(false, 800, 600)[0].text, "Oh no you have lost...");

  const vorn::OverlayTexts letters = vorn::titleLetters(800, 600);
  ASSERT_EQ(letters.size(), 12u);
  std::string title;
  for (const auto& letter : letters) title += letter.text;
  EXPECT_EQ(title, "TEBLINMARQUO");
  const int firstX[] = {160, 240, 320, 400, 480, 560};
  // 800 * 0.57 is 455.99999... in double precision: positions truncate.
  const int secondX[] = {256, 296, 336, 376, 416, 455};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(letters[i].x, firstX[i]);
    EXPECT_EQ(letters[i].y, 300);
    EXPECT_EQ(letters[6 + i].x, secondX[i]);
    EXPECT_EQ(letters[6 + i].y, 150);
    EXPECT_EQ(letters[6 + i].colour, glm::vec3(1.0f));
  }
  EXPECT_EQ(letters[1].colour, glm::vec3(1, 0, 0));

  const vorn::OverlayText paint = vorn::paintLine({"green", {0, 1, 0, 59.9f}}, 800);
  EXPECT_EQ(paint.text, "green: 59");
  EXPECT_EQ(paint.colour, glm::vec3(0, 1, 0));
  EXPECT_EQ(vorn::pointsLine(0, 800, 600).text, "Points: 0");
  EXPECT_EQ(vorn::pressEnterText(800, 600).text, "Press Enter to continue!");
}

TEST(CubePlacement, BigCubeStartsRaisedAndTurnedHalfwayAboutXZ) {
  const glm::mat4 b = vorn::bigCubeStartTransform();
  const float expectedRows[3][3] = {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(b[c][r], expectedRows[r][c], 1e-6f) << r << "," << c;
  EXPECT_EQ(b[3], glm::vec4(0, 2, 0, 1));
}

TEST(CubePlacement, SmallCubesOrbitByOneRadianPerFrame) {
  // Cube 3 in orbit step 5 around (1, -2): angle 108 + 5 radians.
  const glm::mat4 m = vorn::orbitTransform(3, 5, 1.0f, -2.0f);
  EXPECT_FLOAT_EQ(m[3][0], static_cast<float>(0.7 * std::cos(113.0) + 1.0));
  EXPECT_FLOAT_EQ(m[3][1], 2.0f);
  EXPECT_FLOAT_EQ(m[3][2], static_cast<float>(0.7 * std::sin(113.0) - 2.0));
  EXPECT_EQ(glm::mat3(m), glm::mat3(1.0f));
}

TEST(LightMatrices, SunProjectionUsesTheAngle360AsRadians) {
  const vorn::LightMatrices light = vorn::computeLightMatrices();
  const float t = static_cast<float>(std::tan(180.0));
  EXPECT_NEAR(light.lightProjection[0][0], 1.0f / t, 1e-4f);
  EXPECT_NEAR(light.lightProjection[1][1], 1.0f / t, 1e-4f);
  EXPECT_FLOAT_EQ(light.lightProjection[2][2], -152.0f / 148.0f);
  EXPECT_FLOAT_EQ(light.lightProjection[2][3], -1.0f);
  EXPECT_FLOAT_EQ(light.lightProjection[3][2], -600.0f / 148.0f);
  // The origin, which the sun looks at, lands in the middle of the shadow map.
  const glm::vec4 origin = light.shadowMatrix * glm::vec4(0, 0, 0, 1);
  EXPECT_NEAR(origin.x / origin.w, 0.5f, 1e-5f);
  EXPECT_NEAR(origin.y / origin.w, 0.5f, 1e-5f);
}

}  // namespace
