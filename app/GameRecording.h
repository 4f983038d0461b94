#pragma once
// This run's recording, chosen by the command line: none, one being written
// (--record), or one being played back (--replay, --timedemo). It decides which
// platform the game plays with (the live window, the recording side wrapped around it,
// or the playback side), takes the game's fingerprint every second of game time and at
// the end, and gives the run its exit status.
//
// Does: choose, open, check, fingerprint. Does not: encode (platform/RecordingFormat),
// touch files (platform/RecordingFile), answer questions (platform/RecordingPlatform,
// platform/ReplayPlatform).
#include <memory>

#include "app/CommandLine.h"
#include "platform/Platform.h"
#include "platform/RecordingPlatform.h"
#include "platform/ReplayPlatform.h"

namespace vorn {

struct Scene;

// The game's state as a recording keeps it: points, paint per colour, painted meshes,
// the player's position, the live shots.
recording::StateFingerprint fingerprintOf(const Scene& scene);

class GameRecording {
 public:
  // Writes the command line's console lines (for a replay, the recorded run's, so that
  // its output is the recorded one line for line), then reads and checks the recording
  // to play. Everything it refuses is fatal: the reason on standard output, the console
  // pause, status 1, before any window opens.
  explicit GameRecording(const Invocation& invocation);
  // For --record: creates the file to record into, its header keeping `playSettings`
  // (app/Settings' playSettingLines); refused as the constructor refuses. Nothing else.
  void begin(const std::vector<std::string>& playSettings);

  // The window to open: the command line's, or the recorded one for a replay.
  const LaunchOptions& launchOptions() const { return options; }

  // The platform the game plays with, over the live window; call once.
  Platform& platformOver(Platform& window);

  // A shared game's network polls: a recording logs what each one received, a replay
  // answers each from the file (see platform/RecordingPlatform, platform/ReplayPlatform).
  bool recordsNetwork() const { return recorder != nullptr; }
  void recordNetworkPoll(const recording::NetworkMessages& messages);
  recording::NetworkMessages replayNetworkPoll();
  // What the recorded run said of its shared match ("hosting on port 27532"), for a
  // replay; empty when it played alone or this run is no replay.
  std::string replayedSharedMatch() const;
  // The settings of play the recorded run had ("key = value" lines; none: the defaults),
  // for a replay; empty when this run is no replay.
  std::vector<std::string> replayedPlaySettings() const;

  // After a pass in which a second of game time went by.
  void checkpoint(const Scene& scene);
  // After the frame loop: the end state; returns the run's exit status (0 for a game
  // played or recorded; a replay's is ReplayPlatform::finish's).
  int finish(const Scene& scene);

 private:
  RecordingMode mode;
  LaunchOptions options;
  std::string file;
  recording::RecordingHeader header;  // of the recording to write, until begin()
  std::unique_ptr<recording::RecordingWriter> writer;  // until the game's platform takes it
  std::unique_ptr<recording::Recording> played;
  std::unique_ptr<RecordingPlatform> recorder;
  std::unique_ptr<ReplayPlatform> replayer;
};

}  // namespace vorn
