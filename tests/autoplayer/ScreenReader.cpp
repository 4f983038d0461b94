#include "tests/autoplayer/ScreenReader.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>

#include "base/Facts.h"
#include "view/Camera.h"

namespace autoplayer {

namespace {

using tm_test::Image;

const Image::Rgb kYellow{255, 255, 0};
const Image::Rgb kWhite{255, 255, 255};

// A colour as the screen shows it: 8-bit channels, rounded.
Image::Rgb pixelOf(glm::vec3 colour) {
  auto channel = [](float value) { return static_cast<int>(std::lround(value * 255.0f)); };
  return {channel(colour.r), channel(colour.g), channel(colour.b)};
}

// The paints as the screen shows them.
std::map<std::string, Image::Rgb> paintPixels() {
  std::map<std::string, Image::Rgb> pixels;
  for (const vorn::facts::NamedPaint& paint : vorn::facts::namedPaints) pixels[paint.name] = pixelOf(paint.colour);
  return pixels;
}
const std::map<std::string, Image::Rgb> kColourPixels = paintPixels();

// Pixel rows of the overlay lines, counted from the top: a line's glyphs reach this
// far above and below its baseline at the game's text scale.
constexpr int kLineAscent = 25;
constexpr int kLineDescent = 12;
// The points line is read closer to its baseline below: the view under it may hold white.
constexpr int kPointsLineAscent = 26;
constexpr int kPointsLineDescent = 8;
// The points line is read up to this many pixels before the countdown line starts.
constexpr int kPointsLineGap = 4;

// How far the overlay font's letters reach above and below the baseline, in pixels of
// the 48-pixel font (before the text's scale).
constexpr float kGlyphAscent = 40.0f;
constexpr float kGlyphDescent = 12.0f;

// How far a game line's plate surely reaches from its pen, in pixels of the 48-pixel
// font before the line's scale: up and down from the baseline, and along the line (the
// shortest paint line, "red: 0", goes on past this).
constexpr float kPlateSurelyAbove = 30.0f;
constexpr float kPlateSurelyBelow = 8.0f;
constexpr float kPlateSurelyOn = 110.0f;

// Whether any pixel of a text line near `colour` came or went between two screens.
bool lineChanged(const Image& before, const Image& after, int x0, int y0, int x1, int y1, Image::Rgb colour) {
  for (int y = std::max(0, y0); y < y1; ++y)
    for (int x = std::max(0, x0); x < x1; ++x) {
      const bool was = before.countNear(x, y, x + 1, y + 1, colour, 40) > 0;
      const bool is = after.countNear(x, y, x + 1, y + 1, colour, 40) > 0;
      if (was != is) return true;
    }
  return false;
}

}  // namespace

bool ScreenReader::showsTitleLetters(const Image& image) const {
  const int w = width_, h = height_;
  return image.countNear(w / 5, h / 2 - h / 12, w / 5 + w / 16, h / 2 + 2, kYellow, 40) > 20;
}

bool ScreenReader::showsPressEnter(const Image& image) const {
  const int w = width_, h = height_;
  return image.countNear(w / 2, h / 2 - h / 10, w, h / 2 + 4, kYellow, 60) > 200;
}

ScreenReader::Box ScreenReader::pointsLineBox() const {
  const int baseline = height_ - vorn::pointsLine(0, width_, height_).y;
  const int right = vorn::countdownLine(0, width_, height_).x - kPointsLineGap;
  return {0, baseline - kPointsLineAscent, right, baseline + kPointsLineDescent};
}

std::string ScreenReader::pointsLineText(const Image& image) const {
  const Box box = pointsLineBox();
  return image.readText(box.x0, box.y0, box.x1, box.y1, kWhite, 40);
}

bool ScreenReader::pointsLineChanged(const Image& before, const Image& after) const {
  const Box box = pointsLineBox();
  return lineChanged(before, after, box.x0, box.y0, box.x1, box.y1, kWhite);
}

ScreenReader::Box ScreenReader::paintLineBox() const {
  const int baseline = height_ - vorn::facts::overlayPlaces.paintLineY;
  return {0, baseline - kLineAscent, width_ / 3, baseline + kLineDescent};
}

bool ScreenReader::paintLineChanged(const Image& before, const Image& after, const std::string& colour) const {
  const Box box = paintLineBox();
  return lineChanged(before, after, box.x0, box.y0, box.x1, box.y1, kColourPixels.at(colour));
}

std::string ScreenReader::paintLineText(const Image& image, const std::string& colour) const {
  const Box box = paintLineBox();
  return image.readText(box.x0, box.y0, box.x1, box.y1, kColourPixels.at(colour), 40);
}

bool ScreenReader::skyBehindPaintLine(const Image& image) const {
  const Box box = paintLineBox();
  const int area = (box.x1 - box.x0) * (box.y1 - box.y0);
  return image.countNear(box.x0, box.y0, box.x1, box.y1, {0, 0, 0}, 8) > area / 2;
}

std::string ScreenReader::selectedColour(const Image& image) const {
  // Only where the line's plate surely is, around its first letters: ground painted in
  // a paint's colour shows beside the plate, never on it.
  const float scale = vorn::gameTextScale(width_);
  const int pen = vorn::facts::overlayPlaces.paintLineX;
  const int baseline = height_ - vorn::facts::overlayPlaces.paintLineY;
  const Box box{pen, baseline - static_cast<int>(kPlateSurelyAbove * scale),
                pen + static_cast<int>(kPlateSurelyOn * scale), baseline + static_cast<int>(kPlateSurelyBelow * scale)};
  std::string best;
  int bestCount = 0;
  for (const auto& [name, rgb] : kColourPixels) {
    const int count = image.countNear(box.x0, box.y0, box.x1, box.y1, rgb, 12);
    if (count > bestCount) {
      best = name;
      bestCount = count;
    }
  }
  return bestCount > 15 ? best : std::string();
}

std::optional<ScreenReader::Result> ScreenReader::readResult(const Image& image) const {
  const int w = width_, h = height_;
  const int yellowTop = image.countNear(w / 10, h / 2 - h / 10, w, h / 2 + 4, kYellow, 50);
  const int yellowBottom = image.countNear(w / 10, h * 3 / 4 - h / 10, w, h * 3 / 4 + 4, kYellow, 50);
  if (yellowTop < 200 || yellowBottom < 150) return std::nullopt;
  Result result;
  // Down to below the descenders ("g"), which grow with the window.
  result.text = image.readText(w / 10 - 10, h / 2 - h / 10, w, h / 2 + h / 60, kYellow, 40);
  if (result.text.find("Congratulations") != std::string::npos) {
    result.won = true;
  } else if (result.text.find("lost") == std::string::npos) {
    return std::nullopt;
  }
  result.summary = lineText(image, vorn::resultSummaryTexts(0, 0.0, w, h).front());
  result.best = lineText(image, vorn::resultBestLine("", false, w, h));
  return result;
}

namespace {

// The refused cue as the game takes it up from a refused shot, in the game's own grey.
vorn::OverlayShapes refusedCueShapes(int width, int height) {
  vorn::HitCue cue;
  vorn::updateHitCue(cue, 0.0f, {{vorn::GameEvent::Kind::PaintRefused}});
  return vorn::hitCueShapes(cue, width, height);
}

}  // namespace

ScreenReader::Box ScreenReader::refusedCueBox() const {
  Box box{width_, height_, 0, 0};
  for (const vorn::OverlayShape& shape : refusedCueShapes(width_, height_))
    for (const glm::vec2& corner : shape.corners) {
      box.x0 = std::min(box.x0, static_cast<int>(std::floor(corner.x)) - 2);
      box.x1 = std::max(box.x1, static_cast<int>(std::ceil(corner.x)) + 2);
      box.y0 = std::min(box.y0, height_ - static_cast<int>(std::ceil(corner.y)) - 2);
      box.y1 = std::max(box.y1, height_ - static_cast<int>(std::floor(corner.y)) + 2);
    }
  return {std::max(0, box.x0), std::max(0, box.y0), std::min(width_, box.x1), std::min(height_, box.y1)};
}

bool ScreenReader::showsRefusedCue(const Image& image, int left, int top) const {
  // The frame's bars come after their dark rims; each runs from the middle of its first
  // and last corner to the middle of the other two. A sample counts when a pixel next to
  // it has the bar's grey: the bars are a pixel or two thick.
  int samples = 0, grey = 0;
  for (const vorn::OverlayShape& shape : refusedCueShapes(width_, height_)) {
    if (shape.colour == glm::vec3(0.0f)) continue;
    const Image::Rgb colour = pixelOf(shape.colour);
    const glm::vec2 from = 0.5f * (shape.corners[0] + shape.corners[3]);
    const glm::vec2 to = 0.5f * (shape.corners[1] + shape.corners[2]);
    for (int step = 1; step < 16; ++step) {
      const glm::vec2 at = from + (to - from) * (static_cast<float>(step) / 16.0f);
      const int x = static_cast<int>(at.x) - left, y = height_ - static_cast<int>(at.y) - top;
      ++samples;
      if (image.countNear(x - 1, y - 1, x + 2, y + 2, colour, 20) > 0) ++grey;
    }
  }
  return samples > 0 && grey * 5 >= samples * 4;
}

std::vector<ScreenReader::TableRow> ScreenReader::readFinalTable(const Image& image) const {
  // The places of the most rows a table has; a place without letters ends the table.
  constexpr int kMostRows = 4;
  const vorn::OverlayTexts places =
      vorn::matchTableTexts(std::vector<vorn::TableRow>(kMostRows, vorn::TableRow{"-", 0, false}), 0, false, width_,
                            height_);
  std::vector<TableRow> rows;
  for (size_t i = 0; i + 1 < places.size(); i += 2) {
    const vorn::OverlayText& name = places[i];
    const vorn::OverlayText& points = places[i + 1];
    const int baseline = height_ - name.y;
    const int top = baseline - static_cast<int>(std::ceil(kGlyphAscent * name.scale)) - 2;
    const int bottom = baseline + static_cast<int>(std::ceil(kGlyphDescent * name.scale)) + 2;
    const int yellow = image.countNear(name.x - 4, top, width_, bottom, kYellow, 40);
    const int white = image.countNear(name.x - 4, top, width_, bottom, kWhite, 40);
    if (std::max(yellow, white) < 10) break;
    TableRow row;
    row.own = yellow > white;
    const Image::Rgb colour = row.own ? kYellow : kWhite;
    row.name = image.readText(name.x - 4, top, points.x - 4, bottom, colour, 40);
    std::string digits = image.readText(points.x - 4, top, width_, bottom, colour, 40);
    // The letters tesseract takes some digits for.
    for (char& c : digits) {
      if (c == 'O' || c == 'o') c = '0';
      if (c == 'l' || c == 'I') c = '1';
    }
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 7)
      row.points = std::stoi(digits);
    rows.push_back(row);
  }
  return rows;
}

std::string ScreenReader::lineText(const Image& image, const vorn::OverlayText& line) const {
  const int baseline = height_ - line.y;
  const int ascent = static_cast<int>(std::ceil(kGlyphAscent * line.scale)) + 2;
  const int descent = static_cast<int>(std::ceil(kGlyphDescent * line.scale)) + 2;
  return image.readText(line.x - 4, baseline - ascent, width_, baseline + descent, pixelOf(line.colour));
}

double ScreenReader::viewDifference(const Image& a, const Image& b) {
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

std::vector<std::pair<float, float>> ScreenReader::skylineSeen(const Image& image, Bearing believed) const {
  const float tanHalfHeight = std::tan(0.5f * vorn::cameraTuning.verticalFieldOfView);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const float yaw = believed.yaw, pitch = believed.pitch;
  const glm::vec3 forward(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw));
  const glm::vec3 right(std::sin(yaw - 1.57f), 0.0f, std::cos(yaw - 1.57f));
  const glm::vec3 up = glm::cross(right, forward);
  std::vector<std::pair<float, float>> seen;
  for (int x = 4; x < width_; x += 8) {
    int y = 45;
    while (y < height_ && image.countNear(x, y, x + 1, y + 1, {0, 0, 0}, 10) > 0) ++y;
    if (y >= height_ * 3 / 4) continue;  // sky to the bottom: nothing to match
    const float u = (2.0f * (x + 0.5f) / width_ - 1.0f) * tanHalfHeight * aspect;
    const float v = (1.0f - 2.0f * (y + 0.5f) / height_) * tanHalfHeight;
    const glm::vec3 d = glm::normalize(forward + u * right + v * up);
    seen.emplace_back(std::atan2(d.x, d.z), std::asin(d.y));
  }
  return seen;
}

}  // namespace autoplayer
