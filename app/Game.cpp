#include "app/Game.h"

#include <GL/glew.h>

#include <algorithm>
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameConfig.h"
#include "app/GameFrame.h"
#include "app/GameRecording.h"
#include "app/GameSound.h"
#include "app/GameState.h"
#include "app/Settings.h"
#include "app/SettingsScreen.h"
#include "app/SharedMatch.h"
#include "app/SharedPlay.h"

namespace vorn {

WindowSize windowSize;

Game::Game(Platform& platform) : platform(platform) {}
Game::~Game() = default;

namespace {

// The settings of this run: the file's, then --set's overrides, then for a replay the
// settings of play the recorded run had, so that it plays out the same. A timedemo draws
// as fast as it can, whatever the display's refresh.
Settings settingsOfThisRun(const SettingsFile& file, const Invocation& invocation, const GameRecording& recording) {
  Settings settings = file.settings();
  for (const std::string& assignment : invocation.settingOverrides) overrideSetting(settings, assignment);
  if (isPlayback(invocation.mode)) applyPlaySettingLines(settings, recording.replayedPlaySettings());
  if (invocation.mode == RecordingMode::Timedemo) settings.vsync = false;
  return settings;
}

}  // namespace

int runGame(int argc, char** argv, const WindowOpener& openWindow) {
  Invocation invocation = readInvocation(argc, argv);
  GameRecording recording(invocation);
  // A replay neither keeps the viewer's changes nor plays with their settings of play.
  SettingsFile settingsFile(settingsFilePath(), !isPlayback(invocation.mode), std::cout);
  const Settings settings = settingsOfThisRun(settingsFile, invocation, recording);
  recording.begin(playSettingLines(settings));
  if (invocation.net.name.empty()) invocation.net.name = settings.name;
  // A port or an address that cannot be used ends the run before any window opens.
  std::unique_ptr<SharedMatch> shared = openSharedMatch(invocation, recording);
  windowSize.windowWidth = recording.launchOptions().windowWidth;
  windowSize.windowHeight = recording.launchOptions().windowHeight;

  const std::unique_ptr<Platform> window = openWindow(recording.launchOptions());
  Game game(recording.platformOver(*window));
  game.recording = &recording;
  game.shared = std::move(shared);
  game.settings = settings;
  game.loop.titleSequence = settings.intro;  // the first title's; runScreen sets each later one's
  game.settingsFile = &settingsFile;
  // A replay neither reads nor changes the best game; a shared match's points are not a game alone's.
  if (!isPlayback(invocation.mode) && !game.shared)
    game.bestScores = std::make_unique<BestScoreFile>(bestScoreFilePath(), std::cout);
  // Full screen may not get the size asked for: every screen lays out for the size given.
  readWindowSize(game);

  createScene(game.scene, game.platform);
  glViewport(0, 0, windowSize.windowWidth, windowSize.windowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  placeScene(game.scene);
  setUpRendering(game.scene, game.renderer);
  enterSharedMatch(game);
  game.sound = openGameSound();
  putSettingsIntoEffect(game);
  runFrameLoop(game);
  if (game.shared) game.shared->leave();
  const int status = std::max(recording.finish(game.scene), sharedMatchStatus(game));

  releaseScene(game.scene);
  game.renderer.shadowMap = ShadowMap();  // released while the context exists
  game.renderer.scaledView = ScaledView();
  game.platform.terminate();
  return status;
}

}  // namespace vorn
