/*
 * Turns the command line's recording mode into the run's set-up: a plain game and a recording take
 * their options from the command line, a playback takes them from the file once its checks pass.
 * The calls build on each other: the constructor fills the header or loads the file, begin() opens
 * the writer, and platformOver() moves that writer into the recorder or builds the replayer. From
 * then on checkpoints, network polls and finish() go to whichever of the two exists, and have no
 * effect in a plain game.
 */
#include "app/GameRecording.h"

#include <iostream>

#include "app/Scene.h"
#include "app/Settings.h"
#include "base/Console.h"
#include "base/Facts.h"

namespace vorn {

namespace {

// The game and level a recording is made with, and must be played with.
recording::PlayingGame thisGame() {
  recording::PlayingGame game;
  const facts::LevelFingerprint level = facts::levelFingerprint();
  game.gameVersion = TM_GAME_VERSION;
  game.levelModelPath = level.modelPath;
  game.levelWorldPath = level.worldPath;
  game.levelModelCrc = level.modelCrc;
  game.levelWorldCrc = level.worldCrc;
  return game;
}

[[noreturn]] void refuse(const std::string& line) {
  std::cout << line << std::endl;
  exitFatal();
}

void writeLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::cout << line << std::endl;
}

// Walks colours and meshes in the same order as fingerprintOf(), so names.paints[i] belongs to
// state.paint[i] and names.meshes[i] to state.painted[i]. A change to one loop has to be made in
// the other.
recording::StateNames namesOf(const Scene& scene) {
  recording::StateNames names;
  for (const auto& [name, colour] : scene.playerState->getColours()) names.paints.push_back(name);
  for (const scene::Mesh& mesh : scene.level->meshes) names.meshes.push_back(mesh.name);
  return names;
}

}  // namespace

recording::StateFingerprint fingerprintOf(const Scene& scene) {
  recording::StateFingerprint state;
  state.points = scene.level->points;
  for (const auto& [name, colour] : scene.playerState->getColours()) state.paint.push_back(colour[3]);
  for (const scene::Mesh& mesh : scene.level->meshes) state.painted.push_back(mesh.painted);
  for (int i = 0; i < 3; ++i) state.position[i] = scene.playerPosition[i];
  state.liveShots = static_cast<std::uint64_t>(scene.physics->getShotSpheres().size());
  return state;
}

GameRecording::GameRecording(const Invocation& invocation) : mode(invocation.mode), file(invocation.file) {
  if (!invocation.problem.empty()) refuse(invocation.problem);
  const CommandLineResult& commandLine = invocation.commandLine;
  if (mode == RecordingMode::None || mode == RecordingMode::Record) {
    writeLines(commandLine.lines);
    if (commandLine.failed) exitFatal();
    options = commandLine.options;
  }
  if (mode == RecordingMode::None) return;

  const recording::PlayingGame game = thisGame();
  std::string problem;
  if (mode == RecordingMode::Record) {
    // The level paths are not copied into the header; they serve only the playback check below.
    header.gameVersion = game.gameVersion;
    header.levelModelCrc = game.levelModelCrc;
    header.levelWorldCrc = game.levelWorldCrc;
    header.options = options;
    header.commandLineLines = commandLine.lines;
    header.sharedMatch = describeSharedGame(invocation.net);
    return;
  }
  played = std::make_unique<recording::Recording>();
  Settings recordedSettings;
  // The order matters: each step runs only if the one before it passed, the header can be read
  // only after the load, and problem ends up with the text of the step that failed. The settings
  // go into a throwaway object, which shows only that the lines apply; replayedPlaySettings()
  // hands out the lines themselves.
  if (!recording::loadRecording(invocation.file, *played, problem) ||
      !(problem = recording::mismatchProblem(played->header, game)).empty() ||
      !(problem = applyPlaySettingLines(recordedSettings, played->header.playSettings)).empty())
    refuse("Cannot play the recording '" + invocation.file + "': " + problem);
  options = played->header.options;
  writeLines(played->header.commandLineLines);
}

void GameRecording::begin(const std::vector<std::string>& playSettings) {
  if (mode != RecordingMode::Record) return;
  header.playSettings = playSettings;
  std::string problem;
  writer = recording::RecordingWriter::create(file, header, problem);
  if (!writer) refuse("Cannot record into '" + file + "': " + problem);
}

// For a recording begin() has to come first, since the writer it opened is moved out here. A
// second call would destroy the recorder or replayer that the first returned reference points to.
Platform& GameRecording::platformOver(Platform& window) {
  switch (mode) {
    case RecordingMode::None: return window;
    case RecordingMode::Record:
      recorder = std::make_unique<RecordingPlatform>(window, std::move(writer));
      return *recorder;
    case RecordingMode::Replay:
    case RecordingMode::Timedemo:
      replayer = std::make_unique<ReplayPlatform>(
          *played, window, mode == RecordingMode::Replay ? ReplayPlatform::Pace::Recorded : ReplayPlatform::Pace::Unpaced,
          std::cout);
      return *replayer;
  }
  return window;
}

void GameRecording::recordNetworkPoll(const recording::NetworkMessages& messages) {
  if (recorder) recorder->recordNetworkPoll(messages);
}

recording::NetworkMessages GameRecording::replayNetworkPoll() {
  return replayer ? replayer->replayNetworkPoll() : recording::NetworkMessages{};
}

std::string GameRecording::replayedSharedMatch() const { return played ? played->header.sharedMatch : ""; }

std::vector<std::string> GameRecording::replayedPlaySettings() const {
  return played ? played->header.playSettings : std::vector<std::string>{};
}

void GameRecording::checkpoint(const Scene& scene) {
  if (recorder) recorder->checkpoint(fingerprintOf(scene));
  if (replayer) replayer->checkpoint(fingerprintOf(scene), namesOf(scene));
}

int GameRecording::finish(const Scene& scene) {
  if (recorder) recorder->finish(fingerprintOf(scene));
  if (replayer) return replayer->finish(fingerprintOf(scene), namesOf(scene));
  return 0;
}

}  // namespace vorn
