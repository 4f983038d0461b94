/*
 * Sits between the game and the real window: each question goes to the window, and the answer is
 * logged in the open frame and handed back exactly as logged. Actions that affect later answers
 * are logged, then forwarded. A swap closes the frame, stamps it with elapsed time and gives it to
 * the writer; `finish` closes the last one without a swap. Calls logged after the last swap reach
 * the writer only through `finish`, so it belongs before `terminate`.
 */
#include "platform/RecordingPlatform.h"

#include <algorithm>
#include <iostream>

namespace vorn {

using recording::Answer;
using recording::Call;

RecordingPlatform::RecordingPlatform(Platform& window, std::unique_ptr<recording::RecordingWriter> writer)
    : window(window), writer(std::move(writer)), start(std::chrono::steady_clock::now()) {}

// Keeps `calls` and `answers` the same length, one answer per call. The reference holds only until
// the next `log`, which may move the vector's storage.
Answer& RecordingPlatform::log(Call call) {
  frame.calls.push_back(call);
  frame.answers.emplace_back();
  return frame.answers.back();
}

bool RecordingPlatform::shouldClose() { return log(Call::CloseFlag).flag = window.shouldClose(); }

int RecordingPlatform::pollEvents() {
  const int steps = std::clamp(window.pollEvents(), 0, recording::kMaxWheelSteps);
  log(Call::PollEvents).count = steps;
  return steps;
}

double RecordingPlatform::time() {
  // The game gets the rounded time, not the live one: 1.00001 s becomes 65537 ticks and returns as
  // 65537 / 65536, about 1.0000153 s.
  const std::int64_t ticks = recording::toUnits(window.time(), recording::kTicksPerSecond);
  log(Call::Time).x = ticks;
  return static_cast<double>(ticks) / recording::kTicksPerSecond;
}

bool RecordingPlatform::keyPressed(Key key) { return log(recording::keyCall(key)).flag = window.keyPressed(key); }

bool RecordingPlatform::fireButtonPressed() { return log(Call::FireButton).flag = window.fireButtonPressed(); }

CursorPosition RecordingPlatform::cursorPosition() {
  const CursorPosition live = window.cursorPosition();
  Answer& answer = log(Call::Cursor);
  answer.x = recording::toUnits(live.x, recording::kCursorUnitsPerPixel);
  answer.y = recording::toUnits(live.y, recording::kCursorUnitsPerPixel);
  return {static_cast<double>(answer.x) / recording::kCursorUnitsPerPixel,
          static_cast<double>(answer.y) / recording::kCursorUnitsPerPixel};
}

PixelSize RecordingPlatform::drawingAreaSize() {
  PixelSize size = window.drawingAreaSize();
  size.width = std::clamp(size.width, 0, recording::kMaxSide);
  size.height = std::clamp(size.height, 0, recording::kMaxSide);
  Answer& answer = log(Call::DrawingArea);
  answer.x = size.width;
  answer.y = size.height;
  return size;
}

void RecordingPlatform::setTime(double seconds) {
  // Only the fact of the call is logged; `seconds` is not kept.
  log(Call::SetTime);
  window.setTime(seconds);
}

void RecordingPlatform::forgetLatchedKeys() {
  log(Call::ForgetLatchedKeys);
  window.forgetLatchedKeys();
}

void RecordingPlatform::setCursorCaptured(bool captured) {
  // The argument lives in the choice of code, so the answer stays empty.
  log(captured ? Call::CaptureCursor : Call::FreeCursor);
  window.setCursorCaptured(captured);
}

void RecordingPlatform::requestClose() {
  log(Call::RequestClose);
  window.requestClose();
}

void RecordingPlatform::setTitle(const char* title) { window.setTitle(title); }
void RecordingPlatform::setPreferences(const WindowPreferences& preferences) { window.setPreferences(preferences); }

void RecordingPlatform::swapBuffers() {
  window.swapBuffers();
  endFrame(false);
}

void RecordingPlatform::terminate() {
  writer->flush();
  window.terminate();
}

// Stores the messages as given, with no clamping here; the limits per poll and per message are the
// caller's to keep.
void RecordingPlatform::recordNetworkPoll(const recording::NetworkMessages& messages) {
  log(Call::NetworkPoll).messages = messages;
}

void RecordingPlatform::checkpoint(const recording::StateFingerprint& state) {
  // The index is taken before the push, so a frame's first checkpoint gets 0.
  log(Call::Checkpoint).count = static_cast<std::int64_t>(frame.checkpoints.size());
  frame.checkpoints.push_back(state);
}

void RecordingPlatform::finish(const recording::StateFingerprint& state) {
  checkpoint(state);
  endFrame(true);
}

void RecordingPlatform::endFrame(bool last) {
  ++frames;
  frame.last = last;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  const auto now = static_cast<std::uint64_t>(std::max<std::int64_t>(0, elapsed.count()));
  // Keeps frame times from running backwards or advancing over a day at once: after 1000, a
  // reading of 90000000 is stored as 86401000.
  frame.endMilliseconds = std::clamp(now, lastMilliseconds, lastMilliseconds + recording::kMaxFrameMilliseconds);
  lastMilliseconds = frame.endMilliseconds;
  writer->append(frame);
  frame.clear();
  // A recording that stops early says so once; the game goes on.
  if (!writer->problem().empty() && !stopReported) {
    stopReported = true;
    std::cout << "The recording stops at frame " << frames << ": " << writer->problem() << std::endl;
  }
}

}  // namespace vorn
