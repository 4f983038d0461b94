#include "app/FrameLoop.h"

#include <GL/glew.h>
#include <iostream>

#include "app/GameConfig.h"
#include "app/GameFlow.h"
#include "app/GameRecording.h"
#include "app/GameSound.h"
#include "app/GameState.h"
#include "app/SharedPlay.h"
#include "base/Console.h"

namespace vorn {

namespace {

// A pending OpenGL error after a swap is fatal: report, shut the window system down, pause, exit 1.
void stopOnGlError(Platform& platform) {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR) return;
  std::cout << "ERROR: OpenGL Error: " << error << std::endl;
  platform.terminate();
  exitFatal();
}

// A recording keeps the game's state at every second of game time: a replay that
// differs is caught within a second of where it started to.
void noteGameSecond(Game& game, Screen screen, int countdownBefore) {
  if (game.recording && screen == Screen::Game && game.loop.countdown < countdownBefore)
    game.recording->checkpoint(game.scene);
}

// What follows a pass's timing step: the last seconds' tick joins the pass's events, a
// recording notes a second of game time, and the crosshair's cue and the sound take up
// what happened. `countdownBefore` is the countdown at the pass's start (a shared
// match's server counts down during the pass, a game alone in the timing step).
void handOnThePass(Game& game, Screen screen, int countdownBefore) {
  if (isLastSecondsTick(screen, countdownBefore, game.loop.countdown))
    game.events.push_back({GameEvent::Kind::CountdownTick, game.scene.camera->getPosition()});
  noteGameSecond(game, screen, countdownBefore);
  updateHitCue(game.hitCue, screen == Screen::Game ? static_cast<float>(game.loop.frameTime) : 0.0f, game.events);
  hearPass(game.sound, game.events, *game.scene.camera, game.input.soundMuted);
}

}  // namespace

void runFrameLoop(Game& game) {
  while (!game.platform.shouldClose()) {
    game.events.clear();
    glViewport(0, 0, windowSize.windowWidth, windowSize.windowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pollEvents(game.platform, game.scene, game.input, game.events);
    const int countdown = game.loop.countdown;
    hearTheMatch(game);
    const Screen screen = runScreen(game);
    tellTheMatch(game, screen);
    game.platform.swapBuffers();
    stopOnGlError(game.platform);
    advanceTiming(game.loop, screen, game.platform.time(), game.renderer.culledCount);
    handOnThePass(game, screen, countdown);
  }
}

}  // namespace vorn
