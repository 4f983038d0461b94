#include "app/GameFlow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/GameConfig.h"
#include "app/GameFrame.h"
#include "app/GameState.h"
#include "app/Overlay.h"

namespace vorn {

namespace {

const glm::vec3 kWhite{1.0f, 1.0f, 1.0f};

// On the title and result screens a key counts while it is held: the first query
// says pressed and the one right after still says GLFW_PRESS. A tap released between
// two frames is not taken.
bool isHeld(GLFWwindow* window, int key) {
  return glfwGetKey(window, key) != 0 && glfwGetKey(window, key) == GLFW_PRESS;
}

void runTitle(Game& game) {
  const int width = windowSize.windowWidth;
  const int height = windowSize.windowHeight;
  HUD& overlay = *game.scene.overlay;
  if (glfwGetTime() < rules::titleLettersUntil) {
    drawTexts(overlay, titleLetters(width, height));
  } else if (glfwGetTime() < rules::loadingTextUntil) {
    drawTexts(overlay, loadingTexts(width, height));
  } else {
    drawTexts(overlay, pressEnterText(width, height));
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
  drawTexts(*game.scene.overlay, resultTexts(won, windowSize.windowWidth, windowSize.windowHeight));
  if (isHeld(game.window, GLFW_KEY_ENTER)) {
    resetLevel(*game.scene.level);
    game.loop.titleScreen = true;
  } else if (isHeld(game.window, GLFW_KEY_ESCAPE)) {
    glfwSetWindowShouldClose(game.window, GLFW_TRUE);
  }
}

}  // namespace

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
