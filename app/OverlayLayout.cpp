#include "app/OverlayLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/Facts.h"

namespace vorn {

namespace {

constexpr double kBigTextScale = facts::overlayPlaces.bigTextScale;
constexpr double kGameTextScale = facts::overlayPlaces.gameTextScale;
const glm::vec3 kWhite{1.0f, 1.0f, 1.0f};
const glm::vec3 kYellow{1.0f, 1.0f, 0.0f};
const glm::vec3 kRim{0.0f, 0.0f, 0.0f};
constexpr float kRimOpacity = 0.75f;
const glm::vec3 kRefusedGrey{0.7f, 0.7f, 0.7f};

// The crosshair's measures in units that grow with the drawing area's height: one unit
// is 2 pixels at 600 pixels high, never less than 1.
struct CrosshairSize {
  float unit, gap, arm, rim;
};
CrosshairSize crosshairSize(int height) {
  const float unit = std::max(1.0f, std::round(static_cast<float>(height) / 300.0f));
  return {unit, 3.0f * unit, 5.0f * unit, 1.0f};
}

glm::vec2 viewCentre(int width, int height) { return {static_cast<float>(width / 2), static_cast<float>(height / 2)}; }

// A bar from `from` to `to`, `thickness` wide, at any angle.
OverlayShape bar(glm::vec2 from, glm::vec2 to, float thickness, glm::vec3 colour, float opacity = 1.0f) {
  const glm::vec2 along = to - from;
  const glm::vec2 across = glm::vec2(-along.y, along.x) * (0.5f * thickness / std::hypot(along.x, along.y));
  return {{from - across, to - across, to + across, from + across}, colour, opacity};
}

// The same bar grown by `rim` all round, in the rim's colour: drawn first, it outlines it.
OverlayShape rimOf(glm::vec2 from, glm::vec2 to, float thickness, float rim) {
  const glm::vec2 along = (to - from) * (rim / std::hypot(to.x - from.x, to.y - from.y));
  return bar(from - along, to + along, thickness + 2.0f * rim, kRim, kRimOpacity);
}

// Bars drawn with a dark rim: every rim first, then every bar.
OverlayShapes rimmedBars(const std::vector<std::pair<glm::vec2, glm::vec2>>& bars, float thickness, float rim,
                         glm::vec3 colour) {
  OverlayShapes shapes;
  for (const auto& [from, to] : bars) shapes.push_back(rimOf(from, to, thickness, rim));
  for (const auto& [from, to] : bars) shapes.push_back(bar(from, to, thickness, colour));
  return shapes;
}

constexpr double kFontPixels = kOverlayFontPixels;
// The narrowest width whose game lines are laid out as fractions of it.
const int kNarrowestLineWidth = static_cast<int>(std::ceil(kSmallestTextPixels / kFontPixels / kGameTextScale));

// Where to find the settings: below "Paused: ..." at half the height, and below the
// title's controls.
constexpr const char* kSettingsHint = "Settings: press O";
constexpr double kPausedHintY = 0.42;
// The result's summary: baselines as fractions of the height, below "Press Escape to
// exit!" at a quarter of it: the best game, the game's own points, how to go on.
constexpr double kBestLineY = 0.175;
constexpr double kSummaryLineY = 0.12;
constexpr double kHintLineY = 0.05;

// The controls line: its first row's baseline (a fraction of the height, below "Press
// Enter to continue!" at half of it), its scale (of the width, one row from about 600
// pixels of width up), the space it keeps free at each side (of the width), and the
// rows' spacing (of the font's size, scaled).
constexpr double kControlsY = 0.4;
constexpr double kControlsScale = 0.0004;
constexpr double kControlsMargin = 0.03;
constexpr double kRowSpacing = 1.25;
// A shared match's texts, as fractions of the drawing area.
constexpr double kPlayersLineY = 0.62;
constexpr double kTableTopY = 0.88;
constexpr double kTableNameX = 0.3;
constexpr double kTablePointsX = 0.62;
constexpr double kNoticesTopY = 0.86;
const char* const kControls[] = {"Move: W A S D", "Look: mouse", "Shoot: left button", "Colour: wheel or 1-5",
                                 "Pause: P", "Quit: Esc"};
const char* const kControlsSeparator = "   ";

// A fraction of a size in pixels, truncated to a whole pixel.
int at(int size, double fraction) { return static_cast<int>(size * fraction); }
float scaleFor(int width, double factor) { return static_cast<float>(width * factor); }
// The width the game lines are laid out for.
int lineWidth(int width) { return std::max(width, kNarrowestLineWidth); }
// A small text's scale: a fraction of the width, but never below the game lines' smallest.
float smallTextScale(int width, double factor) {
  return std::max(scaleFor(width, factor), scaleFor(kNarrowestLineWidth, kGameTextScale));
}

}  // namespace

OverlayTexts titleLetters(int width, int height) {
  const float scale = scaleFor(width, kBigTextScale);
  const char firstWord[] = "TEBLIN";
  const double firstX[] = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
  const glm::vec3 firstColours[] = {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
  const char secondWord[] = "MARQUO";
  const double secondX[] = {0.32, 0.37, 0.42, 0.47, 0.52, 0.57};
  OverlayTexts letters;
  for (int i = 0; i < 6; ++i)
    letters.push_back({std::string(1, firstWord[i]), at(width, firstX[i]), height / 2, scale, firstColours[i]});
  for (int i = 0; i < 6; ++i)
    letters.push_back({std::string(1, secondWord[i]), at(width, secondX[i]), height / 4, scale, kWhite});
  return letters;
}

OverlayTexts loadingTexts(int width, int height) {
  const float scale = scaleFor(width, kBigTextScale);
  return {{"GAME", at(width, 0.2), height / 2, scale, {0, 1, 0}},
          {"LOADING", at(width, 0.4), height / 2, scale, {0, 1, 1}},
          {"...", at(width, 0.67), height / 2, scale, {0, 0, 1}}};
}

OverlayText pressEnterText(int width, int height) {
  return {"Press Enter to continue!", at(width, 0.2), height / 2, scaleFor(width, kBigTextScale), kYellow};
}

std::vector<std::string> rowsThatFit(const GlyphTable& glyphs, const std::vector<std::string>& parts,
                                     const std::string& separator, float scale, int room) {
  std::vector<std::string> rows;
  for (const std::string& part : parts) {
    const std::string joined = rows.empty() ? std::string() : rows.back() + separator + part;
    if (!rows.empty() && textEnd(glyphs, joined, 0, scale) <= room)
      rows.back() = joined;
    else
      rows.push_back(part);
  }
  return rows;
}

namespace {

// The baseline-to-baseline distance of rows of text at `scale`.
int rowSpacing(float scale) { return static_cast<int>(std::lround(kFontPixels * kRowSpacing * scale)); }

// `rows` one below the other from `firstBaseline` down, each centred in `width`.
OverlayTexts centredRows(const GlyphTable& glyphs, const std::vector<std::string>& rows, int firstBaseline,
                         float scale, glm::vec3 colour, int width) {
  OverlayTexts texts;
  int baseline = firstBaseline;
  for (const std::string& row : rows) {
    texts.push_back({row, (width - textEnd(glyphs, row, 0, scale)) / 2, baseline, scale, colour});
    baseline -= rowSpacing(scale);
  }
  return texts;
}

}  // namespace

OverlayTexts controlsTexts(const GlyphTable& glyphs, int width, int height) {
  const float scale = smallTextScale(width, kControlsScale);
  const int room = width - 2 * at(width, kControlsMargin);
  const std::vector<std::string> controls(std::begin(kControls), std::end(kControls));
  return centredRows(glyphs, rowsThatFit(glyphs, controls, kControlsSeparator, scale, room), at(height, kControlsY),
                     scale, kWhite, width);
}

OverlayTexts resultTexts(bool won, int width, int height) {
  const float scale = scaleFor(width, kBigTextScale);
  return {{won ? "Congratulations, you have won!!!!!" : "Oh no you have lost...", width / 10, height / 2, scale,
           kYellow},
          {"Press Escape to exit!", width / 10, height / 4, scale, kYellow}};
}

OverlayText pausedText(int width, int height) {
  return {"Paused: press P to go on", at(width, 0.2), height / 2, scaleFor(width, kBigTextScale), kYellow, true};
}

OverlayText pausedSettingsHint(int width, int height) {
  return {kSettingsHint, at(width, 0.2), at(height, kPausedHintY), gameTextScale(width), kWhite, true};
}

OverlayText titleSettingsHint(const GlyphTable& glyphs, const OverlayTexts& controls, int width) {
  const OverlayText& last = controls.back();
  return centredRows(glyphs, {kSettingsHint}, last.y - rowSpacing(last.scale) * 3 / 2, last.scale, kWhite, width)
      .front();
}

void updateHitCue(HitCue& cue, float seconds, const GameEvents& events) {
  cue.secondsLeft = std::max(0.0f, cue.secondsLeft - seconds);
  if (cue.secondsLeft == 0.0f) cue.kind = HitCue::Kind::Off;
  bool scored = false;
  for (const GameEvent& event : events) {
    if (event.kind == GameEvent::Kind::PaintScored) {
      cue = {HitCue::Kind::Scored, event.colour, kHitCueSeconds};
      scored = true;
    } else if (event.kind == GameEvent::Kind::PaintRefused && !scored) {
      cue = {HitCue::Kind::Refused, kRefusedGrey, kHitCueSeconds};
    }
  }
}

OverlayShapes crosshairShapes(int width, int height) {
  const CrosshairSize size = crosshairSize(height);
  const glm::vec2 c = viewCentre(width, height);
  const float near = size.gap, far = size.gap + size.arm;
  return rimmedBars({{c + glm::vec2(near, 0), c + glm::vec2(far, 0)},
                     {c - glm::vec2(near, 0), c - glm::vec2(far, 0)},
                     {c + glm::vec2(0, near), c + glm::vec2(0, far)},
                     {c - glm::vec2(0, near), c - glm::vec2(0, far)}},
                    size.unit, size.rim, kWhite);
}

OverlayShapes hitCueShapes(const HitCue& cue, int width, int height, bool colourSymbols) {
  if (cue.kind == HitCue::Kind::Off || cue.secondsLeft <= 0.0f) return {};
  const CrosshairSize size = crosshairSize(height);
  const glm::vec2 c = viewCentre(width, height);
  if (cue.kind == HitCue::Kind::Scored) {
    // Diagonal ticks between the arms, a little beyond the open centre.
    const float near = (size.gap + size.unit) * 1.41421356f, far = near + size.arm;
    std::vector<std::pair<glm::vec2, glm::vec2>> ticks;
    for (const glm::vec2& corner : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)}) {
      const glm::vec2 direction = corner * 0.70710678f;
      ticks.push_back({c + direction * near, c + direction * far});
    }
    if (!colourSymbols) return rimmedBars(ticks, size.unit + 1.0f, size.rim, cue.colour);
    // Each tick's place holds the paint's symbol, as large as a tick is long and more.
    OverlayShapes symbols;
    for (const auto& [from, to] : ticks) {
      const OverlayShapes symbol = paintSymbolShapes(cue.colour, 0.5f * (from + to), size.arm + 2.0f * size.unit);
      symbols.insert(symbols.end(), symbol.begin(), symbol.end());
    }
    return symbols;
  }
  // A square frame just outside the arms; each side runs on over the corners by half
  // its thickness, so that the corners close.
  const float half = size.gap + size.arm + 2.0f * size.unit, over = half + 0.5f * size.unit;
  return rimmedBars({{c + glm::vec2(-over, -half), c + glm::vec2(over, -half)},
                     {c + glm::vec2(half, -over), c + glm::vec2(half, over)},
                     {c + glm::vec2(over, half), c + glm::vec2(-over, half)},
                     {c + glm::vec2(-half, over), c + glm::vec2(-half, -over)}},
                    size.unit, size.rim, cue.colour);
}
// ---- colour symbols

PaintSymbol symbolOf(glm::vec3 colour) {
  constexpr PaintSymbol kSymbols[] = {PaintSymbol::Circle, PaintSymbol::Square, PaintSymbol::Triangle,
                                      PaintSymbol::Diamond, PaintSymbol::Star};
  static_assert(std::size(kSymbols) == std::size(facts::namedPaints), "a symbol per paint");
  for (std::size_t i = 0; i < std::size(facts::namedPaints); ++i)
    if (facts::namedPaints[i].colour == colour) return kSymbols[i];
  return PaintSymbol::Circle;
}

namespace {

// The symbol's outline around its centre, for a symbol about one unit across, y up;
// convex, or (the star) seen whole from its centre, so that a fan of triangles from the
// centre fills it. The diamond is tall and narrow, so that it is no circle when small.
std::vector<glm::vec2> symbolOutline(PaintSymbol symbol) {
  std::vector<glm::vec2> outline;
  const auto around = [&outline](int corners, float firstAngle, float outer, float inner) {
    const int points = inner > 0.0f ? 2 * corners : corners;
    for (int i = 0; i < points; ++i) {
      const float radius = inner > 0.0f && i % 2 == 1 ? inner : outer;
      const float angle = firstAngle + 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
      outline.push_back(radius * glm::vec2(std::cos(angle), std::sin(angle)));
    }
  };
  switch (symbol) {
    case PaintSymbol::Circle: around(24, 0.0f, 0.45f, 0.0f); break;
    case PaintSymbol::Square: around(4, 0.78539816f, 0.5f * 1.41421356f, 0.0f); break;
    case PaintSymbol::Triangle: around(3, 1.5707963f, 0.58f, 0.0f); break;
    case PaintSymbol::Diamond: outline = {{0.0f, 0.62f}, {-0.36f, 0.0f}, {0.0f, -0.62f}, {0.36f, 0.0f}}; break;
    case PaintSymbol::Star: around(5, 1.5707963f, 0.58f, 0.24f); break;
  }
  return outline;
}

// The outline scaled to `size` at `centre` as a fan of triangles (quads with a corner
// doubled) in one colour.
void addFan(OverlayShapes& shapes, const std::vector<glm::vec2>& outline, glm::vec2 centre, float size,
            glm::vec3 colour, float opacity) {
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 a = centre + size * outline[i], b = centre + size * outline[(i + 1) % outline.size()];
    shapes.push_back({{centre, a, b, b}, colour, opacity});
  }
}

constexpr float kSymbolRimShare = 0.18f;  // of the symbol's size, at least a pixel all round
constexpr float kSymbolRimOpacity = 0.9f;

}  // namespace

OverlayShapes paintSymbolShapes(glm::vec3 colour, glm::vec2 centre, float size) {
  const std::vector<glm::vec2> outline = symbolOutline(symbolOf(colour));
  const float rim = std::max(1.0f, kSymbolRimShare * size);
  OverlayShapes shapes;
  addFan(shapes, outline, centre, size + 2.0f * rim, plateShade(colour), kSymbolRimOpacity);
  addFan(shapes, outline, centre, size, colour, 1.0f);
  return shapes;
}

OverlayShapes paintLineSymbol(const GlyphTable& glyphs, const OverlayText& paintLine, glm::vec3 colour) {
  const float size = kSymbolToCapitals * static_cast<float>(kFontPixels) * paintLine.scale;
  const PixelBox plate = textPlate(glyphs, paintLine.text, paintLine.x, paintLine.y, paintLine.scale, colour).box;
  const glm::vec2 centre(plate.right + 0.75f * size, static_cast<float>(paintLine.y) + 0.45f * size);
  return paintSymbolShapes(colour, centre, size);
}

OverlayTexts resultSummaryTexts(int points, double gameSeconds, int width, int height) {
  const float scale = gameTextScale(width);
  const long seconds = std::lround(gameSeconds);
  return {{std::to_string(points) + " points in " + std::to_string(seconds) + " seconds", width / 10,
           at(height, kSummaryLineY), scale, kYellow},
          {"Press Enter to play again or Escape to quit", width / 10, at(height, kHintLineY), scale, kYellow}};
}

OverlayText resultBestLine(const std::string& best, bool newBest, int width, int height) {
  return {best + (newBest ? "   New best!" : ""), width / 10, at(height, kBestLineY), gameTextScale(width), kYellow};
}

float gameTextScale(int width) { return scaleFor(lineWidth(width), kGameTextScale); }

OverlayText paintLine(const ColourEntry& colour, int width) {
  return {colour.name + ": " + std::to_string(static_cast<int>(colour.colour[3])), facts::overlayPlaces.paintLineX,
          facts::overlayPlaces.paintLineY, gameTextScale(width), glm::vec3(colour.colour), true};
}

OverlayText pointsLine(int points, int width, int height) {
  return {"Points: " + std::to_string(points), facts::overlayPlaces.pointsLineX,
          at(height, facts::overlayPlaces.topLinesY), gameTextScale(width), kWhite, true};
}

OverlayText countdownLine(int countdown, int width, int height) {
  return {"Countdown: " + std::to_string(countdown), at(lineWidth(width), facts::overlayPlaces.countdownX),
          at(height, facts::overlayPlaces.topLinesY), gameTextScale(width), kWhite, true};
}

// ---- a shared match

OverlayText playersLine(const std::vector<std::string>& names, int width, int height) {
  std::string line = "Players:";
  for (std::size_t i = 0; i < names.size(); ++i) line += (i == 0 ? " " : ", ") + names[i];
  return {line, at(width, 0.2), at(height, kPlayersLineY), gameTextScale(width), kWhite};
}

OverlayTexts matchTableTexts(const std::vector<TableRow>& rows, int secondsLeft, bool showTime, int width,
                             int height) {
  const float scale = gameTextScale(width);
  const int rowHeight = rowSpacing(scale);
  OverlayTexts texts;
  int baseline = at(height, kTableTopY);
  if (showTime) {
    texts.push_back({"Time left: " + std::to_string(secondsLeft), at(width, kTableNameX), baseline, scale, kWhite, true});
    baseline -= rowHeight;
  }
  for (const TableRow& row : rows) {
    const glm::vec3 colour = row.you ? kYellow : kWhite;
    texts.push_back({row.name, at(width, kTableNameX), baseline, scale, colour, true});
    texts.push_back({std::to_string(row.points), at(width, kTablePointsX), baseline, scale, colour, true});
    baseline -= rowHeight;
  }
  return texts;
}

OverlayTexts noticeTexts(const std::vector<std::string>& notices, int width, int height) {
  const float scale = gameTextScale(width);
  const int rowHeight = rowSpacing(scale);
  OverlayTexts texts;
  int baseline = at(height, kNoticesTopY);
  for (const std::string& notice : notices) {
    texts.push_back({notice, facts::overlayPlaces.pointsLineX, baseline, scale, kWhite, true});
    baseline -= rowHeight;
  }
  return texts;
}

OverlayText sharedPausedText(int width, int height) {
  OverlayText text = pausedText(width, height);
  text.text = "Paused: the match goes on";
  return text;
}

}  // namespace vorn
