// Recordings of real games in a real window: a short game played through the X test
// extension and recorded, then played back at the recorded pace and as a timedemo; and
// the real program's answer to damaged and foreign recordings.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/Facts.h"
#include "support/GameSession.h"
#include "support/GameSteps.h"
#include "support/ScratchDir.h"
#include "tests/autoplayer/ScreenReader.h"

namespace {

namespace fs = std::filesystem;
using tm_test::Image;
using tm_test::Seconds;

class ReplayTest : public tm_test::GameSession {
 protected:
  const autoplayer::ScreenReader screen{kWidth, kHeight};

  std::string pointsText(const Image& image) const { return screen.pointsLineText(image); }

  // Fires until the points line reads otherwise than `before`; the screen that shows
  // it, or an empty image after three shots that changed nothing. The next shot needs
  // the button seen released by a game frame: after letting go it waits a game second.
  Image shootUntilScored(const std::string& before) {
    for (int shot = 0; shot < 3; ++shot) {
      x->buttonDown(1);
      const Image scored =
          waitForScreen([&](const Image& image) { return pointsText(image) != before; }, Seconds(5));
      x->buttonUp(1);
      waitForAGameSecond();
      if (scored.width > 0) return scored;
    }
    return {};
  }
};

TEST_F(ReplayTest, ARecordedGamePlaysBackLineForLineAndAsATimedemo) {
  // Played with a wider view than the camera's own (shots go where the view's centre
  // points, whatever its width) and without the title sequence; replayed by a viewer
  // whose own settings turn faster, the other way up, wider still and with the title
  // sequence, which a replay does not play with.
  launchIntoGame({"--set", "field_of_view=75"});
  ASSERT_FALSE(HasFatalFailure());
  const tm_test::ScratchDir viewer("tm-replay-viewer");
  ASSERT_FALSE(viewer.path().empty());
  fs::create_directories(viewer.path() / "teblin-marquo");
  std::ofstream(viewer.path() / "teblin-marquo" / "settings.ini")
      << "mouse_sensitivity = 3\ninvert_y = 1\nfield_of_view = 100\nintro = 1\n";
  ASSERT_GT(settledView().width, 0) << "the player never came to rest";

  // Green, by the wheel in both directions: yellow, blue, brown, green.
  for (int step = 0; step < 3; ++step) {
    const std::string colour = screen.selectedColour(screenshot());
    if (step % 2)
      x->xdotool("click 5");
    else
      x->wheelUp();
    ASSERT_GT(waitForScreen([&](const Image& image) { return screen.selectedColour(image) != colour; }, Seconds(10))
                  .width,
              0)
        << "the wheel selected nothing after " << colour;
  }
  // The grass in front of the bush twelve units ahead, then the bush: two objects
  // painted. (The other way round, a shot that misses the bush would paint the grass.)
  x->moveBy(16, 52);
  const Image grass = shootUntilScored("Points: 0");
  ASSERT_GT(grass.width, 0) << "three shots at the grass scored nothing";
  x->moveBy(-1, -27);
  const Image bush = shootUntilScored(pointsText(grass));
  ASSERT_GT(bush.width, 0) << "three shots at the bush scored nothing after " << pointsText(grass);
  // A few steps forward, a jump, a function key.
  x->holdKey("w", Seconds(0.6));
  x->holdKey("space", Seconds(0.3));
  const size_t beforeKey = game->lines().size();
  x->keyTap("F4");
  ASSERT_GE(game->waitForExactLine("Bilinear Textures enabled!", Seconds(10), beforeKey), 0);
  const Image last = settledView();
  ASSERT_GT(last.width, 0) << "the player never came to rest";
  const std::string points = pointsText(last);
  saveScreenshot(last, "recorded-game");
  waitForAGameSecond();  // the replay shows this view for a while too
  ASSERT_EQ(tm_test::endWithEscape(*x, *game, window, Seconds(30)), 0);
  const std::vector<std::string> recorded = game->lines();
  ASSERT_FALSE(HasFailure());

  // At the recorded pace, in a window of the recorded size; what the viewer types is
  // not the game's. The viewer's settings from here on, and no --set of the fixture's.
  playerFolder = viewer.path().string();
  titleSequence = true;
  startGame({"--replay", recordingPath()});
  window = tm_test::awaitTitledWindow(*x, *game, Seconds(90));
  ASSERT_NE(window, 0u);
  int width = 0, height = 0;
  x->size(window, width, height);
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  x->pointAt(window, kWidth / 2, kHeight / 2);
  x->keyTap("F3");
  x->keyTap("F2");
  const Image replayed = waitForScreen(
      [&](const Image& image) {
        game->pump(Seconds(0.01));  // notices the end of the replay
        return autoplayer::ScreenReader::viewDifference(image, last) < 2.0 && pointsText(image) == points;
      },
      Seconds(180));
  EXPECT_GT(replayed.width, 0) << "the replay never showed the recorded game's last view with " << points;
  EXPECT_EQ(game->waitForExit(Seconds(180)), 0);
  EXPECT_EQ(game->lines(), recorded);

  // As fast as it goes: the same lines, then the timedemo's.
  startGame({"--timedemo", recordingPath()});
  ASSERT_EQ(game->waitForExit(Seconds(180)), 0) << game->transcript();
  std::vector<std::string> timed = game->lines();
  ASSERT_FALSE(timed.empty());
  EXPECT_EQ(timed.back().rfind("timedemo: ", 0), 0u) << timed.back();
  std::cout << timed.back() << ", recording " << fs::file_size(recordingPath()) << " bytes" << std::endl;
  timed.pop_back();
  EXPECT_EQ(timed, recorded);
}

// ---- damaged and foreign recordings ----------------------------------------------------

enum class Damage { Missing, Empty, TooBig, Foreign, CutInHeader, CutInFrames, RandomBytes, VersionTwo,
                    OtherLevel, OtherWorld };

struct FaultCase {
  const char* name;
  Damage damage;
  std::string line;  // the line the game writes, after "Cannot play the recording 'FILE': "
                     // unless it starts with "The recording ends"
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// A short recording of the real game and a scratch copy of the asset tree, for tests
// that play it back (or damage one or the other).
class RecordedTitleTest : public tm_test::E2eTest {
 protected:
  void SetUp() override {
    titleSequence = true;  // what the recording holds
    E2eTest::SetUp();
    ASSERT_FALSE(folder.path().empty());
    fs::copy(fs::path(TM_RUN_DIR) / vorn::facts::assetTree.directory,
             folder.path() / vorn::facts::assetTree.directory, fs::copy_options::recursive);
  }

  // Made once per test process and removed with it: the title sequence until the game
  // has written four blocks (four seconds), then the window closed.
  const std::string& sourceRecording() {
    static struct Source {
      ~Source() {
        if (!file.empty()) fs::remove(file, ignored);
      }
      std::string file, path;
      std::error_code ignored;
    } source;
    if (!source.path.empty() || !source.file.empty()) return source.path;
    source.file = fs::temp_directory_path() / ("tm-replay-source-" + std::to_string(getpid()) + ".tmr");
    tm_test::GameProcess& process = startGame({"--record", source.file});
    const Window window = tm_test::awaitTitledWindow(*x, process, Seconds(90));
    if (!window) return source.path;
    std::uintmax_t size = 0;
    for (int blocks = 0; blocks < 4 && process.running();) {
      process.pump(Seconds(0.2));
      std::error_code ignored;
      const std::uintmax_t now = fs::file_size(source.file, ignored);
      if (now > size && size > 0) ++blocks;
      size = std::max(size, now);
    }
    x->requestClose(window);
    if (process.waitForExit(Seconds(30)) == 0) source.path = source.file;
    return source.path;
  }

  // Plays `recording` with `option` from the scratch folder.
  void play(const std::string& option, const std::string& recording) {
    tm_test::GameProcess::Options options;
    options.display = display->name();
    options.workingDirectory = folder.path().string();
    options.arguments = {option, recording};
    game = std::make_unique<tm_test::GameProcess>(options);
  }

  const tm_test::ScratchDir folder{"tm-replay-faults"};
};

TEST_F(RecordedTitleTest, EscapeOrTheCloseControlEndsAReplayEarly) {
  const std::string& source = sourceRecording();
  ASSERT_FALSE(source.empty()) << "no recording: " << (game ? game->transcript() : "");
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "close control");
    play("--replay", source);
    const Window window = tm_test::awaitTitledWindow(*x, *game, Seconds(90));
    ASSERT_NE(window, 0u);
    if (escape) {
      x->pointAt(window, 10, 10);
      x->keyTap("Escape");
    } else {
      x->requestClose(window);
    }
    EXPECT_EQ(game->waitForExit(Seconds(60)), 0);
    EXPECT_GE(game->waitForLineStartingWith("Replay ended by the viewer at frame ", Seconds(0)), 0)
        << game->transcript();
  }
}

class ReplayFaultTest : public RecordedTitleTest, public ::testing::WithParamInterface<FaultCase> {};

void damage(const fs::path& file, const fs::path& tree, Damage how) {
  const auto size = fs::file_size(file);
  auto changeByteOf = [](const fs::path& path) {
    std::fstream stream(path, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekg(100);
    const int byte = stream.get();
    stream.seekp(100);
    stream.put(static_cast<char>(byte ^ 0x20));
  };
  switch (how) {
    case Damage::Missing: fs::remove(file); break;
    case Damage::Empty: fs::resize_file(file, 0); break;
    case Damage::TooBig: fs::resize_file(file, (64u << 20) + 1); break;  // sparse
    case Damage::Foreign:
      fs::copy_file(tree / vorn::facts::assetFiles.levelModel, file, fs::copy_options::overwrite_existing);
      break;
    case Damage::CutInHeader: fs::resize_file(file, 30); break;
    case Damage::CutInFrames: fs::resize_file(file, size - size / 3); break;
    case Damage::RandomBytes: {
      std::mt19937 random(20240611);  // the same bytes on every run
      std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
      for (int i = 0; i < 8; ++i) {
        stream.seekp(static_cast<std::streamoff>(size / 2 + random() % (size / 2)));
        stream.put(static_cast<char>(random()));
      }
      break;
    }
    case Damage::VersionTwo: {
      std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
      stream.seekp(8);
      stream.put(2);
      break;
    }
    case Damage::OtherLevel: changeByteOf(tree / vorn::facts::assetFiles.levelModel); break;
    case Damage::OtherWorld: changeByteOf(tree / vorn::facts::assetFiles.levelWorld); break;
  }
}

TEST_P(ReplayFaultTest, EndsWithItsReasonAndStatusOne) {
  const FaultCase& c = GetParam();
  const std::string& source = sourceRecording();
  ASSERT_FALSE(source.empty()) << "no recording to damage: " << (game ? game->transcript() : "");
  const fs::path file = folder.path() / "game.tmr";
  fs::copy_file(source, file);
  damage(file, folder.path() / vorn::facts::assetTree.directory, c.damage);

  play("--timedemo", file.string());
  EXPECT_EQ(game->waitForExit(Seconds(120)), 1) << "128 + n is signal n\n" << game->transcript();
  const bool playsFirst = c.line.rfind("The recording ends", 0) == 0;
  const std::string expected = playsFirst ? c.line : "Cannot play the recording '" + file.string() + "': " + c.line;
  EXPECT_GE(game->waitForLine([&](const std::string& line) { return line.rfind(expected, 0) == 0; }, Seconds(0)), 0)
      << game->transcript();
  if (!playsFirst) {
    EXPECT_EQ(game->lines().size(), 1u) << "refused before anything else: " << game->transcript();
  }
}

const FaultCase kFaults[] = {
    {"Missing", Damage::Missing, "No such file or directory"},
    {"Empty", Damage::Empty, "the file is empty"},
    {"TooBig", Damage::TooBig, "the file is 67108865 bytes, more than a recording may have"},
    {"Foreign", Damage::Foreign, "it is not a Teblin Marquo recording"},
    {"CutInHeader", Damage::CutInHeader, "it is cut short inside its header"},
    {"CutInFrames", Damage::CutInFrames, "The recording ends at frame "},
    {"RandomBytes", Damage::RandomBytes, "it is damaged: the block at byte "},
    {"VersionTwo", Damage::VersionTwo, "it is a recording of format version 2, this game plays version 1"},
    {"OtherLevel", Damage::OtherLevel,
     "it was recorded with another level: ./Quillmoor/Models/Level/Free Cartoon Land 2.obj is not the same"},
    {"OtherWorld", Damage::OtherWorld,
     "it was recorded with another physics world: ./Quillmoor/Models/Level/Free Cartoon Land 2.blend.bullet is not "
     "the same"},
};
INSTANTIATE_TEST_SUITE_P(DamagedAndForeign, ReplayFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
