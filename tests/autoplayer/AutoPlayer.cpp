#include "tests/autoplayer/AutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "app/OverlayLayout.h"
#include "base/Facts.h"
#include "support/GameProcess.h"
#include "support/XSession.h"
#include "support/XvfbDisplay.h"
#include "tests/autoplayer/LevelMap.h"
#include "view/Camera.h"

namespace autoplayer {

namespace {

using tm_test::Image;
using tm_test::Seconds;
using Clock = std::chrono::steady_clock;

// What the player knows of the game: its facts and camera, and rules as a player reads
// them in the README.
using vorn::facts::startPose;
constexpr float kRadiansPerPixel = vorn::cameraTuning.mouseSpeed;  // mouse look
constexpr float kPitchLimit = vorn::cameraTuning.maxVerticalAngle;  // where the game stops the view
constexpr float kVerticalFieldOfView = vorn::cameraTuning.verticalFieldOfView;
constexpr float kMaxPitch = 1.5f;               // the steepest it aims, up or down
constexpr int kMissesBeforeRebearing = 3;       // misses in a row that make it doubt its bearings
constexpr float kShotSpeed = 100.0f;            // units per second along the view
constexpr float kGravity = 9.81f;
constexpr float kReach = 62.0f;                 // farthest target worth a shot
constexpr float kNearest = 8.0f;                // nearer points need steep shots
constexpr float kSteepestDown = -0.2f;          // sine of the lowest aim
constexpr float kSureAngle = 0.08f;             // radians a target must fill to be hit every time
constexpr int kMissesPerTarget = 3;             // then the target is left alone
// Before the first game the eye waits at (0, 4, 0); the first game frame pulls the
// sphere towards it with a force that falls with that frame's length (the whole time
// since the program started), so the sphere slides a little towards the origin before
// it rests. Measured: about 0.255 / t of the way, t in seconds.
constexpr float kFirstFramePull = 0.255f;

// The paints as the screen shows them: 8-bit channels, rounded.
std::map<std::string, Image::Rgb> paintPixels() {
  std::map<std::string, Image::Rgb> pixels;
  auto channel = [](float value) { return static_cast<int>(std::lround(value * 255.0f)); };
  for (const vorn::facts::NamedPaint& paint : vorn::facts::namedPaints)
    pixels[paint.name] = {channel(paint.colour.r), channel(paint.colour.g), channel(paint.colour.b)};
  return pixels;
}
const std::map<std::string, Image::Rgb> kColourPixels = paintPixels();

// Pixel rows of the overlay lines, counted from the top: a line's glyphs reach this
// far above and below its baseline at the game's text scale.
constexpr int kLineAscent = 25;
constexpr int kLineDescent = 12;
// The points line is read up to this many pixels before the countdown line starts.
constexpr int kPointsLineGap = 4;

void sleepFor(double seconds) { std::this_thread::sleep_for(Seconds(seconds)); }

// Yaw and pitch of the game's camera that look from `eye` at `point`.
void anglesTowards(const glm::vec3& eye, const glm::vec3& point, float& yaw, float& pitch) {
  const glm::vec3 d = point - eye;
  yaw = std::atan2(d.x, d.z);
  pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
}

std::map<std::string, int> startingPaint() {
  std::map<std::string, int> stock;
  for (const vorn::facts::NamedPaint& paint : vorn::facts::namedPaints)
    stock[paint.name] = static_cast<int>(vorn::facts::paintStock.startingAmount);
  return stock;
}

float wrapAngle(float a) {
  while (a > static_cast<float>(M_PI)) a -= 2.0f * static_cast<float>(M_PI);
  while (a < -static_cast<float>(M_PI)) a += 2.0f * static_cast<float>(M_PI);
  return a;
}

class Player {
 public:
  explicit Player(const Options& options) : options_(options) {}

  Result run() {
    Result result;
    if (!start()) return finish(result);
    level_ = LevelMap::load(options_.gameDirectory + "/" + vorn::facts::treePath(vorn::facts::assetFiles.levelModel));
    if (!waitForTitleLetters()) return finish(result);
    save(capture(), "title");
    if (!waitForPressEnter() || !enterGame()) return finish(result);
    const auto gameStart = Clock::now();
    sleepFor(2.0);  // the sphere drops onto the ground and stops sliding
    settleEye(std::chrono::duration<float>(enterPressed_ - processStart_).count());
    buildSkyline();
    playUntilDone(result);
    result.seconds = std::chrono::duration<double>(Clock::now() - gameStart).count();
    return finish(result);
  }

 private:
  // ---- process, window, output -------------------------------------------------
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
    processStart_ = Clock::now();
    game_ = std::make_unique<tm_test::GameProcess>(game);
    window_ = x_->waitForWindow(game_->pid(), Seconds(120));
    if (!window_) return say("the game opened no window");
    x_->waitForTitle(window_, vorn::facts::names.windowTitle, Seconds(120));
    return true;
  }

  bool say(const std::string& text) {
    std::cout << "[autoplayer] " << text << std::endl;
    return false;
  }

  // Reads the game's output for a moment, echoing new lines and noting frame times.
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
    std::system(("mkdir -p '" + options_.screenshotDir + "'").c_str());
    image.savePng(options_.screenshotDir + "/" + name + ".png");
  }

  // Waits until the screen shows what `shows` looks for; an empty image on time-out.
  template <class Predicate>
  Image waitForScreen(Predicate shows, double timeout) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(timeout));
    while (Clock::now() < deadline && game_->running()) {
      Image image = capture();
      if (shows(image)) return image;
      pump(0.2);
    }
    return {};
  }

  Result& finish(Result& result) {
    if (game_ && game_->running()) {
      x_->pointAt(window_, options_.width / 2, options_.height / 2);
      result.exitStatus = x_->holdKeyUntilExit("Escape", *game_, Seconds(30));
      pump();
    } else if (game_) {
      result.exitStatus = game_->waitForExit(Seconds(30));
      pump();
    }
    if (!options_.screenshotDir.empty()) say("screenshots are in " + options_.screenshotDir);
    return result;
  }

  // ---- title ---------------------------------------------------------------------
  bool waitForTitleLetters() {
    const int w = options_.width, h = options_.height;
    const Image title = waitForScreen(
        [w, h](const Image& image) {
          return image.countNear(w / 5, h / 2 - h / 12, w / 5 + w / 16, h / 2 + 2, {255, 255, 0}, 40) > 20;
        },
        60.0);
    return title.width > 0 || say("no title letters seen");
  }

  bool waitForPressEnter() {
    const int w = options_.width, h = options_.height;
    const Image image = waitForScreen(
        [w, h](const Image& image) {
          return image.countNear(w / 2, h / 2 - h / 10, w, h / 2 + 4, {255, 255, 0}, 60) > 200;
        },
        60.0);
    return image.width > 0 || say("\"Press Enter to continue!\" never showed");
  }

  bool enterGame() {
    x_->pointAt(window_, options_.width / 2, options_.height / 2);
    for (int attempt = 0; attempt < 5; ++attempt) {
      const size_t from = game_->lines().size();
      enterPressed_ = Clock::now();
      x_->keyDown("Return");
      const int line = game_->waitForLineStartingWith("Number of Culled Objects: ", Seconds(1.5), from);
      x_->keyUp("Return");
      pump();
      if (line >= 0) {
        inGame_ = true;
        x_->keyTap("F2");  // frame times on the console tell how long to hold buttons
        return true;
      }
    }
    return say("holding Enter started no game");
  }

  // ---- seeing ---------------------------------------------------------------------
  // Whether any pixel of a text line near `colour` came or went between two screens.
  static bool lineChanged(const Image& before, const Image& after, int x0, int y0, int x1, int y1,
                          Image::Rgb colour) {
    for (int y = std::max(0, y0); y < y1; ++y)
      for (int x = std::max(0, x0); x < x1; ++x) {
        const bool was = before.countNear(x, y, x + 1, y + 1, colour, 40) > 0;
        const bool is = after.countNear(x, y, x + 1, y + 1, colour, 40) > 0;
        if (was != is) return true;
      }
    return false;
  }

  bool pointsLineChanged(const Image& before, const Image& after) const {
    const int w = options_.width, h = options_.height;
    const int baseline = h - vorn::pointsLine(0, w, h).y;
    const int right = vorn::countdownLine(0, w, h).x - kPointsLineGap;
    return lineChanged(before, after, 0, baseline - 26, right, baseline + 8, {255, 255, 255});
  }

  // The paint line's rows, from the top: where the selected colour is read.
  int paintLineTop() const { return options_.height - vorn::facts::overlayPlaces.paintLineY - kLineAscent; }
  int paintLineBottom() const { return options_.height - vorn::facts::overlayPlaces.paintLineY + kLineDescent; }

  // The paint line counts down by one for every shot the game fired.
  bool paintLineChanged(const Image& before, const Image& after, const std::string& colour) const {
    return lineChanged(before, after, 0, paintLineTop(), options_.width / 3, paintLineBottom(),
                       kColourPixels.at(colour));
  }

  // How much the view between the overlay lines differs: mean absolute difference per
  // channel over every other pixel.
  static double viewDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.width == 0) return 0.0;
    long sum = 0, count = 0;
    for (int y = 60; y < a.height - 60; y += 2)
      for (int x = 0; x < a.width; x += 2) {
        const Image::Rgb p = a.pixel(x, y), q = b.pixel(x, y);
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        count += 3;
      }
    return static_cast<double>(sum) / static_cast<double>(count);
  }

  // The colour of the paint line (bottom left), drawn in the selected colour.
  std::string selectedColour(const Image& image) {
    const int h = options_.height;
    std::string best;
    int bestCount = 0;
    for (const auto& [name, rgb] : kColourPixels) {
      const int count = image.countNear(0, paintLineTop(), options_.width / 3, paintLineBottom(), rgb, 12);
      if (count > bestCount) {
        best = name;
        bestCount = count;
      }
    }
    return bestCount > 15 ? best : std::string();
  }

  // The won or lost screen: two yellow lines (the first at half height, from a tenth of
  // the width), told apart by reading the first. Yellow paint in the view can light
  // up the same places, hence the reading.
  bool resultShown(bool& won) {
    const Image image = capture();
    const int w = options_.width, h = options_.height;
    const int yellowTop = image.countNear(w / 10, h / 2 - h / 10, w, h / 2 + 4, {255, 255, 0}, 50);
    const int yellowBottom = image.countNear(w / 10, h * 3 / 4 - h / 10, w, h * 3 / 4 + 4, {255, 255, 0}, 50);
    if (yellowTop < 200 || yellowBottom < 150) return false;
    const std::string text = image.readText(w / 10 - 10, h / 2 - h / 10, w, h / 2 + 8, {255, 255, 0}, 40);
    if (text.find("Congratulations") != std::string::npos) {
      won = true;
    } else if (text.find("lost") != std::string::npos) {
      won = false;
    } else {
      return false;
    }
    say("the result screen reads \"" + text + "\"");
    save(image, "result");
    return true;
  }

  // ---- acting ---------------------------------------------------------------------
  // The game's frame time from its F2 lines, within bounds: on a result screen the line
  // reports the time since the last game frame, which grows without end.
  double frame() const { return std::clamp(static_cast<double>(frameSeconds_), 0.02, 0.5); }

  // Turns the view by whole pixels of cursor offset. The game turns by the cursor's
  // offset from the window centre once a frame and puts the cursor back, so each move
  // must land (the pointer leaves the centre) and be taken (it is back) before the
  // next: a second move that lands first would replace the first one unseen. A move
  // that lands between the game's reading of the cursor and its putting it back is
  // lost without a trace but for the view, which then does not change: such a move
  // is made again, so that the player's idea of where it looks stays true.
  void turnBy(int dxPixels, int dyPixels) {
    while (dxPixels != 0 || dyPixels != 0) {
      const int stepX = std::clamp(dxPixels, -350, 350), stepY = std::clamp(dyPixels, -250, 250);
      const bool visible = std::abs(stepX) + std::abs(stepY) >= 4;
      for (int attempt = 0; attempt < 4; ++attempt) {
        const Image before = visible ? capture() : Image();
        nudge(stepX, stepY);
        if (!visible || viewMoved(before)) break;
        say("a turn was lost; turning again");
      }
      // The game turns left for a cursor left of the centre: yaw += speed * (cx - x).
      yaw_ += kRadiansPerPixel * static_cast<float>(-stepX);
      pitch_ = std::clamp(pitch_ + kRadiansPerPixel * static_cast<float>(-stepY), -kPitchLimit, kPitchLimit);
      dxPixels -= stepX;
      dyPixels -= stepY;
    }
  }

  // One cursor move away from the centre, waited for until it has landed and the game
  // has put the cursor back.
  void nudge(int dx, int dy) {
    const int cx = options_.width / 2, cy = options_.height / 2;
    auto pointerAtCentre = [&] {
      int px = 0, py = 0;
      x_->pointer(window_, px, py);
      return px == cx && py == cy;
    };
    x_->pointAt(window_, cx + dx, cy + dy);
    const auto landed = Clock::now() + std::chrono::milliseconds(300);
    while (pointerAtCentre() && Clock::now() < landed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto taken = Clock::now() + std::chrono::seconds(5);
    while (!pointerAtCentre() && Clock::now() < taken) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // Waits for the view to change from `before`: a turn shows in the frame after the one
  // that took it. Animated cubes and the overlay lines change far less.
  bool viewMoved(const Image& before) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(std::max(1.0, 12 * frame())));
    while (Clock::now() < deadline && game_->running()) {
      pump(0.5 * frame());
      if (viewDifference(before, capture()) > 0.5) return true;
    }
    return false;
  }

  void lookAt(float yaw, float pitch) {
    const int dx = static_cast<int>(std::lround(-wrapAngle(yaw - yaw_) / kRadiansPerPixel));
    const int dy = static_cast<int>(std::lround(-(std::clamp(pitch, -kMaxPitch, kMaxPitch) - pitch_) / kRadiansPerPixel));
    turnBy(dx, dy);
  }

  bool select(const std::string& colour) {
    for (int click = 0; click < 6; ++click) {
      pump(2 * frame());
      const std::string now = selectedColour(capture());
      if (now == colour) return true;
      x_->xdotool("click 4");
    }
    return say("could not select " + colour);
  }

  // The game fires once per press, on a button it has seen released in an earlier
  // frame. A press and release that fall between two frames fire nothing; the paint
  // line tells, and the press is made again.
  bool fire(const std::string& colour) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Image before = capture();
      x_->xdotool("mousedown 1");
      pump(2 * frame());
      x_->xdotool("mouseup 1");
      for (int wait = 0; wait < 6; ++wait) {
        if (paintLineChanged(before, capture(), colour)) return true;
        pump(frame());
      }
    }
    return say("the game took no shot");
  }

  // ---- finding its bearings again ------------------------------------------------
  // The player's idea of where it looks can go wrong unseen (a turn taken twice, a
  // shove from a ball). Its pitch comes back by looking down as far as the game lets
  // it; its yaw by matching the skyline, the hills, trees and roofs against the black
  // night sky, with the skyline that the level shows from the eye. The far hills
  // barely move when the eye does, so a few units of drift do not spoil the match.

  // Elevation of the skyline from the eye for each whole degree of yaw.
  void buildSkyline() {
    skyline_.assign(360, 0.0f);
    auto blocked = [this](float yaw, float elevation) {
      const glm::vec3 d(std::cos(elevation) * std::sin(yaw), std::sin(elevation), std::cos(elevation) * std::cos(yaw));
      return level_.castRay(eye_, d, 1000.0f).object >= 0;
    };
    for (int degree = 0; degree < 360; ++degree) {
      const float yaw = glm::radians(static_cast<float>(degree));
      float low = 0.7f;
      while (low > -0.3f && !blocked(yaw, low)) low -= 0.05f;
      float high = low + 0.05f;
      for (int halving = 0; halving < 8; ++halving) {
        const float middle = 0.5f * (low + high);
        (blocked(yaw, middle) ? low : high) = middle;
      }
      skyline_[degree] = low;
    }
  }

  float skylineAt(float yaw) const {
    float degrees = glm::degrees(yaw);
    degrees -= 360.0f * std::floor(degrees / 360.0f);
    const int i = static_cast<int>(degrees) % 360;
    const float f = degrees - std::floor(degrees);
    return skyline_[i] * (1.0f - f) + skyline_[(i + 1) % 360] * f;
  }

  void findBearings() {
    // Pitch: all the way down (the game stops it at the limit), then up to level. The
    // moves are not checked on the screen: looking down at the grass, a turn changes
    // too little of it to tell.
    for (int push = 0; push < 3; ++push) nudge(0, 250);
    const int toLevel = static_cast<int>(std::lround(kPitchLimit / kRadiansPerPixel));
    nudge(0, -250);
    nudge(0, 250 - toLevel);
    pitch_ = -kPitchLimit + kRadiansPerPixel * static_cast<float>(toLevel);
    pump(3 * frame());
    const Image image = capture();

    // The skyline seen: in every eighth column, the first pixel below the overlay's
    // top line that is not sky, as yaw and elevation from the believed view.
    const float tanHalfHeight = std::tan(0.5f * kVerticalFieldOfView);
    const float aspect = static_cast<float>(options_.width) / static_cast<float>(options_.height);
    const glm::vec3 forward(std::cos(pitch_) * std::sin(yaw_), std::sin(pitch_), std::cos(pitch_) * std::cos(yaw_));
    const glm::vec3 right(std::sin(yaw_ - 1.57f), 0.0f, std::cos(yaw_ - 1.57f));
    const glm::vec3 up = glm::cross(right, forward);
    std::vector<std::pair<float, float>> seen;  // (yaw, elevation)
    for (int x = 4; x < options_.width; x += 8) {
      int y = 45;
      while (y < options_.height && image.countNear(x, y, x + 1, y + 1, {0, 0, 0}, 10) > 0) ++y;
      if (y >= options_.height * 3 / 4) continue;  // sky to the bottom: nothing to match
      const float u = (2.0f * (x + 0.5f) / options_.width - 1.0f) * tanHalfHeight * aspect;
      const float v = (1.0f - 2.0f * (y + 0.5f) / options_.height) * tanHalfHeight;
      const glm::vec3 d = glm::normalize(forward + u * right + v * up);
      seen.emplace_back(std::atan2(d.x, d.z), std::asin(d.y));
    }
    if (seen.size() < 20) {
      say("no skyline to find its bearings by");
      return;
    }
    float bestShift = 0.0f, bestError = 1e9f;
    for (float shift = -0.6f; shift <= 0.6f; shift += 0.002f) {
      float error = 0.0f;
      for (const auto& [yaw, elevation] : seen) error += std::min(0.05f, std::abs(elevation - skylineAt(yaw + shift)));
      if (error < bestError) {
        bestError = error;
        bestShift = shift;
      }
    }
    yaw_ += bestShift;
    char line[96];
    std::snprintf(line, sizeof line, "found its bearings by the skyline: the view was %.1f degrees off",
                  glm::degrees(bestShift));
    say(line);
  }

  // ---- planning ---------------------------------------------------------------------
  // Where the eye rests: the sphere's centre above the landscape, slid from the start
  // towards the eye's place before the game by the first frame's pull. `firstFrame` is
  // the time from the program's start to the Enter press, in seconds.
  void settleEye(float firstFrame) {
    const glm::vec3 start = startPose.playerBody;
    const glm::vec3 pull = startPose.eyeBeforeFirstGame - start;
    eye_ = start + glm::vec3(pull.x, 0.0f, pull.z) * (kFirstFramePull / std::max(firstFrame, 1.0f));
    const float ground = level_.heightOf(vorn::facts::names.landscape, eye_.x, eye_.z);
    eye_.y = (std::isnan(ground) ? 0.5f : ground) + startPose.playerRadius;
  }

  // The point of `object` to aim at: a visible triangle centre near the middle of
  // what the eye can see of it; false when none is visible. `width` is the smaller of
  // the visible part's horizontal and vertical extents, in units. Points that need a
  // steep downward shot are left out: a ball fired steeply down meets the ground while
  // still inside the player's sphere and shoves the player away from where it aims.
  bool aimPoint(const LevelObject& object, glm::vec3& point, float& width) {
    std::vector<glm::vec3> visible;
    const size_t triangles = object.triangles.size() / 3;
    const size_t step = std::max<size_t>(1, triangles / 60);
    const int index = static_cast<int>(&object - level_.objects.data());
    for (size_t t = 0; t < triangles; t += step) {
      const glm::vec3 centre =
          (object.triangles[3 * t] + object.triangles[3 * t + 1] + object.triangles[3 * t + 2]) / 3.0f;
      const glm::vec3 toward = centre - eye_;
      const float distance = glm::length(toward);
      if (distance < kNearest || distance > kReach || toward.y / distance < kSteepestDown) continue;
      // Visible: the first thing the line of sight meets is this very triangle, not
      // another object nor the front of this one.
      const RayHit hit = level_.castRay(eye_, toward / distance, distance + 0.5f);
      if (hit.object == index && hit.distance > distance - 0.05f) visible.push_back(centre);
    }
    if (visible.empty()) return false;
    glm::vec3 mean(0.0f);
    for (const glm::vec3& p : visible) mean += p;
    mean /= static_cast<float>(visible.size());
    // Aim where the line of sight through the middle of the visible part meets the
    // object; if it meets something else first, at the visible triangle nearest to it.
    const glm::vec3 towardMean = glm::normalize(mean - eye_);
    const RayHit middle = level_.castRay(eye_, towardMean, glm::length(mean - eye_) + 10.0f);
    if (middle.object == index) {
      point = eye_ + towardMean * middle.distance;
    } else {
      point = *std::min_element(visible.begin(), visible.end(), [&mean](const glm::vec3& a, const glm::vec3& b) {
        return glm::length(a - mean) < glm::length(b - mean);
      });
    }
    // Extents across the line of sight: sideways in the ground plane, and up.
    const glm::vec3 sight = glm::normalize(glm::vec3(point.x - eye_.x, 0.0f, point.z - eye_.z));
    const glm::vec3 side(-sight.z, 0.0f, sight.x);
    float sideMin = 1e9f, sideMax = -1e9f, low = 1e9f, high = -1e9f;
    for (const glm::vec3& p : visible) {
      const float s = glm::dot(p - point, side);
      sideMin = std::min(sideMin, s);
      sideMax = std::max(sideMax, s);
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
    width = std::min(sideMax - sideMin, high - low);
    return true;
  }

  // Targets by expected points: a target's points times how likely a shot hits it,
  // which grows with the angle its visible part fills (a wall, a crown) and falls for
  // thin or far ones (a trunk, a fence rail).
  struct Plan {
    int index;
    glm::vec3 point;
    float value;
  };
  std::vector<Plan> planTargets() {
    std::vector<Plan> plans;
    for (int i = 0; i < static_cast<int>(level_.objects.size()); ++i) {
      const LevelObject& object = level_.objects[i];
      glm::vec3 point;
      float width = 0.0f;
      // The ground is left alone: painted, it would lie behind the paint line in the
      // line's own colours and hide which colour is selected.
      if (painted_[i] || object.points == 0 || object.name == vorn::facts::names.landscape || !aimPoint(object, point, width))
        continue;
      const float angle = width / glm::length(point - eye_);
      const float likelihood = std::clamp(angle / kSureAngle, 0.2f, 1.0f);
      plans.push_back({i, point, object.points * likelihood});
    }
    std::stable_sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) { return a.value > b.value; });
    return plans;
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
    const float flight = distance / kShotSpeed;
    float yaw = 0.0f, pitch = 0.0f;
    anglesTowards(eye_, point + glm::vec3(0.0f, 0.5f * kGravity * flight * flight, 0.0f), yaw, pitch);
    lookAt(yaw, pitch);
    const Image before = capture();
    if (!fire(colour)) return false;
    ++result.shots;
    paint_[colour] -= 1;
    pump(flight + 3 * frame() + 0.1);
    bool won = false;
    if ((resultShown(won) && won) || pointsLineChanged(before, capture())) return true;
    ++result.missed;
    say("missed " + object.name + " at " + std::to_string(static_cast<int>(distance)) + " units");
    return false;
  }

  // Rounds over the targets not painted yet, best first, until the result screen
  // shows or every target has been missed too often; then waits for the result.
  void playUntilDone(Result& result) {
    bool won = false;
    bool shotThisRound = true;
    while (shotThisRound && game_->running()) {
      shotThisRound = false;
      for (const Plan& plan : planTargets()) {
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
  std::unique_ptr<tm_test::XvfbDisplay> xvfb_;
  std::unique_ptr<tm_test::XSession> x_;
  std::unique_ptr<tm_test::GameProcess> game_;
  Window window_ = 0;
  LevelMap level_;
  size_t echoed_ = 0;
  float frameSeconds_ = 0.05f;
  bool inGame_ = false;
  Clock::time_point lastScreenshot_ = Clock::now();
  Clock::time_point processStart_;
  Clock::time_point enterPressed_;
  int screenshotCount_ = 0;
  glm::vec3 eye_ = startPose.playerBody;
  float yaw_ = glm::radians(startPose.yawDegrees);
  float pitch_ = 0.0f;
  std::map<std::string, int> paint_ = startingPaint();
  std::map<int, bool> painted_;
  std::map<int, int> misses_;
  int missesInARow_ = 0;
  std::vector<float> skyline_;  // elevation of the skyline by whole degree of yaw
};

}  // namespace

Result play(const Options& options) { return Player(options).run(); }

}  // namespace autoplayer
