/*
 * Answers the game's questions from the recording, one frame at a time. Each matched question goes
 * through expect, which gives out the next answer only when the question is the one recorded at
 * that position. swapBuffers closes a frame, waits for its recorded time if the pace asks for
 * that, and loads the next, which puts nextCall back to zero. The flag ended stops all further
 * matching, while wentOutOfStep and cutShort only settle the exit status that finish returns.
 */
#include "platform/ReplayPlatform.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <thread>

namespace vorn {

using recording::Answer;
using recording::Call;

namespace {

// While waiting for a frame's recorded time, the live window is looked at this often.
constexpr std::chrono::milliseconds kViewerCheckInterval{50};

}  // namespace

ReplayPlatform::ReplayPlatform(const recording::Recording& recording, Platform& window, Pace pace,
                               std::ostream& console)
    : reader(recording), window(window), pace(pace), console(console),
      start(std::chrono::steady_clock::now()) {
  // The size to answer with if the replay ends before the game has asked for its drawing area.
  lastSize.x = recording.header.options.windowWidth;
  lastSize.y = recording.header.options.windowHeight;
  // The first frame must be loaded before any question; a recording without frames ends the replay
  // here, at "0 (0 s)".
  nextFrame();
}

// ---- answering -------------------------------------------------------------------------

const Answer* ReplayPlatform::expect(Call call) {
  // After the end nothing is matched or reported; null makes each caller fall back to its closing
  // answer.
  if (ended) return nullptr;
  // The frame's calls are used up, so the recorded game's next act was a swap, or its end after
  // the last frame.
  if (nextCall >= frame.calls.size()) {
    callsDiffer("the game " + recording::describeCall(call) + " where the recorded game " +
                (frame.last ? "ends" : "swaps"));
    return nullptr;
  }
  if (frame.calls[nextCall] != call) {
    callsDiffer("the game " + recording::describeCall(call) + " where the recorded game " +
                recording::describeCall(frame.calls[nextCall]));
    return nullptr;
  }
  // Points into the current frame, which nextFrame refills, so callers copy what they keep.
  return &frame.answers[nextCall++];
}

bool ReplayPlatform::shouldClose() {
  const Answer* answer = expect(Call::CloseFlag);
  return answer ? answer->flag : true;
}

int ReplayPlatform::pollEvents() {
  // The live window is polled even after the end, and before viewerEnds, which reads the keys this
  // poll brings in. Stopping before expect makes this same call already answer 0.
  window.pollEvents();
  if (!ended && viewerEnds()) stop("Replay ended by the viewer at frame " + where());
  const Answer* answer = expect(Call::PollEvents);
  return answer ? static_cast<int>(answer->count) : 0;
}

double ReplayPlatform::time() {
  // The copy is what keeps time standing still once expect returns null.
  if (const Answer* answer = expect(Call::Time)) lastTime = *answer;
  return static_cast<double>(lastTime.x) / recording::kTicksPerSecond;
}

bool ReplayPlatform::keyPressed(Key key) {
  const Answer* answer = expect(recording::keyCall(key));
  return answer && answer->flag;
}

bool ReplayPlatform::fireButtonPressed() {
  const Answer* answer = expect(Call::FireButton);
  return answer && answer->flag;
}

CursorPosition ReplayPlatform::cursorPosition() {
  if (const Answer* answer = expect(Call::Cursor)) lastCursor = *answer;
  return {static_cast<double>(lastCursor.x) / recording::kCursorUnitsPerPixel,
          static_cast<double>(lastCursor.y) / recording::kCursorUnitsPerPixel};
}

PixelSize ReplayPlatform::drawingAreaSize() {
  if (const Answer* answer = expect(Call::DrawingArea)) lastSize = *answer;
  return {static_cast<int>(lastSize.x), static_cast<int>(lastSize.y)};
}

recording::NetworkMessages ReplayPlatform::replayNetworkPoll() {
  const Answer* answer = expect(Call::NetworkPoll);
  return answer ? answer->messages : recording::NetworkMessages();
}

// The game's actions on its window are met in the recording; the live window keeps its
// own timer, keys and free cursor.
void ReplayPlatform::setTime(double) { expect(Call::SetTime); }
void ReplayPlatform::forgetLatchedKeys() { expect(Call::ForgetLatchedKeys); }
// Capturing and freeing are separate calls in the recording, so a differing argument also counts
// as out of step.
void ReplayPlatform::setCursorCaptured(bool captured) { expect(captured ? Call::CaptureCursor : Call::FreeCursor); }
void ReplayPlatform::requestClose() { expect(Call::RequestClose); }
// Title, preferences and terminate go straight to the live window and are not matched against the
// recording.
void ReplayPlatform::setTitle(const char* title) { window.setTitle(title); }
void ReplayPlatform::setPreferences(const WindowPreferences& preferences) { window.setPreferences(preferences); }
void ReplayPlatform::terminate() { window.terminate(); }

void ReplayPlatform::swapBuffers() {
  // A swap is right only when every recorded call of the frame was used and the frame is not the
  // last. Testing this before the wait lets a difference skip the wait and the loading of another
  // frame.
  if (!ended && nextCall < frame.calls.size())
    callsDiffer("the game swaps where the recorded game " + recording::describeCall(frame.calls[nextCall]));
  else if (!ended && frame.last)
    callsDiffer("the game swaps where the recorded game ends");
  if (!ended && pace == Pace::Recorded) waitForRecordedTime();
  window.swapBuffers();
  // Taken after the first swap returns, so the timedemo leaves out the loading before it.
  if (swaps++ == 0) firstSwap = std::chrono::steady_clock::now();
  if (!ended) nextFrame();
}

// ---- comparing --------------------------------------------------------------------------

void ReplayPlatform::checkpoint(const recording::StateFingerprint& state, const recording::StateNames& names) {
  // The answer's count is an index into the frame's checkpoints. The call is consumed even after
  // an earlier difference, to keep later calls in step, but the states are then no longer
  // compared.
  const Answer* answer = expect(Call::Checkpoint);
  if (!answer || wentOutOfStep) return;
  const std::string difference =
      recording::describeDifference(state, frame.checkpoints[static_cast<std::size_t>(answer->count)], names);
  if (!difference.empty()) report("Replay out of step at frame " + where() + ": " + difference);
}

int ReplayPlatform::finish(const recording::StateFingerprint& state, const recording::StateNames& names) {
  // The end state is recorded as a checkpoint call, so it must be consumed before testing that no
  // calls are left.
  checkpoint(state, names);
  if (!ended && nextCall < frame.calls.size())
    callsDiffer("the game ends where the recorded game " + recording::describeCall(frame.calls[nextCall]));
  else if (!ended && !frame.last)
    callsDiffer("the game ends where the recorded game swaps");
  if (pace == Pace::Unpaced) {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - firstSwap;
    // The first swap starts the clock, so 3 swaps count as 2 frames. With no swaps the test keeps
    // the unsigned count from wrapping, and with one there is no interval to time.
    console << timedemoLine(swaps > 0 ? swaps - 1 : 0, swaps > 1 ? took.count() : 0.0) << std::endl;
  }
  // Being out of step outranks a cut-short recording when both happened.
  if (wentOutOfStep) return 2;
  return cutShort ? 1 : 0;
}

// ---- frames, pace and the end ---------------------------------------------------------

void ReplayPlatform::nextFrame() {
  nextCall = 0;
  // A swap after the last frame has already ended the replay, so running out of frames here means
  // the recorded ending is missing.
  if (reader.next(frame)) {
    ++frameNumber;
    return;
  }
  cutShort = true;
  stop("The recording ends at frame " + where() + ": it was cut short before the recorded game ended");
}

std::string ReplayPlatform::where() const {
  // Whole seconds, rounded down: frame 120 ending at 4350 ms reads "120 (4 s)".
  const std::uint64_t milliseconds = frameNumber > 0 ? frame.endMilliseconds : 0;
  return std::to_string(frameNumber) + " (" + std::to_string(milliseconds / 1000) + " s)";
}

void ReplayPlatform::report(const std::string& line) {
  if (!wentOutOfStep) console << line << std::endl;
  wentOutOfStep = true;
}

void ReplayPlatform::callsDiffer(const std::string& difference) {
  report("Replay out of step at frame " + where() + ": " + difference);
  // Set after the report, and only here, not in report itself: a differing fingerprint lets the
  // replay go on.
  ended = true;
}

void ReplayPlatform::stop(const std::string& line) {
  // Leaves wentOutOfStep alone, so an early end does not by itself change the exit status to 2.
  if (!wentOutOfStep) console << line << std::endl;
  ended = true;
}

bool ReplayPlatform::viewerEnds() { return window.shouldClose() || window.keyPressed(Key::Escape); }

void ReplayPlatform::waitForRecordedTime() {
  // Measured from the replay's start, not from the previous frame, so a slow frame is caught up
  // instead of delaying all later ones.
  const auto due = start + std::chrono::milliseconds(frame.endMilliseconds);
  for (auto now = std::chrono::steady_clock::now(); now < due; now = std::chrono::steady_clock::now()) {
    // Sleeps in slices to keep the window responsive: 120 ms left means about 50, 50 and 20.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(due - now, kViewerCheckInterval));
    window.pollEvents();
    if (viewerEnds()) return stop("Replay ended by the viewer at frame " + where());
  }
}

std::string timedemoLine(std::uint64_t frames, double seconds) {
  char line[128];
  // Zero seconds print as 0.00 fps instead of dividing by zero; 120 frames in 2 seconds give
  // 60.00.
  std::snprintf(line, sizeof line, "timedemo: %llu frames, %.2f seconds, %.2f fps",
                static_cast<unsigned long long>(frames), seconds,
                seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0);
  return line;
}

}  // namespace vorn
