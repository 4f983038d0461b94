// Game logic that needs no window: the render-setting switches, the screen choice,
// the overlay layouts.
#include <gtest/gtest.h>

#include "app/LoopState.h"
#include "app/OverlayLayout.h"
#include "render/RenderSettings.h"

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
    bool paused = false;
  };
  const Case cases[] = {
      {true, 5000, 3000, 0, vorn::Screen::Title},
      {false, 3000, 3000, 0, vorn::Screen::Won},  // reached in the frame the countdown ended
      {false, 2999, 3000, 1, vorn::Screen::Game},
      {false, 2999, 3000, 0, vorn::Screen::Lost},
      {false, 0, 3000, -5, vorn::Screen::Lost},
      {false, 2999, 3000, 1, vorn::Screen::Paused, true},
  };
  for (const Case& c : cases) {
    vorn::LoopState state;
    state.paused = c.paused;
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

}  // namespace
