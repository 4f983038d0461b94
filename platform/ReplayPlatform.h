#pragma once
// The playback side of the window-system seam: answers every question of the game
// from a checked recording, in the order it was recorded (its polls of the network link
// too, as seen from the recorded player's seat), and shows the game's frames
// in a live window of the recorded size, at the recorded pace or as fast as they can
// be drawn (a timedemo).
//
// The game must make the recorded calls in the recorded order and reach the recorded
// fingerprints. At the first difference one line names the frame, the second of the
// recorded clock and what differed; a call the recording did not make ends the replay
// (no answer would mean anything after it), a different fingerprint lets it play on.
//
// The live window's keys and mouse are not the game's: only its Escape key and its
// close control are heeded, and end the replay early. The cursor stays free.
//
// Does: answer, compare, pace, report. Does not: read files (platform/RecordingFile) or
// take the fingerprints (app/GameRecording).
#include <chrono>
#include <iosfwd>
#include <string>

#include "platform/Platform.h"
#include "platform/RecordingFile.h"

namespace vorn {

class ReplayPlatform final : public Platform {
 public:
  enum class Pace {
    Recorded,    // each frame is shown when it was shown in the recorded run
    Unpaced,     // frames follow each other as fast as they can be drawn
  };

  // Plays `recording` (which must outlive it) to the game, showing its frames in
  // `window`; report lines go to `console`.
  ReplayPlatform(const recording::Recording& recording, Platform& window, Pace pace, std::ostream& console);

  bool shouldClose() override;
  int pollEvents() override;
  double time() override;
  bool keyPressed(Key key) override;
  bool fireButtonPressed() override;
  CursorPosition cursorPosition() override;
  PixelSize drawingAreaSize() override;

  void setTime(double seconds) override;
  void forgetLatchedKeys() override;
  void setCursorCaptured(bool captured) override;
  void requestClose() override;
  void setTitle(const char* title) override;
  void setPreferences(const WindowPreferences& preferences) override;
  void swapBuffers() override;
  void terminate() override;

  // In place of a poll of the game's network link: what the recorded poll received.
  // A replay has no network; the messages come from the recording.
  recording::NetworkMessages replayNetworkPoll();
  // The game's state after a second of game time, compared with the recorded one.
  void checkpoint(const recording::StateFingerprint& state, const recording::StateNames& names);
  // The program's end: compares the end state and returns the exit status: 2 when the
  // replay went out of step, 1 when the recording was cut short before the recorded
  // game ended, 0 otherwise (also when the viewer ended it early). An unpaced replay
  // writes its timedemo line here.
  int finish(const recording::StateFingerprint& state, const recording::StateNames& names);

 private:
  const recording::Answer* expect(recording::Call call);
  void nextFrame();
  // The first difference is reported, once; a difference in the calls ends the replay.
  void report(const std::string& line);
  void callsDiffer(const std::string& difference);
  // Ends the replay with a line that says why, unless a difference was reported.
  void stop(const std::string& line);
  void waitForRecordedTime();
  bool viewerEnds();
  std::string where() const;

  recording::FrameReader reader;
  recording::FrameRecord frame;
  std::size_t nextCall = 0;
  std::uint64_t frameNumber = 0;
  Platform& window;
  Pace pace;
  std::ostream& console;
  std::chrono::steady_clock::time_point start;

  // Once ended (out of step in a call, cut short, or ended by the viewer) every
  // question gets the answer that ends the game soonest: the close flag is set,
  // nothing is pressed, nothing arrives from the network, and time, cursor and size
  // stay as last answered.
  bool ended = false;
  bool wentOutOfStep = false;
  bool cutShort = false;
  recording::Answer lastTime, lastCursor, lastSize;

  std::uint64_t swaps = 0;
  std::chrono::steady_clock::time_point firstSwap;
};

// "timedemo: 4123 frames, 61.25 seconds, 67.31 fps": the frames after the first (which
// holds the loading) and the seconds they took.
std::string timedemoLine(std::uint64_t frames, double seconds);

}  // namespace vorn
