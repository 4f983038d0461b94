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

// A shared match ends when its server says so: neither the player's own points nor a
// countdown at 0 ends it, and a pause goes on with it until the result comes.
TEST(ScreenChoice, ASharedMatchEndsOnlyByTheServersWord) {
  struct Case {
    bool title, resultShown, won, paused;
    int points, countdown;
    vorn::Screen expected;
  };
  const Case cases[] = {
      {true, true, true, false, 5000, 0, vorn::Screen::Title},
      {false, false, false, false, 3500, 0, vorn::Screen::Game},
      {false, false, false, true, 0, 50, vorn::Screen::Paused},
      {false, true, true, true, 0, 50, vorn::Screen::Won},
      {false, true, false, false, 3500, 0, vorn::Screen::Lost},
  };
  for (const Case& c : cases) {
    vorn::LoopState state;
    state.shared = true;
    state.titleScreen = c.title;
    state.sharedResultShown = c.resultShown;
    state.sharedWon = c.won;
    state.paused = c.paused;
    state.targetPoints = 3000;
    state.countdown = c.countdown;
    EXPECT_EQ(vorn::chooseScreen(state, c.points), c.expected) << c.points << " " << c.countdown;
  }
  // The server counts down; the loop only reports.
  vorn::LoopState state;
  state.shared = true;
  state.countdown = 120;
  vorn::advanceTiming(state, vorn::Screen::Game, 1.5, 0);
  EXPECT_EQ(state.countdown, 120);
  EXPECT_EQ(state.secondTimer, 0.0f);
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

// The game lines keep their places and scale as fractions of the width wherever their
// letters are 13 pixels or more; narrower windows lay them out as for 452 pixels, so
// that they still read and the points line keeps its room before the countdown.
TEST(OverlayLayout, GameLinesKeepAReadableSizeInSmallWindows) {
  struct Case {
    int width, height;
    float scale;
    int countdownX, topY;
  };
  for (const Case& c : {Case{1280, 720, 0.768f, 224, 684}, Case{800, 600, 0.48f, 140, 570},
                        Case{452, 339, 0.2712f, 79, 322}, Case{320, 240, 0.2712f, 79, 228},
                        Case{200, 100, 0.2712f, 79, 95}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const vorn::OverlayText countdown = vorn::countdownLine(187, c.width, c.height);
    const vorn::OverlayText points = vorn::pointsLine(3150, c.width, c.height);
    const vorn::OverlayText paint = vorn::paintLine({"red", {1, 0, 0, 50}}, c.width);
    EXPECT_NEAR(countdown.scale, c.scale, 1e-4f);
    EXPECT_EQ(points.scale, countdown.scale);
    EXPECT_EQ(paint.scale, countdown.scale);
    EXPECT_EQ(vorn::gameTextScale(c.width), countdown.scale);
    EXPECT_EQ(countdown.x, c.countdownX);
    EXPECT_EQ(countdown.y, c.topY);
    EXPECT_EQ(points.y, c.topY);
    EXPECT_EQ(points.x, 10);
    EXPECT_EQ(paint.x, 10);
    EXPECT_EQ(paint.y, 20);
    EXPECT_TRUE(countdown.onPlate && points.onPlate && paint.onPlate);
  }
}

TEST(OverlayLayout, ResultScreensSumUpTheGameAndSayHowToGoOn) {
  const vorn::OverlayTexts summary = vorn::resultSummaryTexts(3150, 106.6, 800, 600);
  ASSERT_EQ(summary.size(), 2u);
  EXPECT_EQ(summary[0].text, "3150 points in 107 seconds");
  EXPECT_EQ(summary[1].text, "Press Enter to play again or Escape to quit");
  const vorn::OverlayTexts result = vorn::resultTexts(true, 800, 600);
  for (const vorn::OverlayText& line : summary) {
    // In the result's style, below its last line, at the game lines' size.
    EXPECT_EQ(line.x, result[1].x);
    EXPECT_EQ(line.colour, result[1].colour);
    EXPECT_LT(line.y, result[1].y);
    EXPECT_GT(line.y, 0);
    EXPECT_FLOAT_EQ(line.scale, 0.48f);
    EXPECT_FALSE(line.onPlate);  // nothing of the view behind a result
  }
  EXPECT_GT(summary[0].y, summary[1].y);
  EXPECT_EQ(vorn::resultSummaryTexts(0, 199.4, 320, 240)[0].text, "0 points in 199 seconds");
  EXPECT_NEAR(vorn::resultSummaryTexts(0, 199.4, 320, 240)[0].scale, 0.2712f, 1e-4f);
}

// Every character 10 pixels wide at scale 1, 48 high.
vorn::GlyphTable evenFont() {
  vorn::GlyphTable glyphs;
  for (char c = ' '; c <= '~'; ++c) glyphs[c] = {1, {10, 36}, {0, 36}, 10 * 64};
  return glyphs;
}

TEST(OverlayLayout, ControlsFormOneCentredLineAndBreakBetweenControlsWhenNarrow) {
  const vorn::GlyphTable glyphs = evenFont();
  const std::string all =
      "Move: W A S D   Look: mouse   Shoot: left button   Colour: wheel or 1-5   Pause: P   Quit: Esc";
  // At 1600 pixels (scale 0.64: 6 whole pixels a character) one line.
  const vorn::OverlayTexts wide = vorn::controlsTexts(glyphs, 1600, 1200);
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0].text, all);
  EXPECT_EQ(wide[0].x, (1600 - 6 * static_cast<int>(all.size())) / 2);
  EXPECT_EQ(wide[0].y, 480);
  EXPECT_EQ(wide[0].colour, glm::vec3(1.0f));
  EXPECT_LT(wide[0].y, vorn::pressEnterText(1600, 1200).y);
  // At 150 pixels (the smallest scale: 2 whole pixels a character) 71 characters fit
  // between the margins of 4: the controls break onto rows, each within the margins,
  // each centred, in their order, the rows going down.
  const vorn::OverlayTexts narrow = vorn::controlsTexts(glyphs, 150, 240);
  ASSERT_GT(narrow.size(), 1u);
  std::string joined;
  for (size_t i = 0; i < narrow.size(); ++i) {
    const vorn::OverlayText& row = narrow[i];
    const int width = vorn::textEnd(glyphs, row.text, 0, row.scale);
    EXPECT_LE(width, 150 - 2 * 4) << row.text;
    EXPECT_EQ(row.x, (150 - width) / 2) << row.text;
    if (i > 0) {
      EXPECT_LT(row.y, narrow[i - 1].y);
    }
    EXPECT_NE(row.text.front(), ' ') << row.text;
    joined += (joined.empty() ? "" : "   ") + row.text;
  }
  EXPECT_EQ(joined, all);
}

}  // namespace
