// Recordings without a window: the bytes of the format, the command line's recording
// options, a game recorded through the seam and played back from its file, out of step
// when it differs, a networked game's messages played back from the file, and the fault
// table of damaged and foreign files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "app/CommandLine.h"
#include "net/Protocol.h"
#include "platform/RecordingFile.h"
#include "platform/RecordingFormat.h"
#include "platform/RecordingPlatform.h"
#include "platform/ReplayPlatform.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using namespace vorn;
using namespace vorn::recording;

// A file of the scratch folder.
std::string fileIn(const tm_test::ScratchDir& folder, const std::string& name) {
  return (folder.path() / name).string();
}

// ---- the bytes -----------------------------------------------------------------------

TEST(RecordingFormat, Crc32IsTheStandardOne) {
  const std::string check = "123456789";
  EXPECT_EQ(crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  // In two pieces, continued.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(check.data());
  EXPECT_EQ(crc32(bytes + 4, 5, crc32(bytes, 4)), 0xCBF43926u);
}

TEST(RecordingFormat, VarintsRoundTripAtTheirEdgesAndRefuseOverlongOnes) {
  const std::int64_t values[] = {0, 1, -1, 63, -64, 64, 127, 128, 1 << 20, -(1 << 20), INT64_MAX, INT64_MIN};
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  for (const std::int64_t value : values) out.signedVarint(value);
  out.varint(UINT64_MAX);
  ByteReader in(bytes.data(), bytes.size());
  for (const std::int64_t value : values) {
    std::int64_t read = 0;
    ASSERT_TRUE(in.signedVarint(read));
    EXPECT_EQ(read, value);
  }
  std::uint64_t largest = 0;
  EXPECT_TRUE(in.varint(largest));
  EXPECT_EQ(largest, UINT64_MAX);
  EXPECT_TRUE(in.atEnd());

  // Eleven continuation bytes, and a read past the end: both fail, and stay failed.
  const std::vector<std::uint8_t> overlong(11, 0xff);
  ByteReader tooLong(overlong.data(), overlong.size());
  std::uint64_t ignored;
  EXPECT_FALSE(tooLong.varint(ignored));
  EXPECT_FALSE(tooLong.ok());
  ByteReader empty(nullptr, 0);
  EXPECT_FALSE(empty.varint(ignored));
}

TEST(RecordingFormat, FramesRoundTripAndARepeatedFrameCostsAFewBytes) {
  LaunchOptions options;
  StateFingerprint state;
  state.points = 1450;
  state.paint = {50.0f, 49.0f, 38.5f, 50.0f, 0.0f};
  state.painted = {false, true, false, false, true, true, false, false, true};
  state.position[1] = 4.25f;
  state.liveShots = 3;

  FrameRecord first;
  auto add = [&first](Call call, Answer answer) {
    first.calls.push_back(call);
    first.answers.push_back(answer);
  };
  add(Call::DrawingArea, {false, 0, 1024, 768});
  add(Call::CloseFlag, {});
  add(Call::PollEvents, {false, 2, 0, 0});
  add(Call::SetTime, {});
  add(keyCall(Key::W), {true, 0, 0, 0});
  add(keyCall(Key::F2), {});
  add(Call::Cursor, {false, 0, -2560, 77});
  add(Call::Time, {false, 0, 1234567, 0});
  add(Call::Time, {false, 0, 1234567, 0});  // the same reading again: not written
  add(Call::Checkpoint, {false, 0, 0, 0});
  first.checkpoints.push_back(state);
  first.endMilliseconds = 1500;

  FrameRecord second = first;  // the same calls, the next answers
  second.answers[2].count = 0;
  second.answers[4].flag = false;
  second.answers[7].x = second.answers[8].x = 1234567 + 1100;
  second.checkpoints.clear();
  second.calls.pop_back();
  second.answers.pop_back();
  second.endMilliseconds = 1517;
  second.last = true;

  std::vector<std::uint8_t> bytes;
  FrameContext writing(options);
  encodeFrame(first, writing, bytes);
  const std::size_t firstSize = bytes.size();
  encodeFrame(second, writing, bytes);
  // Another list of calls (one fewer) is written out: head, ten codes, the answers.
  EXPECT_LT(bytes.size() - firstSize, 20u);

  FrameContext reading(options);
  ByteReader in(bytes.data(), bytes.size());
  for (const FrameRecord* expected : {&first, &second}) {
    FrameRecord frame;
    ASSERT_TRUE(decodeFrame(in, reading, frame));
    EXPECT_EQ(frame.calls, expected->calls);
    ASSERT_EQ(frame.answers.size(), expected->answers.size());
    for (std::size_t i = 0; i < frame.answers.size(); ++i) {
      SCOPED_TRACE(describeCall(frame.calls[i]));
      if (frame.calls[i] == Call::SetTime) continue;  // an action: nothing to answer
      EXPECT_EQ(frame.answers[i].flag, expected->answers[i].flag);
      EXPECT_EQ(frame.answers[i].count, expected->answers[i].count);
      EXPECT_EQ(frame.answers[i].x, expected->answers[i].x);
      EXPECT_EQ(frame.answers[i].y, expected->answers[i].y);
    }
    EXPECT_EQ(frame.checkpoints.size(), expected->checkpoints.size());
    if (!frame.checkpoints.empty()) {
      EXPECT_TRUE(frame.checkpoints[0] == state);
    }
    EXPECT_EQ(frame.endMilliseconds, expected->endMilliseconds);
    EXPECT_EQ(frame.last, expected->last);
  }
  EXPECT_TRUE(in.atEnd());

  // The same frame again: the list of calls is not repeated, only what changed is.
  std::vector<std::uint8_t> again;
  FrameContext context(options);
  second.last = false;
  encodeFrame(second, context, again);
  const std::size_t once = again.size();
  second.answers[7].x = second.answers[8].x += 1000;
  second.endMilliseconds += 17;
  encodeFrame(second, context, again);
  EXPECT_LE(again.size() - once, 6u) << "head, answers, gap and time, milliseconds";
}

// The recording's own bound on a message, kept beside net/ rather than taken from it.
static_assert(kMaxNetworkMessageBytes == net::kMaxMessageBytes);

// `count` messages of `length` bytes each, every byte value in turn from `first`.
NetworkMessages messages(std::size_t count, std::size_t length, std::uint8_t first = 0) {
  NetworkMessages list(count, std::vector<std::uint8_t>(length));
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = 0; j < length; ++j) list[i][j] = static_cast<std::uint8_t>(first + i + j);
  return list;
}

TEST(RecordingFormat, NetworkPollsRoundTripInTheirPlaceAmongOtherCalls) {
  const LaunchOptions options;
  FrameRecord first;
  auto add = [&first](Call call, Answer answer) {
    first.calls.push_back(call);
    first.answers.push_back(std::move(answer));
  };
  add(Call::Time, {false, 0, 5000, 0, {}});
  add(Call::NetworkPoll, {});
  add(keyCall(Key::W), {true, 0, 0, 0, {}});
  // An empty message, bytes with zeros and the high bit, and the longest message.
  add(Call::NetworkPoll, {false, 0, 0, 0, {{}, {0, 0xff, 0, 0x80, 0}, messages(1, kMaxNetworkMessageBytes)[0]}});
  add(Call::Cursor, {false, 0, 300, -40, {}});
  add(Call::NetworkPoll, {});
  first.endMilliseconds = 16;

  // The same calls: the list of calls is not repeated, the messages are.
  FrameRecord second = first;
  second.answers[1].messages = messages(kMaxMessagesPerPoll, 1, 7);
  second.answers[3].messages.clear();
  second.answers[5].messages = messages(3, 200, 1);
  second.endMilliseconds = 33;
  second.last = true;

  std::vector<std::uint8_t> bytes;
  FrameContext writing(options);
  encodeFrame(first, writing, bytes);
  encodeFrame(second, writing, bytes);

  FrameContext reading(options);
  ByteReader in(bytes.data(), bytes.size());
  for (const FrameRecord* expected : {&first, &second}) {
    FrameRecord frame;
    ASSERT_TRUE(decodeFrame(in, reading, frame));
    EXPECT_EQ(frame.calls, expected->calls);
    ASSERT_EQ(frame.answers.size(), expected->answers.size());
    for (std::size_t i = 0; i < frame.answers.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(frame.answers[i].messages, expected->answers[i].messages);
      EXPECT_EQ(frame.answers[i].flag, expected->answers[i].flag);
      EXPECT_EQ(frame.answers[i].x, expected->answers[i].x);
      EXPECT_EQ(frame.answers[i].y, expected->answers[i].y);
    }
    EXPECT_EQ(frame.last, expected->last);
  }
  EXPECT_TRUE(in.atEnd());
}

TEST(RecordingFormat, HostileNetworkPollsAreRefused) {
  // A frame of one network poll whose answer is written: head (one call listed), its
  // code, one answer after no gap, then the case's value and the frame's milliseconds.
  auto frameWith = [](const std::function<void(ByteWriter&, std::vector<std::uint8_t>&)>& value) {
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    out.varint(2 << 1);
    bytes.push_back(static_cast<std::uint8_t>(Call::NetworkPoll));
    out.varint(1);
    out.varint(0);
    value(out, bytes);
    out.varint(0);
    return bytes;
  };
  const std::vector<std::uint8_t> longest(kMaxNetworkMessageBytes, 0xab);
  const std::vector<std::uint8_t> tooLong(kMaxNetworkMessageBytes + 1, 0xab);
  struct Case {
    const char* name;
    std::function<void(ByteWriter&, std::vector<std::uint8_t>&)> value;
    bool accepted;
  };
  const Case cases[] = {
      {"the longest message",
       [&](ByteWriter& out, auto&) {
         out.varint(1);
         out.bytes(longest);
       },
       true},
      {"no messages: never written", [](ByteWriter& out, auto&) { out.varint(0); }, false},
      {"one message too many",
       [](ByteWriter& out, auto&) {
         out.varint(kMaxMessagesPerPoll + 1);
         for (std::size_t i = 0; i <= kMaxMessagesPerPoll; ++i) out.varint(0);
       },
       false},
      {"a count of 2^62", [](ByteWriter& out, auto&) { out.varint(std::uint64_t(1) << 62); }, false},
      {"a message a byte too long",
       [&](ByteWriter& out, auto&) {
         out.varint(1);
         out.bytes(tooLong);
       },
       false},
      {"a length of 2^60 with the bytes cut",
       [](ByteWriter& out, auto&) {
         out.varint(1);
         out.varint(std::uint64_t(1) << 60);
       },
       false},
      {"the most messages, the bytes of one",
       [](ByteWriter& out, auto& bytes) {
         out.varint(kMaxMessagesPerPoll);
         out.varint(1);
         bytes.push_back(0);
       },
       false},
      {"a message cut short",
       [](ByteWriter& out, auto& bytes) {
         out.varint(1);
         out.varint(10);
         bytes.insert(bytes.end(), 4, 0);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = frameWith(c.value);
    ByteReader in(bytes.data(), bytes.size());
    FrameContext context{LaunchOptions()};
    FrameRecord frame;
    EXPECT_EQ(decodeFrame(in, context, frame) && in.atEnd(), c.accepted);
  }
}

// A shared game's header carries what the game was, and a game played with settings that
// change play carries those; a game alone without them has the header it always had,
// byte for byte, and a trailing text or a count that says nothing is refused.
TEST(RecordingFormat, TheHeaderSaysWhatTheGameWasAndWhichSettingsItPlayedWith) {
  RecordingHeader alone;
  alone.gameVersion = "1.1.0";
  alone.commandLineLines = {"you are executing './teblin-marquo'"};
  RecordingHeader shared = alone;
  shared.sharedMatch = "playing on 192.168.1.5:27532";
  RecordingHeader aloneWithSettings = alone;
  aloneWithSettings.playSettings = {"mouse_sensitivity = 2.0", "invert_y = 1"};
  RecordingHeader sharedWithSettings = shared;
  sharedWithSettings.playSettings = {"field_of_view = 90"};
  for (const RecordingHeader& header : {alone, shared, aloneWithSettings, sharedWithSettings}) {
    const std::vector<std::uint8_t> bytes = encodeHeader(header);
    RecordingHeader read;
    ASSERT_TRUE(decodeHeader(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.sharedMatch, header.sharedMatch);
    EXPECT_EQ(read.commandLineLines, header.commandLineLines);
    EXPECT_EQ(read.playSettings, header.playSettings);
  }
  EXPECT_EQ(encodeHeader(shared).size(), encodeHeader(alone).size() + 1 + shared.sharedMatch.size());
  const std::vector<std::uint8_t> aloneBytes = encodeHeader(alone);
  const auto refused = [&](std::vector<std::uint8_t> extra) {
    std::vector<std::uint8_t> bytes = aloneBytes;
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    RecordingHeader read;
    return !decodeHeader(bytes.data(), bytes.size(), read);
  };
  EXPECT_TRUE(refused({0}));        // an empty mode with nothing after it
  EXPECT_TRUE(refused({0, 0}));     // ... followed by no settings
  EXPECT_TRUE(refused({0, 2, 1, 'a'}));  // two settings promised, one there
  EXPECT_TRUE(refused({0, 1, 1, 'a', 7}));  // a byte after the settings
}

TEST(RecordingFormat, EveryKeyHasACodeOfItsOwnAndANameInReports) {
  std::set<std::string> names;
  for (int i = 0; i <= static_cast<int>(Key::Right); ++i) {
    const Key key = static_cast<Key>(i);
    Key back;
    ASSERT_TRUE(keyOfCode(keyCode(key), back)) << i;
    EXPECT_EQ(back, key);
    EXPECT_TRUE(isKnownCall(static_cast<std::uint8_t>(keyCall(key))));
    names.insert(describeCall(keyCall(key)));
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(Key::Right) + 1);
  EXPECT_EQ(describeCall(keyCall(Key::F2)), "asks for key F2");
}

TEST(RecordingFormat, TellsTheFirstDifferenceOfTwoStates) {
  StateFingerprint recorded;
  recorded.points = 1550;
  recorded.paint = {50.0f, 50.0f, 40.0f};
  recorded.painted = {false, true, false};
  recorded.position[0] = 1.5f;
  recorded.liveShots = 2;
  const StateNames names{{"blue", "brown", "green"}, {"Bush_1", "Oak_Tree", "Pond_water"}};

  struct Case {
    std::function<void(StateFingerprint&)> change;
    std::string difference;
  };
  const Case cases[] = {
      {[](StateFingerprint&) {}, ""},
      {[](StateFingerprint& s) { s.points = 1450; }, "points 1450, recorded 1550"},
      {[](StateFingerprint& s) { s.paint[2] = 39.0f; }, "green paint 39, recorded 40"},
      {[](StateFingerprint& s) { s.painted[2] = true; }, "Pond_water painted, recorded unpainted"},
      {[](StateFingerprint& s) { s.painted.pop_back(); }, "2 meshes, recorded 3"},
      {[](StateFingerprint& s) { s.position[1] = 4.0f; }, "player at (1.5, 4, 0), recorded (1.5, 0, 0)"},
      {[](StateFingerprint& s) { s.liveShots = 3; }, "live shots 3, recorded 2"},
      // Points come first when several differ.
      {[](StateFingerprint& s) { s.liveShots = 0; s.points = 0; }, "points 0, recorded 1550"},
  };
  for (const Case& c : cases) {
    StateFingerprint replayed = recorded;
    c.change(replayed);
    EXPECT_EQ(describeDifference(replayed, recorded, names), c.difference);
    EXPECT_EQ(replayed == recorded, c.difference.empty());
  }
}

// ---- the command line ------------------------------------------------------------------

TEST(RecordingOptions, ComeFirstWithTheirFileAndLeaveTheRestAsItWas) {
  struct Case {
    std::vector<const char*> arguments;
    RecordingMode mode;
    std::string file;
    std::string problem;  // empty: accepted
    int width;            // of the window asked for, when accepted
  };
  const Case cases[] = {
      {{"1024", "768"}, RecordingMode::None, "", "", 1024},
      {{"--record", "a.tmr"}, RecordingMode::Record, "a.tmr", "", 800},
      {{"--record", "a.tmr", "1280", "720", "0", "75"}, RecordingMode::Record, "a.tmr", "", 1280},
      {{"--replay", "a.tmr"}, RecordingMode::Replay, "a.tmr", "", 800},
      {{"--timedemo", "a.tmr"}, RecordingMode::Timedemo, "a.tmr", "", 800},
      {{"--record"}, RecordingMode::Record, "", "--record needs a FILE: teblin-marquo --record FILE [width height [fullscreen [refresh-rate]]]", 0},
      {{"--timedemo"}, RecordingMode::Timedemo, "", "--timedemo needs a FILE: teblin-marquo --timedemo FILE", 0},
      {{"--replay", "a.tmr", "800", "600"}, RecordingMode::Replay, "a.tmr",
       "--replay takes nothing after its FILE (the window is the recorded one): teblin-marquo --replay FILE", 0},
      {{"800", "600", "--record", "a.tmr"}, RecordingMode::None, "",
       "--record must come first: teblin-marquo --record FILE [width height [fullscreen [refresh-rate]]]", 0},
      {{"--record", "--replay", "a.tmr"}, RecordingMode::None, "", "--replay must come first: teblin-marquo --replay FILE", 0},
      {{"--demo", "a.tmr"}, RecordingMode::None, "",
       "unknown option --demo: the options are --record FILE, --replay FILE, --timedemo FILE, --set key=value, --name "
       "NAME, --host [PORT] and --join ADDRESS[:PORT]", 0},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"./teblin-marquo"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.arguments.front());
    const Invocation invocation = readInvocation(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(invocation.problem, c.problem);
    if (!c.problem.empty()) continue;
    EXPECT_EQ(invocation.mode, c.mode);
    EXPECT_EQ(invocation.file, c.file);
    if (c.mode == RecordingMode::None || c.mode == RecordingMode::Record) {
      EXPECT_EQ(invocation.commandLine.options.windowWidth, c.width);
    }
  }
  // Recording changes nothing of what the size arguments say or how they fail.
  const char* plain[] = {"./teblin-marquo", "1024", "x"};
  const char* recorded[] = {"./teblin-marquo", "--record", "a.tmr", "1024", "x"};
  const Invocation a = readInvocation(3, plain), b = readInvocation(5, recorded);
  EXPECT_EQ(a.commandLine.lines, b.commandLine.lines);
  EXPECT_TRUE(b.commandLine.failed);
  const char* none[] = {"./teblin-marquo", "--record", "a.tmr"};
  EXPECT_EQ(readInvocation(3, none).commandLine.lines,
            std::vector<std::string>{"not enough parameters, it should be 3 integers"});
}

// ---- a game through the seam -------------------------------------------------------------

// The live window of the recorded run: answers that change from pass to pass the way a
// player's input does (keys held and let go, the mouse moved, the wheel, a resize), and
// the close flag after a number of passes. Everything it is asked is answered once.
class ScriptedWindow final : public Platform {
 public:
  explicit ScriptedWindow(int passes) : passes(passes) {}
  bool shouldClose() override { return closeRequested || polls >= passes; }
  int pollEvents() override { return ++polls % 7 == 3 ? 1 : 0; }
  double time() override { return clock += 0.0173 + 0.0001 * (polls % 5); }
  bool keyPressed(Key key) override {
    ++keyQuestions;
    return (key == Key::W && polls % 4 < 2) || (key == Key::F2 && keyQuestions % 29 == 0);
  }
  bool fireButtonPressed() override { return polls % 9 > 5; }
  CursorPosition cursorPosition() override { return {400.0 + polls * 3.3, 300.0 - polls * 0.7}; }
  PixelSize drawingAreaSize() override { return polls > 40 ? PixelSize{640, 480} : PixelSize{800, 600}; }
  void setTime(double seconds) override { clock = seconds; }
  void forgetLatchedKeys() override {}
  void setCursorCaptured(bool) override {}
  void requestClose() override { closeRequested = true; }
  void setTitle(const char*) override {}
  void setPreferences(const WindowPreferences&) override {}
  void swapBuffers() override {}
  void terminate() override {}

 private:
  int passes;
  int polls = 0;
  int keyQuestions = 0;
  double clock = 0.0;
  bool closeRequested = false;
};

// The window a replay shows its frames in: counts swaps; its viewer presses Escape
// after a number of polls, if asked to.
class ViewerWindow final : public Platform {
 public:
  explicit ViewerWindow(int escapeAfterPolls = -1) : escapeAfterPolls(escapeAfterPolls) {}
  bool shouldClose() override { return false; }
  int pollEvents() override { return ++polls, 5; }  // wheel turns the replay must ignore
  double time() override { return 99.0; }
  bool keyPressed(Key key) override { return key == Key::Escape && escapeAfterPolls >= 0 && polls > escapeAfterPolls; }
  bool fireButtonPressed() override { return true; }
  CursorPosition cursorPosition() override { return {1.0, 1.0}; }
  PixelSize drawingAreaSize() override { return {1, 1}; }
  void setTime(double) override {}
  void forgetLatchedKeys() override {}
  void setCursorCaptured(bool) override { ++cursorChanges; }
  void requestClose() override {}
  void setTitle(const char*) override {}
  void setPreferences(const WindowPreferences&) override {}
  void swapBuffers() override { ++swaps; }
  void terminate() override {}

  int swaps = 0;
  int cursorChanges = 0;

 private:
  int escapeAfterPolls;
  int polls = 0;
};

// What a game sees, and the ways a changed game asks or plays differently.
struct GameRun {
  std::vector<std::string> seen;  // every answer, as text
  int passes = 0;
};
enum class Change { None, AsksAnotherKey, ScoresMore };

StateFingerprint stateAfter(int pass, Change change) {
  StateFingerprint state;
  state.points = pass * 10 + (change == Change::ScoresMore && pass >= 20 ? 150 : 0);
  state.paint = {50.0f - pass * 0.5f};
  state.painted = {pass > 10, pass > 20};
  state.liveShots = static_cast<std::uint64_t>(pass % 3);
  return state;
}

// A small game loop: the calls of the real one, in its manner (sticky double queries,
// the timer set at a frame's start and read after the swap, a second of game time
// every tenth pass).
template <class Checkpoint>
GameRun playLoop(Platform& platform, Change change, Checkpoint checkpoint) {
  GameRun run;
  const PixelSize start = platform.drawingAreaSize();
  run.seen.push_back("size " + std::to_string(start.width));
  platform.setCursorCaptured(true);
  while (!platform.shouldClose()) {
    ++run.passes;
    run.seen.push_back("wheel " + std::to_string(platform.pollEvents()));
    platform.setTime(0.0);
    const Key walk = change == Change::AsksAnotherKey && run.passes == 17 ? Key::A : Key::W;
    run.seen.push_back("walk " + std::to_string(platform.keyPressed(walk)));
    if (platform.keyPressed(Key::F2)) run.seen.push_back("F2 again " + std::to_string(platform.keyPressed(Key::F2)));
    run.seen.push_back("fire " + std::to_string(platform.fireButtonPressed()));
    const CursorPosition cursor = platform.cursorPosition();
    std::ostringstream text;
    text.precision(17);
    text << "cursor " << cursor.x << " " << cursor.y << " size " << platform.drawingAreaSize().width;
    run.seen.push_back(text.str());
    platform.swapBuffers();
    std::ostringstream time;
    time.precision(17);
    time << "time " << platform.time();
    run.seen.push_back(time.str());
    if (run.passes % 10 == 0) checkpoint(stateAfter(run.passes, change));
  }
  return run;
}

struct Replayed {
  GameRun run;
  int status = -1;
  std::string console;
  int swaps = 0;
};

Replayed replay(const Recording& recording, Change change, ViewerWindow window = ViewerWindow()) {
  Replayed result;
  std::ostringstream console;
  ReplayPlatform platform(recording, window, ReplayPlatform::Pace::Unpaced, console);
  const StateNames names{{"green"}, {"Bush_1", "Oak_Tree"}};
  result.run = playLoop(platform, change, [&](const StateFingerprint& s) { platform.checkpoint(s, names); });
  result.status = platform.finish(stateAfter(result.run.passes, change), names);
  result.console = console.str();
  result.swaps = window.swaps;
  return result;
}

class RecordedGame : public ::testing::Test {
 protected:
  static constexpr int kPasses = 60;

  void SetUp() override {
    header.gameVersion = "1.0.0";
    header.levelModelCrc = 11;
    header.levelWorldCrc = 22;
    header.commandLineLines = {"you are executing './teblin-marquo'"};
    std::string problem;
    std::unique_ptr<RecordingWriter> writer = RecordingWriter::create(path(), header, problem);
    ASSERT_TRUE(writer) << problem;
    ScriptedWindow live(kPasses);
    RecordingPlatform recorder(live, std::move(writer));
    original = playLoop(recorder, Change::None, [&](const StateFingerprint& s) { recorder.checkpoint(s); });
    recorder.finish(stateAfter(original.passes, Change::None));
  }

  // Where the frames begin: magic, version, the header block.
  std::size_t framesStart() const { return sizeof kMagic + 4 + 5 + encodeHeader(header).size() + 4; }

  std::string path() const { return fileIn(folder, "game.tmr"); }

  Recording load() {
    Recording recording;
    std::string problem;
    EXPECT_TRUE(loadRecording(path(), recording, problem)) << problem;
    return recording;
  }

  tm_test::ScratchDir folder;
  RecordingHeader header;
  GameRun original;
};

TEST_F(RecordedGame, PlaysBackWithEveryAnswerTheSameAndNothingOfTheViewersInput) {
  const Recording recording = load();
  EXPECT_TRUE(recording.complete);
  EXPECT_EQ(recording.header.commandLineLines, header.commandLineLines);
  EXPECT_EQ(recording.frameCount, static_cast<std::uint64_t>(kPasses + 1));  // and the end
  const Replayed replayed = replay(recording, Change::None);
  EXPECT_EQ(replayed.run.seen, original.seen);
  EXPECT_EQ(replayed.status, 0);
  EXPECT_EQ(replayed.console.rfind("timedemo: " + std::to_string(kPasses - 1) + " frames, ", 0), 0u)
      << replayed.console;
  EXPECT_EQ(replayed.swaps, kPasses);
  // The live answers were rounded to the recording's units before the game saw them.
  EXPECT_NE(std::find(original.seen.begin(), original.seen.end(), "cursor 403.30078125 299.30078125 size 800"),
            original.seen.end());
}

TEST_F(RecordedGame, AGameThatAsksDifferentlyIsOutOfStepAtThatFrameAndEnds) {
  const Replayed replayed = replay(load(), Change::AsksAnotherKey);
  EXPECT_EQ(replayed.status, 2);
  EXPECT_EQ(replayed.console.substr(0, replayed.console.find('\n')),
            "Replay out of step at frame 17 (0 s): the game asks for key A where the recorded game asks for key W");
  EXPECT_EQ(replayed.run.passes, 17) << "the close flag ends the replay at the next pass";
}

TEST_F(RecordedGame, AGameThatPlaysDifferentlyIsOutOfStepAtTheNextSecondAndPlaysOn) {
  const Replayed replayed = replay(load(), Change::ScoresMore);
  EXPECT_EQ(replayed.status, 2);
  EXPECT_EQ(replayed.console.substr(0, replayed.console.find('\n')),
            "Replay out of step at frame 21 (0 s): points 350, recorded 200");
  EXPECT_EQ(replayed.run.passes, kPasses);
  EXPECT_EQ(replayed.console.find("out of step", replayed.console.find('\n')), std::string::npos) << "one line";
}

TEST_F(RecordedGame, EscapeInTheReplayWindowEndsItEarly) {
  const Replayed replayed = replay(load(), Change::None, ViewerWindow(25));
  EXPECT_EQ(replayed.status, 0);
  EXPECT_EQ(replayed.run.passes, 26);
  EXPECT_EQ(replayed.console.rfind("Replay ended by the viewer at frame 26 (0 s)\n", 0), 0u) << replayed.console;
}

TEST_F(RecordedGame, ACutRecordingPlaysItsCompleteBlocksThenSaysSo) {
  // Two recordings' worth of frames in blocks: the writer told that seconds pass.
  const Recording whole = load();
  std::string problem;
  auto writer = RecordingWriter::create(path(), header, problem);
  ASSERT_TRUE(writer);
  FrameReader reader(whole);
  FrameRecord frame;
  for (int second = 0; reader.next(frame); ++second) {
    frame.endMilliseconds = 1000u * second;
    frame.last = false;  // the game never ends: it is killed
    writer->append(frame);
  }
  writer.reset();
  Recording cut = load();
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(cut.frameCount, whole.frameCount);
  // Cut in the middle of the last block: the frames before it play, then the replay ends.
  fs::resize_file(path(), fs::file_size(path()) - 3);
  cut = load();
  EXPECT_EQ(cut.frameCount, whole.frameCount - 1);
  const Replayed replayed = replay(cut, Change::None);
  EXPECT_EQ(replayed.status, 1);
  EXPECT_EQ(replayed.console.rfind("The recording ends at frame " + std::to_string(cut.frameCount) + " (" +
                                       std::to_string(cut.frameCount - 1) +
                                       " s): it was cut short before the recorded game ended\n",
                                   0),
            0u)
      << replayed.console;
}

// ---- a networked game ----------------------------------------------------------------------

// What the network link of the recorded run receives at a pass: nothing at every third
// pass, otherwise messages of every byte value (0 among them), one of the longest.
NetworkMessages arrivals(int pass) {
  if (pass % 3 == 0) return {};
  NetworkMessages list = messages(static_cast<std::size_t>(pass % 4 + 1), static_cast<std::size_t>(pass * 37),
                                  static_cast<std::uint8_t>(pass));
  if (pass == 4) list.push_back(messages(1, kMaxNetworkMessageBytes)[0]);
  return list;
}

enum class NetChange { None, AsksTheKeyFirst, PollsTwice };

// A networked game's pass: the window's events, one poll of the network link, a key.
// `poll` stands for the link; the game notes every message it takes in.
template <class Poll>
std::vector<std::string> playNetworked(Platform& platform, NetChange change, Poll poll) {
  std::vector<std::string> seen;
  for (int pass = 1; !platform.shouldClose(); ++pass) {
    platform.pollEvents();
    if (change == NetChange::AsksTheKeyFirst && pass == 5) platform.keyPressed(Key::W);
    for (int polls = change == NetChange::PollsTwice && pass == 5 ? 2 : 1; polls > 0; --polls)
      for (const std::vector<std::uint8_t>& message : poll(pass))
        seen.push_back(std::to_string(pass) + ": " + std::string(message.begin(), message.end()));
    seen.push_back(std::to_string(pass) + ": walk " + std::to_string(platform.keyPressed(Key::W)));
    platform.swapBuffers();
  }
  return seen;
}

TEST(RecordingNetwork, AReplayTakesTheRecordedMessagesFromTheFileInTheirPlace) {
  tm_test::ScratchDir folder;
  const std::string file = fileIn(folder, "net.tmr");
  RecordingHeader header;
  std::string problem;
  std::vector<std::string> original;
  {
    auto writer = RecordingWriter::create(file, header, problem);
    ASSERT_TRUE(writer) << problem;
    ScriptedWindow live(12);
    RecordingPlatform recorder(live, std::move(writer));
    original = playNetworked(recorder, NetChange::None, [&](int pass) {
      const NetworkMessages received = arrivals(pass);
      recorder.recordNetworkPoll(received);
      return received;
    });
    recorder.finish(StateFingerprint());
  }
  Recording recording;
  ASSERT_TRUE(loadRecording(file, recording, problem)) << problem;

  struct Case {
    NetChange change;
    std::string outOfStep;  // the first line; empty: in step
  };
  const Case cases[] = {
      {NetChange::None, ""},
      {NetChange::AsksTheKeyFirst,
       "Replay out of step at frame 5 (0 s): the game asks for key W where the recorded game takes in what "
       "arrived from the network"},
      {NetChange::PollsTwice,
       "Replay out of step at frame 5 (0 s): the game takes in what arrived from the network where the "
       "recorded game asks for key W"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outOfStep);
    ViewerWindow window;
    std::ostringstream console;
    ReplayPlatform replayer(recording, window, ReplayPlatform::Pace::Unpaced, console);
    const std::vector<std::string> seen =
        playNetworked(replayer, c.change, [&](int) { return replayer.replayNetworkPoll(); });
    const int status = replayer.finish(StateFingerprint(), StateNames());
    if (c.outOfStep.empty()) {
      EXPECT_EQ(seen, original);
      EXPECT_EQ(status, 0) << console.str();
      continue;
    }
    EXPECT_EQ(status, 2);
    EXPECT_EQ(console.str().substr(0, console.str().find('\n')), c.outOfStep);
    // Up to the difference the game took in what the recorded one did; after it, nothing.
    const auto beforePassFive = [](const std::vector<std::string>& lines) {
      const auto five = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return line.rfind("5: ", 0) == 0; });
      return std::vector<std::string>(lines.begin(), five);
    };
    EXPECT_EQ(beforePassFive(seen), beforePassFive(original));
    EXPECT_EQ(seen.back(), "5: walk 0") << "no message after the difference";
  }
}

// ---- the fault table ---------------------------------------------------------------------

enum class Damage {
  Missing, Empty, Directory, TooBig, Text, CutAt, CutAfterHeader, CutFromEnd, VersionTwo, RandomBytes };

struct FaultCase {
  const char* name;
  Damage damage;
  std::size_t where;    // CutAt, CutFromEnd: bytes; RandomBytes: the seed
  std::string problem;  // the reason given; empty: the recording loads, cut short
};

class RecordingFaults : public RecordedGame, public ::testing::WithParamInterface<FaultCase> {};

void damage(const std::string& file, const FaultCase& c, std::size_t framesStart) {
  const auto size = fs::file_size(file);
  switch (c.damage) {
    case Damage::Missing: fs::remove(file); break;
    case Damage::Empty: fs::resize_file(file, 0); break;
    case Damage::Directory:
      fs::remove(file);
      fs::create_directory(file);
      break;
    case Damage::TooBig: fs::resize_file(file, kMaxFileBytes + 1); break;  // sparse
    case Damage::Text: std::ofstream(file, std::ios::trunc) << "1280 720\nnot a recording\n"; break;
    case Damage::CutAt: fs::resize_file(file, c.where); break;
    case Damage::CutAfterHeader: fs::resize_file(file, framesStart); break;
    case Damage::CutFromEnd: fs::resize_file(file, size - c.where); break;
    case Damage::VersionTwo: {
      std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
      stream.seekp(sizeof kMagic);
      stream.put(2);
      break;
    }
    case Damage::RandomBytes: {
      // Three bytes after the magic and version changed at random, the same on every run.
      std::mt19937 random(static_cast<std::uint32_t>(c.where));
      std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
      for (int i = 0; i < 3; ++i) {
        const auto at = static_cast<std::streamoff>(12 + random() % (size - 12));
        stream.seekg(at);
        const int byte = stream.get();
        stream.seekp(at);
        stream.put(static_cast<char>(byte ^ static_cast<int>(1 + random() % 255)));
      }
      break;
    }
  }
}

TEST_P(RecordingFaults, AreRefusedWithTheirReasonOrPlayWhatIsLeft) {
  const FaultCase& c = GetParam();
  damage(path(), c, framesStart());
  Recording recording;
  std::string problem;
  const bool loaded = loadRecording(path(), recording, problem);
  if (c.damage == Damage::RandomBytes) {
    // Caught by a block's check, or a length that now runs past the end: never a
    // complete recording with other answers in it.
    if (loaded) {
      EXPECT_FALSE(recording.complete);
    } else {
      EXPECT_TRUE(problem.rfind("it is damaged: ", 0) == 0 || problem.rfind("it is cut short", 0) == 0 ||
                  problem.rfind("it holds no frames", 0) == 0)
          << problem;
    }
    return;
  }
  EXPECT_EQ(loaded, c.problem.empty()) << problem;
  if (!loaded) {
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem);
    return;
  }
  EXPECT_FALSE(recording.complete);
  EXPECT_EQ(replay(recording, Change::None).status, 1);
}

// The file: 8 bytes of magic, 4 of version, the header block, the frames (one block).
const FaultCase kFaults[] = {
    {"Missing", Damage::Missing, 0, "No such file or directory"},
    {"Empty", Damage::Empty, 0, "the file is empty"},
    {"Directory", Damage::Directory, 0, "it is not a file"},
    {"TooBig", Damage::TooBig, 0, "the file is 67108865 bytes, more than a recording may have (67108864)"},
    {"Text", Damage::Text, 0, "it is not a Teblin Marquo recording"},
    {"CutInMagic", Damage::CutAt, 5, "it is not a Teblin Marquo recording"},
    {"CutInVersion", Damage::CutAt, 10, "it is cut short before its format version"},
    {"CutInHeader", Damage::CutAt, 30, "it is cut short inside its header"},
    {"CutAfterHeader", Damage::CutAfterHeader, 0, "it holds no frames: it was cut short after its header"},
    {"CutOneByteShort", Damage::CutFromEnd, 1, "it holds no frames"},
    {"VersionTwo", Damage::VersionTwo, 0, "it is a recording of format version 2, this game plays version 1"},
    {"Random1", Damage::RandomBytes, 1, ""},
    {"Random2", Damage::RandomBytes, 2, ""},
    {"Random3", Damage::RandomBytes, 3, ""},
    {"Random4", Damage::RandomBytes, 4, ""},
    {"Random5", Damage::RandomBytes, 5, ""},
};
INSTANTIATE_TEST_SUITE_P(DamagedAndForeign, RecordingFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingFaults, GarbageFramesWithIntactChecksumsAreRefusedNotPlayed) {
  // Blocks of random payload whose checks are right: only the frame decoder stands
  // between them and a replay. It must refuse each (or read it whole), never crash.
  tm_test::ScratchDir folder;
  RecordingHeader header;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    std::string problem;
    {
      auto writer = RecordingWriter::create(fileIn(folder, "garbage.tmr"), header, problem);
      ASSERT_TRUE(writer);
    }
    std::vector<std::uint8_t> payload(1 + random() % 300);
    for (std::uint8_t& byte : payload) byte = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> block = {2};
    ByteWriter out(block);
    out.u32(static_cast<std::uint32_t>(payload.size()));
    block.insert(block.end(), payload.begin(), payload.end());
    out.u32(crc32(block.data(), block.size()));
    std::ofstream(fileIn(folder, "garbage.tmr"), std::ios::app | std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    Recording recording;
    if (loadRecording(fileIn(folder, "garbage.tmr"), recording, problem)) {
      FrameReader reader(recording);
      FrameRecord frame;
      std::uint64_t frames = 0;
      while (reader.next(frame)) ++frames;
      EXPECT_EQ(frames, recording.frameCount);
    } else {
      EXPECT_EQ(problem.rfind("it is damaged: frame ", 0), 0u) << problem;
    }
  }
}

TEST(RecordingFaults, FramesTooBigForABlockOrAPollBeyondTheLimitsStopTheRecording) {
  // A frame of 200 KiB waits for more in the pending block; one of 880 KiB more would
  // make that block longer than a reader takes, and so goes into a block of its own.
  const NetworkMessages small = messages(50, kMaxNetworkMessageBytes);
  const NetworkMessages big = messages(220, kMaxNetworkMessageBytes);
  struct Case {
    const char* name;
    NetworkMessages third;  // what the third frame's poll received
    std::string problem;    // why the recording stops there; empty: it does not
  };
  const Case cases[] = {
      {"frames that fill blocks", small, ""},
      {"a frame beyond a block", messages(300, kMaxNetworkMessageBytes),
       "a frame holds more than a recording's block keeps"},
      {"one message too many", messages(kMaxMessagesPerPoll + 1, 1), "a network poll brought more than a recording keeps"},
      {"a message a byte too long", messages(1, kMaxNetworkMessageBytes + 1),
       "a network poll brought more than a recording keeps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tm_test::ScratchDir folder;
    const std::string file = fileIn(folder, "big.tmr");
    std::string problem;
    auto writer = RecordingWriter::create(file, RecordingHeader(), problem);
    ASSERT_TRUE(writer) << problem;
    std::vector<NetworkMessages> written = {small, big, c.third};
    for (std::size_t i = 0; i < written.size(); ++i) {
      FrameRecord frame;
      frame.calls = {Call::NetworkPoll};
      frame.answers.resize(1);
      frame.answers[0].messages = written[i];
      frame.endMilliseconds = i;  // within a second: only size divides the blocks
      frame.last = i + 1 == written.size();
      writer->append(frame);
    }
    EXPECT_EQ(writer->problem(), c.problem);
    writer.reset();

    Recording recording;
    ASSERT_TRUE(loadRecording(file, recording, problem)) << problem;
    if (!c.problem.empty()) written.pop_back();
    EXPECT_EQ(recording.complete, c.problem.empty());
    FrameReader reader(recording);
    FrameRecord frame;
    for (const NetworkMessages& expected : written) {
      ASSERT_TRUE(reader.next(frame));
      EXPECT_EQ(frame.answers.at(0).messages, expected);
    }
    EXPECT_FALSE(reader.next(frame));
  }
}

TEST(RecordingFaults, AFileThatCannotBeWrittenOrIsNoFileIsNamedWithItsReason) {
  tm_test::ScratchDir folder;
  std::string problem;
  EXPECT_FALSE(RecordingWriter::create(fileIn(folder, "no/such/folder.tmr"), RecordingHeader(), problem));
  EXPECT_EQ(problem, "No such file or directory");
  EXPECT_FALSE(RecordingWriter::create("/dev/full", RecordingHeader(), problem));
  EXPECT_EQ(problem, "No space left on device");
  // A named pipe with no writer would block a reader that waited on it.
  ASSERT_EQ(mkfifo(fileIn(folder, "pipe").c_str(), 0600), 0);
  Recording recording;
  EXPECT_FALSE(loadRecording(fileIn(folder, "pipe"), recording, problem));
  EXPECT_EQ(problem, "it is not a file");
}

TEST(RecordingFaults, ARecordingOfAnotherGameOrLevelIsRefusedSayingWhich) {
  RecordingHeader header;
  header.gameVersion = "1.0.0";
  header.levelModelCrc = 1;
  header.levelWorldCrc = 2;
  const PlayingGame game{"1.0.0", 1, 2, "./Quillmoor/level.obj", "./Quillmoor/world.bullet"};
  EXPECT_EQ(mismatchProblem(header, game), "");
  RecordingHeader older = header;
  older.gameVersion = "0.9.0";
  EXPECT_EQ(mismatchProblem(older, game), "it was recorded by Teblin Marquo 0.9.0, this is 1.0.0");
  RecordingHeader level = header;
  level.levelModelCrc = 3;
  EXPECT_EQ(mismatchProblem(level, game), "it was recorded with another level: ./Quillmoor/level.obj is not the same");
  RecordingHeader world = header;
  world.levelWorldCrc = 3;
  EXPECT_EQ(mismatchProblem(world, game),
            "it was recorded with another physics world: ./Quillmoor/world.bullet is not the same");
}

}  // namespace
