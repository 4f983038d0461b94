#include "app/Game.h"

#include <GL/glew.h>
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameConfig.h"
#include "app/GameSound.h"
#include "app/GameState.h"
#include "app/GlfwPlatform.h"
#include "base/Console.h"

namespace vorn {

WindowSize windowSize;

int runGame(int argc, char** argv) {
  const CommandLineResult commandLine = readCommandLine(argc, argv);
  for (const std::string& line : commandLine.lines) std::cout << line << std::endl;
  if (commandLine.failed) exitFatal();
  windowSize.windowWidth = commandLine.options.windowWidth;
  windowSize.windowHeight = commandLine.options.windowHeight;

  const std::unique_ptr<Platform> window = openGameWindow(commandLine.options);
  Game game(*window);
  // Full screen may not get the size asked for: every screen lays out for the size given.
  const PixelSize given = window->drawingAreaSize();
  windowSize.windowWidth = given.width;
  windowSize.windowHeight = given.height == 0 ? 1 : given.height;

  createScene(game.scene, game.platform);
  glViewport(0, 0, windowSize.windowWidth, windowSize.windowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  placeScene(game.scene);
  setUpRendering(game.scene, game.renderer);
  game.sound = openGameSound();
  runFrameLoop(game);

  releaseScene(game.scene);
  game.renderer.shadowMap = ShadowMap();  // released while the context exists
  game.platform.terminate();
  return 0;
}

}  // namespace vorn
