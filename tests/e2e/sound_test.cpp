// What a player hears, recorded: OpenAL Soft writes the game's mix to a wave file
// (support/SoundRecording), and the tests read its levels over short windows while
// the game plays. The recording runs in real time, so its length is the clock the
// tests wait by.
#include <string>

#include "support/GameSession.h"
#include "support/GameSteps.h"
#include "support/SoundRecording.h"
#include "tools/assets/Sounds.h"

namespace {

using tm_test::Burst;
using tm_test::framesOf;
using tm_test::Image;
using tm_test::Seconds;
using tm_test::secondsOf;
using tm_test::SoundRecording;
using tm_test::StereoSamples;

// The trunk of the oak about 23 units ahead of the start and a little right, level
// with the eye. A ball that meets it stops and drops along it, still touching it at
// the next frame's hit test; one that meets the round bush or the landscape can roll
// off unnoticed when a slow frame steps the world several times.
constexpr int kTrunkDx = 49, kTrunkDy = 0;
// A quarter turn of the view: 0.005 rad per pixel of pointer motion.
constexpr int kQuarterTurn = 314;
// From the press of the button to the first sound of the shot, at most.
constexpr double kShotLatency = 0.5;
// How long a shot is listened to: the pop, the ball's flight and its splat.
constexpr double kShotHeard = 1.2;
// The rifle's pop is over this long after it starts; what follows is the splat alone.
constexpr double kPopLength = 0.17;
// A splat's energy in its nearer channel (sum of squared samples), at least.
constexpr double kSplatHeard = 0.05;
constexpr const char* kCulledLine = "Number of Culled Objects: ";

// "at 14.2 s for 0.31 s, ...": what a failure message shows of a recording.
std::string timesOf(const std::vector<Burst>& sounds) {
  std::string text;
  for (const Burst& sound : sounds)
    text += "at " + std::to_string(secondsOf(sound.start)) + " s for " +
            std::to_string(secondsOf(sound.end - sound.start)) + " s, ";
  return text;
}

class SoundTest : public tm_test::GameSession {
 protected:
  // Waits until the recording holds `seconds` more than it does now and returns
  // where it stood.
  long listen(double seconds) {
    const long from = recording.frames();
    EXPECT_TRUE(recording.waitForFrames(from + framesOf(seconds), Seconds(60))) << "the recording stopped";
    return from;
  }
  // Waits for a game frame that began after this call: the second culled-count line
  // from now (once a second in a game; the first may come from a frame under way).
  void awaitFreshFrame() {
    game->drain();
    const int first = game->waitForLineStartingWith(kCulledLine, Seconds(30), game->lines().size());
    ASSERT_GE(first, 0) << "the game stopped";
    ASSERT_GE(game->waitForLineStartingWith(kCulledLine, Seconds(30), first + 1), 0) << "the game stopped";
  }
  // Holds the fire button, turning the view by `turn` pixels as it goes down, and
  // returns what the recording holds from the press on. A frame sees the button let go
  // before this returns, so the next press fires again.
  StereoSamples shoot(int turn = 0) {
    const long pressed = recording.frames();
    x->buttonDown(1);
    if (turn != 0) x->moveBy(turn, 0);
    EXPECT_TRUE(recording.waitForFrames(pressed + framesOf(kShotHeard), Seconds(60)));
    x->buttonUp(1);
    awaitFreshFrame();
    return recording.read(pressed, pressed + framesOf(kShotHeard));
  }
  // Where the first sound after a press starts, in seconds after it; -1 when silent.
  static double onset(const StereoSamples& heard) {
    const std::vector<Burst> found = tm_test::bursts(heard);
    return found.empty() ? -1.0 : secondsOf(found.front().start);
  }
  void switchSound(const std::string& confirmation) {
    const size_t from = game->lines().size();
    x->keyTap("m");
    ASSERT_GE(game->waitForExactLine(confirmation, Seconds(10), from), 0) << game->transcript();
  }

  SoundRecording recording;
};

TEST_F(SoundTest, ShotsPopAtOnceNothingSoundsInBetweenAndMSilencesThem) {
  titleSequence = true;  // heard to be silent
  launchIntoGame({}, recording.environment());
  listen(2.0);  // the player's body comes to rest on the ground
  x->moveBy(kTrunkDx, kTrunkDy);
  // The title said nothing; the game's start sounded once; then quiet while nothing
  // happens.
  const long quiet = listen(1.5);
  const std::vector<Burst> sofar = tm_test::bursts(recording.read(0, quiet + framesOf(1.5)));
  ASSERT_EQ(sofar.size(), 1u) << "expected only the start of the game: " << timesOf(sofar);
  EXPECT_GT(secondsOf(sofar.front().start), 10.0) << "a sound on the title sequence";
  EXPECT_LT(sofar.front().end, quiet);

  const double first = onset(shoot());
  EXPECT_GE(first, 0.0) << "the shot was silent";
  EXPECT_LT(first, kShotLatency);

  switchSound("Sound muted!");
  listen(0.2);  // what was mixed before the mute has been written
  EXPECT_LT(onset(shoot()), 0.0) << "a shot was heard while muted";

  switchSound("Sound on!");
  const double again = onset(shoot());
  EXPECT_GE(again, 0.0) << "the sound did not come back";
  EXPECT_LT(again, kShotLatency);
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

TEST_F(SoundTest, ASplatIsHeardFromTheSideWhereTheBallLanded) {
  launchIntoGame({}, recording.environment());
  listen(2.0);  // the player's body comes to rest on the ground
  x->moveBy(kTrunkDx, kTrunkDy);
  // The ball is on its way to the trunk ahead when the view turns a quarter: turned
  // right, the splat is on the left, and the other way round.
  const struct {
    int turn;
    const char* side;
  } cases[] = {{kQuarterTurn, "left"}, {-kQuarterTurn, "right"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    double near = 0.0, far = 0.0;
    // A ball that glances off can fly wide: a few tries.
    for (int attempt = 0; attempt < 3 && near + far < kSplatHeard; ++attempt) {
      const StereoSamples heard = shoot(c.turn);
      x->moveBy(-c.turn, 0);  // the trunk ahead again
      awaitFreshFrame();
      const double start = onset(heard);
      ASSERT_GE(start, 0.0) << "the shot was silent";
      const long after = framesOf(start + kPopLength), end = framesOf(kShotHeard);
      const double left = tm_test::energy(heard.left, after, end);
      const double right = tm_test::energy(heard.right, after, end);
      near = c.turn > 0 ? left : right;
      far = c.turn > 0 ? right : left;
    }
    EXPECT_GT(near, kSplatHeard) << "no splat after three shots";
    EXPECT_GT(near, 4.0 * far) << "near " << near << ", far " << far;
  }
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

// The won or lost screen's first line, yellow on the middle line.
bool showsResult(const Image& image) { return image.countNear(80, 250, 700, 302, {255, 255, 0}, 40) > 300; }

// What a whole game without a shot sounds like, to the end of its lost screen's jingle
// in `heard` (frames [0, end) of a recording): its start, ten ticks a second apart, the
// jingle, and nothing else.
void expectTheLastTenSecondsThenTheJingle(const StereoSamples& heard, long end) {
  const std::vector<Burst> sounds = tm_test::bursts(heard);
  ASSERT_EQ(sounds.size(), 12u) << timesOf(sounds);
  for (int tick = 1; tick <= 10; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    EXPECT_LT(secondsOf(sounds[tick].end - sounds[tick].start), 0.25);
    EXPECT_NEAR(secondsOf(sounds[tick + 1].start - sounds[tick].start), 1.0, 0.5);
  }
  const Burst& jingle = sounds[11];
  EXPECT_GT(secondsOf(jingle.end - jingle.start), 1.0);
  EXPECT_GT(secondsOf(end - jingle.end), 1.0) << "the jingle did not end";
  const std::vector<Burst> opening = tm_test::heldNotes(heard, vorn::assets::kLostOpeningHz, 0.15);
  ASSERT_EQ(opening.size(), 1u);
  EXPECT_NEAR(secondsOf(opening.front().start - jingle.start), 0.0, 0.1);
  EXPECT_TRUE(tm_test::heldNotes(heard, vorn::assets::kWonOpeningHz, 0.15).empty());
}

// The countdown's first 185 seconds in quarter-second frames by the stepped clock
// (tests/steppedclock), as fast as they are drawn; the rest, with every tick, and the
// lost screen live, so that the ticks come a second apart. Heard twice: in the stepped
// run, and in its recording replayed by the game itself at the recorded pace, which must
// be in step to the end (state every second, console line for line): the game players
// get plays the same sounds at the same times.
TEST_F(SoundTest, TheLastTenSecondsTickAndTheLostScreenPlaysItsJingleOnce) {
  runner = {TM_STEPPED_CLOCK_BINARY, "--step", "0.25", "--until", "185"};
  launchIntoGame({}, recording.environment());
  ASSERT_GT(waitForScreen(showsResult, Seconds(260)).width, 0) << "no result screen";
  const long end = listen(3.0) + framesOf(3.0);
  {
    SCOPED_TRACE("the stepped run");
    expectTheLastTenSecondsThenTheJingle(recording.read(0, end), end);
  }
  ASSERT_EQ(tm_test::endWithEscape(*x, *game, window, Seconds(30)), 0);
  const std::vector<std::string> recorded = game->lines();

  const SoundRecording replayed;
  playRecording("--replay", replayed.environment());
  expectPlayedInStep(recorded);
  SCOPED_TRACE("the replay");
  expectTheLastTenSecondsThenTheJingle(replayed.read(), replayed.frames());
}

TEST_F(SoundTest, WithoutADeviceTheGameSaysSoOnceAndPlaysOn) {
  SoundRecording nowhere(SoundRecording::Output::NoDevice);
  launchIntoGame({}, nowhere.environment());
  x->moveBy(kTrunkDx, kTrunkDy);
  x->buttonDown(1);
  awaitFreshFrame();
  x->buttonUp(1);
  awaitFreshFrame();
  ASSERT_TRUE(game->running());
  int said = 0;
  for (const std::string& line : game->lines()) said += line.rfind("Sound is off: ", 0) == 0;
  EXPECT_EQ(said, 1) << game->transcript();
  EXPECT_EQ(nowhere.frames(), 0);
  x->keyTap("Escape");
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

}  // namespace
