#pragma once
// The state one run of the program plays with, shared by the frame loop, the game
// flow and the game frame. Owned by runGame() (app/Game.h) for the whole run.
#include <memory>
#include <optional>

#include "app/BestScore.h"
#include "app/FrameLoop.h"
#include "app/GameEvents.h"
#include "app/Input.h"
#include "app/OverlayLayout.h"
#include "app/RenderPasses.h"
#include "app/Settings.h"
#include "app/SettingsScreen.h"
#include "platform/Platform.h"
#include "app/Scene.h"
#include "audio/SoundPlayer.h"

namespace vorn {

class GameRecording;
class SharedMatch;

// The window (through the window-system seam), the long-lived scene objects, the
// lighting state, the input state, the frame loop's state, the sound and the settings.
struct Game {
  explicit Game(Platform& platform);  // out of line: SharedMatch is complete there

  Platform& platform;
  Scene scene;
  Renderer renderer;
  InputState input;
  LoopState loop;
  GameEvents events;  // what happened in the current pass; handed on after its swap
  HitCue hitCue;      // the crosshair's cue of a recent hit
  SoundPlayer sound;  // silent until runGame() opens the device
  // The settings in effect: settings.ini's, --set's over them, and in a replay the
  // recorded run's settings of play over those. The file is runGame()'s.
  Settings settings;
  SettingsFile* settingsFile = nullptr;
  SettingsScreenState settingsScreen;
  // The best game alone, for a run that keeps one (not a replay, not a shared match),
  // and what the last result screen said of it.
  std::unique_ptr<BestScoreFile> bestScores;
  struct ResultBest {
    std::optional<BestScore> best;
    bool newBest = false;
  } resultBest;
  GameRecording* recording = nullptr;  // the run's recording or replay, if it has one
  std::unique_ptr<SharedMatch> shared;  // the shared match that --host or --join opened
  ~Game();
};

}  // namespace vorn
