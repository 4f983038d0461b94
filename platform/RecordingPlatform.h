#pragma once
// The recording side of the window-system seam: stands between the game and the live
// window, passes every question on, and writes each call with its answer, in order, to
// a recording. Times and cursor positions are rounded to the recording's units before
// the game sees them, so that a replay can give the game the very same values.
//
// Does: forward, round, log what arrived from the network, and take the game's
// fingerprints. Does not: make the window (platform/GlfwPlatform), talk to the network
// (net/), or know how the fingerprint is taken (app/GameRecording).
#include <chrono>
#include <memory>

#include "platform/Platform.h"
#include "platform/RecordingFile.h"

namespace vorn {

class RecordingPlatform final : public Platform {
 public:
  // Records what `window` answers into `writer`; the recorded clock starts now.
  RecordingPlatform(Platform& window, std::unique_ptr<recording::RecordingWriter> writer);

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
  // Writes the frames gathered so far (a fatal error may end the process next), then
  // shuts the window down.
  void terminate() override;

  // What one poll of the game's network link received, logged in its place among the
  // window's calls. The link calls it; the game uses the messages as it received them.
  void recordNetworkPoll(const recording::NetworkMessages& messages);
  // The game's state after a second of game time.
  void checkpoint(const recording::StateFingerprint& state);
  // The game's state at the program's end: the last frame, and the file is complete.
  void finish(const recording::StateFingerprint& state);

 private:
  recording::Answer& log(recording::Call call);
  void endFrame(bool last);

  Platform& window;
  std::unique_ptr<recording::RecordingWriter> writer;
  recording::FrameRecord frame;
  std::chrono::steady_clock::time_point start;
  std::uint64_t frames = 0;
  std::uint64_t lastMilliseconds = 0;  // the previous frame's end on the recorded clock
  bool stopReported = false;
};

}  // namespace vorn
