#include "app/GameFlow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/Game.h"
#include "app/GameConfig.h"
#include "app/GameFrame.h"
#include "base/Facts.h"

namespace vorn {

namespace {

constexpr double kBigTextScale = facts::overlayPlaces.bigTextScale;
constexpr double kGameTextScale = facts::overlayPlaces.gameTextScale;
const glm::vec3 kWhite{1.0f, 1.0f, 1.0f};
const glm::vec3 kYellow{1.0f, 1.0f, 0.0f};

// A fraction of a size in pixels, truncated to a whole pixel.
int at(int size, double fraction) { return static_cast<int>(size * fraction); }
float scaleFor(int width, double factor) { return static_cast<float>(width * factor); }

// On the title and result screens a key counts while it is held: the first query
// says pressed and the one right after still says GLFW_PRESS. A tap released between
// two frames is not taken.
bool isHeld(GLFWwindow* window, int key) {
  return glfwGetKey(window, key) != 0 && glfwGetKey(window, key) == GLFW_PRESS;
}

void draw(HUD& overlay, const OverlayText& text) {
  if (text.outlined)
    overlay.renderOutlinedText(text.text, text.x, text.y, text.scale, text.colour);
  else
    overlay.renderText(text.text, text.x, text.y, text.scale, text.colour);
}

void draw(HUD& overlay, const OverlayTexts& texts) {
  for (const OverlayText& text : texts) draw(overlay, text);
}

void runTitle(Game& game) {
  const int width = windowSize.windowWidth;
  const int height = windowSize.windowHeight;
  HUD& overlay = *game.scene.overlay;
  if (glfwGetTime() < rules::titleLettersUntil) {
    draw(overlay, titleLetters(width, height));
  } else if (glfwGetTime() < rules::loadingTextUntil) {
    draw(overlay, loadingTexts(width, height));
  } else {
    draw(overlay, pressEnterText(width, height));
    glfwPollEvents();
    if (isHeld(game.window, GLFW_KEY_ENTER)) {
      game.loop.titleScreen = false;
      game.loop.targetPoints = rules::pointsToWin;
      game.loop.countdown = rules::gameLengthSeconds;
    }
  }
}

// Enter on a result screen unpaints every level mesh and clears the points; the
// paint stock, the player, the shots and the pick-up stay as they are.
void resetLevel(scene::Model& level) {
  for (scene::Mesh& mesh : level.meshes) mesh.setColour(kWhite);
  level.points = 0;
}

// Sticky keys keep a press until the key is next asked about; asking about every key
// once drops the presses latched on the screen that is being left. Keys held down stay
// held. Mouse buttons are not sticky.
void forgetLatchedKeys(GLFWwindow* window) {
  for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) glfwGetKey(window, key);
}

void runResult(Game& game, bool won) {
  draw(*game.scene.overlay, resultTexts(won, windowSize.windowWidth, windowSize.windowHeight));
  if (isHeld(game.window, GLFW_KEY_ENTER)) {
    resetLevel(*game.scene.level);
    game.loop.titleScreen = true;
  } else if (isHeld(game.window, GLFW_KEY_ESCAPE)) {
    glfwSetWindowShouldClose(game.window, GLFW_TRUE);
  }
}

}  // namespace

Screen chooseScreen(const LoopState& state, int points) {
  if (state.titleScreen) return Screen::Title;
  if (points >= state.targetPoints) return Screen::Won;
  if (state.countdown > 0) return Screen::Game;
  return Screen::Lost;
}

OverlayTexts titleLetters(int width, int height) {
  const float scale = scaleFor(width, kBigTextScale);
  const char firstWord[] = "TEBLIN";
  const double firstX[] = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
  const glm::vec3 firstColours[] = {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
  const char secondWord[] = "MARQUO";
  const double secondX[] = {0.32, 0.37, 0.42, 0.47, 0.52, 0.57};
  OverlayTexts letters;
  for (int i = 0; i < 6; ++i)
    letters.push_back({std::string(1, firstWord[i]), at(width, firstX[i]), height / 2, scale, firstColours[i]});
  for (int i = 0; i < 6; ++i)
    letters.push_back({std::string(1, secondWord[i]), at(width, secondX[i]), height / 4, scale, kWhite});
  return letters;
}

OverlayTexts loadingTexts(int width, int height) {
  const float scale = scaleFor(width, kBigTextScale);
  return {{"GAME", at(width, 0.2), height / 2, scale, {0, 1, 0}},
          {"LOADING", at(width, 0.4), height / 2, scale, {0, 1, 1}},
          {"...", at(width, 0.67), height / 2, scale, {0, 0, 1}}};
}

OverlayText pressEnterText(int width, int height) {
  return {"Press Enter to continue!", at(width, 0.2), height / 2, scaleFor(width, kBigTextScale), kYellow};
}

OverlayTexts resultTexts(bool won, int width, int height) {
  const float scale = scaleFor(width, kBigTextScale);
  return {{won ? "Congratulations, you have won!!!!!" : "Oh no you have lost...", width / 10, height / 2, scale,
           kYellow},
          {"Press Escape to exit!", width / 10, height / 4, scale, kYellow}};
}

OverlayText paintLine(const ColourEntry& colour, int width) {
  return {colour.name + ": " + std::to_string(static_cast<int>(colour.colour[3])), facts::overlayPlaces.paintLineX,
          facts::overlayPlaces.paintLineY, scaleFor(width, kGameTextScale), glm::vec3(colour.colour), true};
}

OverlayText pointsLine(int points, int width, int height) {
  return {"Points: " + std::to_string(points), facts::overlayPlaces.pointsLineX,
          at(height, facts::overlayPlaces.topLinesY), scaleFor(width, kGameTextScale), kWhite, true};
}

OverlayText countdownLine(int countdown, int width, int height) {
  return {"Countdown: " + std::to_string(countdown), at(width, facts::overlayPlaces.countdownX),
          at(height, facts::overlayPlaces.topLinesY), scaleFor(width, kGameTextScale), kWhite, true};
}

void drawPaintAndPointsLines(Scene& scene) {
  draw(*scene.overlay, paintLine(scene.playerState->getCurrentColour(), windowSize.windowWidth));
  draw(*scene.overlay, pointsLine(scene.level->points, windowSize.windowWidth, windowSize.windowHeight));
}

void drawCountdownLine(Scene& scene, int countdown) {
  draw(*scene.overlay, countdownLine(countdown, windowSize.windowWidth, windowSize.windowHeight));
}

Screen runScreen(Game& game) {
  const Screen screen = chooseScreen(game.loop, game.scene.level->points);
  if (screen != game.loop.lastScreen) {
    forgetLatchedKeys(game.window);
    if (screen == Screen::Game) game.input.fireArmed = false;
    game.loop.lastScreen = screen;
  }
  switch (screen) {
    case Screen::Title:
      runTitle(game);
      break;
    case Screen::Won:
      runResult(game, true);
      break;
    case Screen::Game:
      runGameFrame(game);
      break;
    case Screen::Lost:
      runResult(game, false);
      break;
  }
  return screen;
}

}  // namespace vorn
