#include "app/Game.h"

#include <GL/glew.h>

#include <algorithm>

#include "app/CommandLine.h"
#include "app/GameConfig.h"
#include "app/GameFrame.h"
#include "app/GameRecording.h"
#include "app/GameSound.h"
#include "app/GameState.h"
#include "app/SharedMatch.h"
#include "app/SharedPlay.h"
#include "platform/GlfwPlatform.h"

namespace vorn {

WindowSize windowSize;

Game::Game(Platform& platform) : platform(platform) {}
Game::~Game() = default;

int runGame(int argc, char** argv) {
  const Invocation invocation = readInvocation(argc, argv);
  GameRecording recording(invocation);
  // A port or an address that cannot be used ends the run before any window opens.
  std::unique_ptr<SharedMatch> shared = openSharedMatch(invocation, recording);
  windowSize.windowWidth = recording.launchOptions().windowWidth;
  windowSize.windowHeight = recording.launchOptions().windowHeight;

  const std::unique_ptr<Platform> window = openGameWindow(recording.launchOptions());
  Game game(recording.platformOver(*window));
  game.recording = &recording;
  game.shared = std::move(shared);
  // Full screen may not get the size asked for: every screen lays out for the size given.
  readWindowSize(game);

  createScene(game.scene, game.platform);
  glViewport(0, 0, windowSize.windowWidth, windowSize.windowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  placeScene(game.scene);
  setUpRendering(game.scene, game.renderer);
  enterSharedMatch(game);
  game.sound = openGameSound();
  runFrameLoop(game);
  if (game.shared) game.shared->leave();
  const int status = std::max(recording.finish(game.scene), sharedMatchStatus(game));

  releaseScene(game.scene);
  game.renderer.shadowMap = ShadowMap();  // released while the context exists
  game.platform.terminate();
  return status;
}

}  // namespace vorn
