// The automated player's strategy and its hands: it starts the game, watches the
// screen (ScreenReader), aims from what it knows of the level (Aim, LevelMap), and
// acts through the X server's test extension (XSession).
//
// Sections: session · seeing and waiting · turning · paint and shots · bearings ·
// playing.
#include "tests/autoplayer/AutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "base/Facts.h"
#include "support/GameProcess.h"
#include "support/GameSteps.h"
#include "support/XSession.h"
#include "support/XvfbDisplay.h"
#include "tests/autoplayer/Aim.h"
#include "tests/autoplayer/LevelMap.h"
#include "tests/autoplayer/ScreenReader.h"
#include "view/Camera.h"

namespace autoplayer {

namespace {

using tm_test::Image;
using tm_test::Seconds;
using Clock = std::chrono::steady_clock;

constexpr float kRadiansPerPixel = vorn::cameraTuning.mouseSpeed;  // mouse look
constexpr float kPitchLimit = vorn::cameraTuning.maxVerticalAngle;  // where the game stops the view
constexpr float kMaxPitch = 1.5f;          // the steepest it aims, up or down
constexpr int kMissesBeforeRebearing = 3;  // misses in a row that make it doubt its bearings
constexpr int kMissesPerTarget = 3;        // then the target is left alone
constexpr unsigned int kFireButton = 1;

void sleepFor(double seconds) { std::this_thread::sleep_for(Seconds(seconds)); }

std::map<std::string, int> startingPaint() {
  std::map<std::string, int> stock;
  for (const vorn::facts::NamedPaint& paint : vorn::facts::namedPaints)
    stock[paint.name] = static_cast<int>(vorn::facts::paintStock.startingAmount);
  return stock;
}

class Player {
 public:
  explicit Player(const Options& options) : options_(options), screen_(options.width, options.height) {}

  Result run() {
    Result result;
    if (!start()) return finish(result);
    level_ = LevelMap::load(options_.gameDirectory + "/" + vorn::facts::treePath(vorn::facts::assetFiles.levelModel));
    if (!waitFor([this](const Image& image) { return screen_.showsTitleLetters(image); }, 60.0).width) {
      say("no title letters seen");
      return finish(result);
    }
    save(capture(), "title");
    if (!waitFor(tm_test::showsPressEnter, 60.0).width) {
      say("\"Press Enter to continue!\" never showed");
      return finish(result);
    }
    if (!enterGame()) return finish(result);
    const auto gameStart = Clock::now();
    sleepFor(2.0);  // the sphere drops onto the ground and stops sliding
    eye_ = restingEye(level_, std::chrono::duration<float>(enterPressed_ - processStart_).count());
    skyline_ = std::make_unique<Skyline>(Skyline::seenFrom(level_, eye_));
    playUntilDone(result);
    result.seconds = std::chrono::duration<double>(Clock::now() - gameStart).count();
    result.lostTurns = lostTurns_;
    result.resultSummary = resultSummary_;
    return finish(result);
  }

 private:
  // ---- session ---------------------------------------------------------------------
  bool start() {
    std::string display = options_.display;
    if (display.empty()) {
      xvfb_ = std::make_unique<tm_test::XvfbDisplay>();
      display = xvfb_->name();
      if (display.empty()) return say("could not start a virtual display (Xvfb)");
    }
    x_ = std::make_unique<tm_test::XSession>(display);
    if (!x_->connected()) return say("cannot open display " + display);
    tm_test::GameProcess::Options game;
    game.program = options_.gameBinary;
    game.workingDirectory = options_.gameDirectory;
    game.display = display;
    game.arguments = {std::to_string(options_.width), std::to_string(options_.height)};
    if (!options_.recordFile.empty()) game.arguments.insert(game.arguments.begin(), {"--record", options_.recordFile});
    processStart_ = Clock::now();
    game_ = std::make_unique<tm_test::GameProcess>(game);
    window_ = tm_test::awaitTitledWindow(*x_, *game_, Seconds(120));
    return window_ || say("the game opened no window");
  }

  bool enterGame() {
    if (tm_test::holdEnterIntoGame(*x_, *game_, window_, 5, &enterPressed_) < 0)
      return say("holding Enter started no game");
    pump();
    inGame_ = true;
    x_->keyTap("F2");  // frame times on the console tell how long to hold buttons
    return true;
  }

  Result& finish(Result& result) {
    if (game_) {
      result.exitStatus = tm_test::endWithEscape(*x_, *game_, window_, Seconds(30));
      pump();
    }
    if (!options_.screenshotDir.empty()) say("screenshots are in " + options_.screenshotDir);
    return result;
  }

  bool say(const std::string& text) {
    std::cout << "[autoplayer] " << text << std::endl;
    return false;
  }

  // ---- seeing and waiting ----------------------------------------------------------
  // Reads the game's output for a moment, echoing new lines and noting frame times;
  // takes the game's screenshot when one is due.
  void pump(double seconds = 0.0) {
    game_->pump(Seconds(seconds));
    const auto& lines = game_->lines();
    for (; echoed_ < lines.size(); ++echoed_) {
      const std::string& line = lines[echoed_];
      if (options_.echo) std::cout << line << std::endl;
      float ms = 0.0f;
      if (std::sscanf(line.c_str(), "frametime:%fms", &ms) == 1 && ms > 0.0f) frameSeconds_ = ms / 1000.0f;
    }
    if (options_.screenshotDir.empty() || !inGame_) return;
    if (std::chrono::duration<double>(Clock::now() - lastScreenshot_).count() >= options_.screenshotInterval) {
      lastScreenshot_ = Clock::now();
      char name[32];
      std::snprintf(name, sizeof name, "game-%03d", screenshotCount_++);
      save(capture(), name);
    }
  }

  Image capture() { return x_->capture(window_); }

  void save(const Image& image, const std::string& name) {
    if (options_.screenshotDir.empty() || image.width == 0) return;
    std::error_code ignored;
    std::filesystem::create_directories(options_.screenshotDir, ignored);
    image.savePng(options_.screenshotDir + "/" + name + ".png");
  }

  // Waits until the screen shows what `shows` looks for; an empty image on time-out.
  template <class Predicate>
  Image waitFor(Predicate shows, double timeout) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(timeout));
    while (Clock::now() < deadline && game_->running()) {
      Image image = capture();
      if (shows(image)) return image;
      pump(0.2);
    }
    return {};
  }

  // The won or lost screen, if it shows: says what it read and keeps its screenshot.
  bool resultShown(bool& won) {
    const Image image = capture();
    const std::optional<ScreenReader::Result> result = screen_.readResult(image);
    if (!result) return false;
    won = result->won;
    resultSummary_ = result->summary;
    say("the result screen reads \"" + result->text + "\", then \"" + result->summary + "\"");
    save(image, "result");
    return true;
  }

  // The game's frame time from its F2 lines, within bounds: on a result screen the line
  // reports the time since the last game frame, which grows without end.
  double frame() const { return std::clamp(static_cast<double>(frameSeconds_), 0.02, 0.5); }

  // ---- turning -----------------------------------------------------------------------
  // Turns the view by whole pixels of mouse motion, as a hand moves a mouse: the game
  // turns by every bit of motion it is sent, so the player's idea of where it looks
  // follows the moves it makes. A visible move after which the view never changed is
  // counted as a lost turn (the game should lose none).
  void turnBy(int dxPixels, int dyPixels) {
    while (dxPixels != 0 || dyPixels != 0) {
      const int stepX = std::clamp(dxPixels, -350, 350), stepY = std::clamp(dyPixels, -250, 250);
      const bool visible = std::abs(stepX) + std::abs(stepY) >= 4;
      const Image before = visible ? capture() : Image();
      nudge(stepX, stepY);
      if (visible && !viewMoved(before)) {
        ++lostTurns_;
        say("a turn was lost");
      }
      // The game turns left for motion to the left: yaw += speed * -dx.
      view_.yaw += kRadiansPerPixel * static_cast<float>(-stepX);
      view_.pitch =
          std::clamp(view_.pitch + kRadiansPerPixel * static_cast<float>(-stepY), -kPitchLimit, kPitchLimit);
      dxPixels -= stepX;
      dyPixels -= stepY;
    }
  }

  // One move of the mouse by (dx, dy) pixels.
  void nudge(int dx, int dy) { x_->moveBy(dx, dy); }

  // Waits for the view to change from `before`: a turn shows in the frame after the one
  // that took it. Animated cubes and the overlay lines change far less.
  bool viewMoved(const Image& before) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(std::max(1.0, 12 * frame())));
    while (Clock::now() < deadline && game_->running()) {
      pump(0.5 * frame());
      if (ScreenReader::viewDifference(before, capture()) > 0.5) return true;
    }
    return false;
  }

  void lookAt(Bearing target) {
    const int dx = static_cast<int>(std::lround(-wrapAngle(target.yaw - view_.yaw) / kRadiansPerPixel));
    const int dy = static_cast<int>(
        std::lround(-(std::clamp(target.pitch, -kMaxPitch, kMaxPitch) - view_.pitch) / kRadiansPerPixel));
    turnBy(dx, dy);
  }

  // ---- paint and shots -------------------------------------------------------------
  // Each wheel step selects the next colour. The screen can show a frame from before
  // the step for a while, so the next step waits until the paint line's colour has
  // changed (or a second has passed): stepping on a stale screen overshoots.
  bool select(const std::string& colour) {
    for (int click = 0; click < 6; ++click) {
      pump(2 * frame());
      const std::string shown = screen_.selectedColour(capture());
      if (shown == colour) return true;
      x_->wheelUp();
      for (int wait = 0; wait < 10 && screen_.selectedColour(capture()) == shown; ++wait) pump(0.1);
    }
    return say("could not select " + colour);
  }

  // The game fires once per press, on a button it has seen released in an earlier
  // frame. A press and release that fall between two frames fire nothing; the paint
  // line tells, and the press is made again.
  bool fire(const std::string& colour) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Image before = capture();
      x_->buttonDown(kFireButton);
      pump(2 * frame());
      x_->buttonUp(kFireButton);
      for (int wait = 0; wait < 6; ++wait) {
        if (screen_.paintLineChanged(before, capture(), colour)) return true;
        pump(frame());
      }
    }
    return say("the game took no shot");
  }

  std::string paintFor(const LevelObject& object) {
    if (!object.colourName.empty()) return paint_[object.colourName] > 0 ? object.colourName : std::string();
    // Any colour serves a plain target: spend the colours no target asks for first.
    for (const char* colour : {"red", "yellow", "green", "brown", "blue"})
      if (paint_[colour] > 0) return colour;
    return {};
  }

  // One attempt at a target: select its paint, aim (shots fall a little on the way),
  // fire, and watch the points line. Returns whether the line changed: the target
  // took the paint. (Reading the number would cost a second of text recognition per
  // hit and can mistake one digit for another; the game itself tells the win.)
  bool shootAt(const LevelObject& object, const glm::vec3& point, Result& result) {
    const std::string colour = paintFor(object);
    if (colour.empty() || !select(colour)) return false;
    const float distance = glm::length(point - eye_);
    lookAt(bearingTowards(eye_, aimAbove(eye_, point)));
    const Image before = capture();
    if (!fire(colour)) return false;
    ++result.shots;
    paint_[colour] -= 1;
    pump(distance / shots.speed + 3 * frame() + 0.1);
    bool won = false;
    if ((resultShown(won) && won) || screen_.pointsLineChanged(before, capture())) return true;
    ++result.missed;
    say("missed " + object.name + " at " + std::to_string(static_cast<int>(distance)) + " units");
    return false;
  }

  // ---- bearings ----------------------------------------------------------------------
  // The player's idea of where it looks can go wrong unseen (a turn taken twice, a
  // shove from a ball). Its pitch comes back by looking down as far as the game lets
  // it; its yaw by matching the skyline, the hills, trees and roofs against the black
  // night sky, with the skyline that the level shows from the eye.
  void findBearings() {
    // Pitch: all the way down (the game stops it at the limit), then up to level. The
    // moves are not checked on the screen: looking down at the grass, a turn changes
    // too little of it to tell.
    // The game stops the pitch once a frame, so each push must be a frame of its own.
    const auto push = [this](int dy) {
      nudge(0, dy);
      pump(4 * frame());
    };
    for (int down = 0; down < 3; ++down) push(250);
    const int toLevel = static_cast<int>(std::lround(kPitchLimit / kRadiansPerPixel));
    push(-250);
    push(250 - toLevel);
    view_.pitch = -kPitchLimit + kRadiansPerPixel * static_cast<float>(toLevel);
    pump(3 * frame());
    const std::vector<std::pair<float, float>> seen = screen_.skylineSeen(capture(), view_);
    if (seen.size() < 20) {
      say("no skyline to find its bearings by");
      return;
    }
    const float shift = skyline_->bestShift(seen);
    view_.yaw += shift;
    char line[96];
    std::snprintf(line, sizeof line, "found its bearings by the skyline: the view was %.1f degrees off",
                  glm::degrees(shift));
    say(line);
  }

  // ---- playing -----------------------------------------------------------------------
  // Rounds over the targets not painted yet, best first, until the result screen
  // shows or every target has been missed too often; then waits for the result.
  void playUntilDone(Result& result) {
    bool won = false;
    bool shotThisRound = true;
    while (shotThisRound && game_->running()) {
      shotThisRound = false;
      for (const Plan& plan : rankTargets(level_, eye_, painted_)) {
        if (resultShown(won)) {
          result.won = won;
          return;
        }
        if (misses_[plan.index] >= kMissesPerTarget) continue;
        shotThisRound = true;
        const LevelObject& object = level_.objects[plan.index];
        if (shootAt(object, plan.point, result)) {
          painted_[plan.index] = true;
          result.points += object.points;
          missesInARow_ = 0;
          say("painted " + object.name + ", points " + std::to_string(result.points));
        } else {
          ++misses_[plan.index];
          if (++missesInARow_ >= kMissesBeforeRebearing) {
            findBearings();
            missesInARow_ = 0;
          }
        }
      }
    }
    for (int i = 0; i < 1300 && game_->running(); ++i) {
      if (resultShown(won)) {
        result.won = won;
        return;
      }
      pump(0.2);
    }
  }

  const Options& options_;
  ScreenReader screen_;
  std::unique_ptr<tm_test::XvfbDisplay> xvfb_;
  std::unique_ptr<tm_test::XSession> x_;
  std::unique_ptr<tm_test::GameProcess> game_;
  Window window_ = 0;
  LevelMap level_;
  std::unique_ptr<Skyline> skyline_;
  size_t echoed_ = 0;
  float frameSeconds_ = 0.05f;
  bool inGame_ = false;
  Clock::time_point lastScreenshot_ = Clock::now();
  Clock::time_point processStart_;
  Clock::time_point enterPressed_;
  int screenshotCount_ = 0;
  glm::vec3 eye_ = vorn::facts::startPose.playerBody;
  Bearing view_{glm::radians(vorn::facts::startPose.yawDegrees), 0.0f};  // where it believes it looks
  std::map<std::string, int> paint_ = startingPaint();
  std::map<int, bool> painted_;
  std::map<int, int> misses_;
  int missesInARow_ = 0;
  int lostTurns_ = 0;
  std::string resultSummary_;
};

}  // namespace

Result play(const Options& options) { return Player(options).run(); }

}  // namespace autoplayer
