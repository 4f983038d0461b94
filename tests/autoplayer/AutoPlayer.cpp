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
#include "net/Protocol.h"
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
// A game frame's line, once a second: the game runs (the title writes none).
constexpr const char* kGameLine = "Number of Culled Objects: ";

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
    // The title letters, or at once "Press Enter to continue!" when the game's settings
    // skip the title sequence.
    const auto showsTitle = [this](const Image& image) {
      return screen_.showsTitleLetters(image) || tm_test::showsPressEnter(image);
    };
    if (!waitFor(showsTitle, 60.0).width) {
      say("no title seen");
      return finish(result);
    }
    save(capture(), "title");
    if (shared()) {
      // The pointer goes into the window (the keys go where it is) while the cursor is
      // free: a shared game enters a running match by itself, and in a game the cursor
      // is held, where the game takes a jump of the pointer for a turn.
      int width = 0, height = 0;
      x_->size(window_, width, height);
      x_->pointAt(window_, width / 2, height / 2);
    }
    // A shared game goes from the title straight into a match that runs already: a
    // game line says so, maybe before a screenshot could catch "Press Enter".
    const auto pressEnterOrInGame = [this](const Image& image) {
      return tm_test::showsPressEnter(image) || game_->waitForLineStartingWith(kGameLine, Seconds(0)) >= 0;
    };
    if (!waitFor(pressEnterOrInGame, 60.0).width) {
      say("\"Press Enter to continue!\" never showed");
      return finish(result);
    }
    if (!enterGame()) return finish(result);
    const auto gameStart = Clock::now();
    // The sphere drops onto the ground and stops sliding meanwhile.
    const auto settled = gameStart + std::chrono::duration_cast<Clock::duration>(Seconds(2.0));
    if (shared()) {
      findPlace(settled);
    } else {
      std::this_thread::sleep_until(settled);
      eye_ = restingEye(level_, std::chrono::duration<float>(enterPressed_ - processStart_).count());
      skyline_ = std::make_unique<Skyline>(Skyline::seenFrom(level_, eye_));
    }
    playUntilDone(result);
    result.seconds = std::chrono::duration<double>(Clock::now() - gameStart).count();
    result.lostTurns = lostTurns_;
    if (result_) {
      result.won = result_->won;
      result.resultSummary = result_->summary;
      result.resultBest = result_->best;
    }
    result.finalTable = finalTable_;
    result.ownRow = ownRow_;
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
    game.playerFolder = options_.playerFolder;
    // The game's order: the settings, the recording, then the network, then the window.
    for (const std::string& setting : options_.gameSettings)
      game.arguments.insert(game.arguments.end(), {"--set", setting});
    if (!options_.recordFile.empty()) game.arguments.insert(game.arguments.end(), {"--record", options_.recordFile});
    if (!options_.name.empty()) game.arguments.insert(game.arguments.end(), {"--name", options_.name});
    if (shared()) game.arguments.insert(game.arguments.end(), {"--join", options_.join});
    game.arguments.insert(game.arguments.end(), {std::to_string(options_.width), std::to_string(options_.height)});
    processStart_ = Clock::now();
    game_ = std::make_unique<tm_test::GameProcess>(game);
    window_ = tm_test::awaitTitledWindow(*x_, *game_, Seconds(120));
    return window_ || say("the game opened no window");
  }

  bool enterGame() {
    const bool entered =
        shared() ? holdEnterUntilAMatchRuns() : tm_test::holdEnterIntoGame(*x_, *game_, window_, 5, &enterPressed_) >= 0;
    if (!entered) return say("holding Enter started no game");
    pump();
    inGame_ = true;
    x_->keyTap("F2");  // frame times on the console tell how long to hold buttons
    return true;
  }

  // In a shared match Enter asks the server to start a match (a hosting game's player
  // alone may), and the game enters once one runs, maybe before Enter went down: Enter
  // is held, 1.5 s at a time, until a game line comes, as long as a person would wait.
  // The pointer stays in the window's centre, where it went on the title.
  bool holdEnterUntilAMatchRuns() {
    for (int hold = 0; hold < 400 && game_->running(); ++hold) {
      x_->keyDown("Return");
      const int line = game_->waitForLineStartingWith(kGameLine, Seconds(1.5));
      x_->keyUp("Return");
      if (line >= 0) return true;
    }
    return false;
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
  // takes the game's screenshot when one is due. While a shot is watched, it looks at
  // the crosshair between short reads, so that a refused cue of a single frame is seen.
  void pump(double seconds = 0.0) {
    if (!watchingCue_) {
      game_->pump(Seconds(seconds));
    } else {
      const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
      do {
        game_->pump(Seconds(std::min(0.02, std::max(0.0, seconds))));
        const ScreenReader::Box cue = screen_.refusedCueBox();
        if (!refusedCueSeen_)
          refusedCueSeen_ = screen_.showsRefusedCue(
              x_->capture(window_, cue.x0, cue.y0, cue.x1 - cue.x0, cue.y1 - cue.y0), cue.x0, cue.y0);
      } while (Clock::now() < until);
    }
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

  // Whether the won or lost screen shows. The first time it does, says what it reads
  // (and a shared match's final table) and keeps its screenshot; it stays up until the
  // player leaves.
  bool resultShown() { return result_ || resultShownIn(capture()); }
  // The same, read from a screenshot already taken.
  bool resultShownIn(const Image& image) {
    if (result_) return true;
    result_ = screen_.readResult(image);
    if (!result_) return false;
    say("the result screen reads \"" + result_->text + "\", then \"" + result_->summary + "\"");
    if (shared()) readFinalTable(image);
    save(image, "result");
    return true;
  }

  void readFinalTable(const Image& image) {
    for (const ScreenReader::TableRow& row : screen_.readFinalTable(image)) {
      if (!finalTable_.empty()) finalTable_ += ", ";
      finalTable_ += row.name + " " + (row.points < 0 ? std::string("?") : std::to_string(row.points));
      if (row.own) ownRow_ = row.name;
    }
    say("the final table reads \"" + finalTable_ + "\"; its own row is " +
        (ownRow_.empty() ? std::string("none") : "\"" + ownRow_ + "\""));
  }

  bool shared() const { return !options_.join.empty(); }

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
        if (resultShown()) return;  // the match ended: nothing turns any more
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
      // A result screen first: in a large window its yellow lines reach where the paint
      // line is read, and would read as a colour.
      const Image image = capture();
      if (resultShownIn(image)) return false;
      const std::string shown = screen_.selectedColour(image);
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
      if (resultShownIn(before)) return false;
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
  // fire, and watch the points line and the crosshair until the ball has surely
  // landed. The target took the paint when the points line changed (reading the number
  // would cost a second of text recognition per hit and can mistake one digit for
  // another; the game itself tells the win). The ball landed on something that refused
  // it when the crosshair's grey frame showed: the target itself, if another player
  // painted it first, or whatever a miss met (the ground takes green only).
  enum class Shot { Scored, Refused, Missed, NotFired };
  Shot shootAt(const LevelObject& object, const glm::vec3& point, Result& result) {
    const std::string colour = paintFor(object);
    if (colour.empty() || !select(colour)) return Shot::NotFired;
    const float distance = glm::length(point - eye_);
    lookAt(bearingTowards(eye_, aimAbove(eye_, point)));
    if (result_) return Shot::NotFired;
    // The points line is watched in its own small part of the window, the refused cue
    // all the while from the press on (pump): a near target's ball lands at once.
    const ScreenReader::Box points = screen_.pointsLineBox();
    const auto pointsLine = [&] { return x_->capture(window_, 0, 0, points.x1, points.y1); };
    const Image before = pointsLine();
    refusedCueSeen_ = false;
    watchingCue_ = true;
    const bool fired = fire(colour);
    const Shot shot = fired ? watchShot(before, pointsLine, distance / shots.speed) : Shot::NotFired;
    watchingCue_ = false;
    if (!fired) return Shot::NotFired;
    ++result.shots;
    paint_[colour] -= 1;
    return shot;
  }

  // Until the ball has surely landed: the server's word comes a frame after it landed,
  // and shows the frame after that.
  template <class Capture>
  Shot watchShot(const Image& before, Capture pointsLine, double flight) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(flight + 6 * frame() + 0.5));
    while (game_->running()) {
      // The points line also goes when the match ends: then the result screen tells.
      // Points show a frame before the cue: a hit that scored is never taken for a
      // refusal.
      if (screen_.pointsLineChanged(before, pointsLine())) {
        if (!screen_.selectedColour(capture()).empty()) return Shot::Scored;
        if (resultShown()) return result_->won ? Shot::Scored : Shot::NotFired;
      }
      if (refusedCueSeen_) return Shot::Refused;
      if (Clock::now() >= deadline) break;
      pump(0.05);
    }
    if (resultShown() && result_->won) return Shot::Scored;
    return Shot::Missed;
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

  // ---- a shared match's place ---------------------------------------------------------
  // The game does not say which player's place it starts at: the skyline in view, as the
  // game starts (looking along the start's view), tells the places apart. Every other
  // place may hold another player, whom no line of fire may cross. The skylines are
  // worked out while the sphere drops, until `settled`.
  void findPlace(Clock::time_point settled) {
    std::vector<glm::vec3> places;
    std::vector<Skyline> skylines;
    for (int slot = 0; slot < static_cast<int>(vorn::net::kMaxPlayers); ++slot) {
      places.push_back(restingEyeAt(level_, sharedStart(slot)));
      skylines.push_back(Skyline::seenFrom(level_, places.back()));
    }
    std::this_thread::sleep_until(settled);
    pump(3 * frame());
    const std::vector<std::pair<float, float>> seen = screen_.skylineSeen(capture(), view_);
    int slot = bestFittingSkyline(skylines, seen, 0.02f);
    if (slot < 0) {
      say("no skyline to find its place by: it takes the first player's");
      slot = 0;
    }
    char line[96];
    std::snprintf(line, sizeof line, "the skyline puts it at player %d's place (%.1f, %.1f)", slot + 1, places[slot].x,
                  places[slot].z);
    say(line);
    eye_ = places[slot];
    skyline_ = std::make_unique<Skyline>(skylines[slot]);
    for (int other = 0; other < static_cast<int>(places.size()); ++other)
      if (other != slot) others_.push_back(places[other]);
  }

  // ---- playing -----------------------------------------------------------------------
  // Rounds over the targets not painted yet, best first, until the result screen
  // shows or every target has been missed too often; then waits for the result. In a
  // shared match a target that refused the paint twice is left alone: another player
  // painted it.
  void playUntilDone(Result& result) {
    bool shotThisRound = true;
    while (shotThisRound && game_->running()) {
      shotThisRound = false;
      for (const Plan& plan : rankTargets(level_, eye_, done_, others_)) {
        if (resultShown()) return;
        if (misses_[plan.index] >= kMissesPerTarget) continue;
        shotThisRound = true;
        const LevelObject& object = level_.objects[plan.index];
        const Shot shot = shootAt(object, plan.point, result);
        if (shot == Shot::Scored) {
          done_[plan.index] = true;
          result.points += object.points;
          missesInARow_ = 0;
          say("painted " + object.name + ", points " + std::to_string(result.points));
          continue;
        }
        if (resultShown()) return;
        ++misses_[plan.index];
        const std::string at = " at " + std::to_string(static_cast<int>(glm::length(plan.point - eye_))) + " units";
        if (shot != Shot::NotFired) ++result.missed;
        if (shot == Shot::Refused && shared()) {
          // Refused twice where it aimed: another player's. A refusal shows the ball met
          // a target, likely the one aimed at: no reason to doubt the bearings.
          ++result.refused;
          if (++refusals_[plan.index] >= 2) done_[plan.index] = true;
          say(object.name + " refused the paint" + at +
              (done_[plan.index] ? ": another player painted it first" : ""));
          continue;
        }
        if (shot != Shot::NotFired)
          say("missed " + object.name + at + (shot == Shot::Refused ? ": something refused the paint" : ""));
        if (++missesInARow_ >= kMissesBeforeRebearing) {
          findBearings();
          missesInARow_ = 0;
        }
      }
    }
    for (int i = 0; i < 1300 && game_->running(); ++i) {
      if (resultShown()) return;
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
  std::map<int, bool> done_;  // painted, or in a shared match painted by another player
  std::vector<glm::vec3> others_;  // where other players may stand: their eyes
  std::map<int, int> misses_;
  std::map<int, int> refusals_;
  int missesInARow_ = 0;
  int lostTurns_ = 0;
  std::optional<ScreenReader::Result> result_;  // the result screen as read, once it showed
  std::string finalTable_;
  std::string ownRow_;
  bool watchingCue_ = false;    // a shot is in flight: pump() looks for the refused cue
  bool refusedCueSeen_ = false;
};

}  // namespace

Result play(const Options& options) { return Player(options).run(); }

}  // namespace autoplayer
