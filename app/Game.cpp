#include "app/Game.h"

#include <GL/glew.h>

#include "app/CommandLine.h"
#include "app/GameConfig.h"
#include "app/GameFrame.h"
#include "app/GameRecording.h"
#include "app/GameSound.h"
#include "app/GameState.h"
#include "platform/GlfwPlatform.h"

namespace vorn {

WindowSize windowSize;

int runGame(int argc, char** argv) {
  GameRecording recording(readInvocation(argc, argv));
  windowSize.windowWidth = recording.launchOptions().windowWidth;
  windowSize.windowHeight = recording.launchOptions().windowHeight;

  const std::unique_ptr<Platform> window = openGameWindow(recording.launchOptions());
  Game game(recording.platformOver(*window));
  game.recording = &recording;
  // Full screen may not get the size asked for: every screen lays out for the size given.
  readWindowSize(game);

  createScene(game.scene, game.platform);
  glViewport(0, 0, windowSize.windowWidth, windowSize.windowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  placeScene(game.scene);
  setUpRendering(game.scene, game.renderer);
  game.sound = openGameSound();
  runFrameLoop(game);
  const int status = recording.finish(game.scene);

  releaseScene(game.scene);
  game.renderer.shadowMap = ShadowMap();  // released while the context exists
  game.platform.terminate();
  return status;
}

}  // namespace vorn
