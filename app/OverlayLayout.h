#pragma once
// Where and how the overlay's texts stand on each screen, for a drawing area of
// width x height pixels. Does: texts, positions, scales and colours, as values; texts
// that are placed by their width measure it with the overlay font's glyph table.
// Does not: draw (app/Overlay does) or read any state of the game.
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "app/GameEvents.h"
#include "physics/PlayerState.h"
#include "view/GlyphLayout.h"

namespace vorn {

// The overlay font's size in pixels at scale 1, and the smallest letters (pixels of the
// font's size) that still read over the game: at a game-line scale of 0.0006 of the
// width, a 320-pixel window would draw them 9 pixels high, which no one reads.
inline constexpr double kOverlayFontPixels = 48.0;
inline constexpr double kSmallestTextPixels = 13.0;

// One overlay text as the HUD draws it: position in whole pixels from the lower left
// corner of the drawing area (y is the baseline), scale of the 48-pixel font, RGB colour.
struct OverlayText {
  std::string text;
  int x = 0;
  int y = 0;
  float scale = 1.0f;
  glm::vec3 colour{1.0f};
  bool onPlate = false;  // a line over the game's view: drawn on a plate of the contrasting shade
};
using OverlayTexts = std::vector<OverlayText>;

// A filled shape of the overlay: a quad's corners in order around it, in pixels from the
// lower left corner of the drawing area, with its colour and opacity (1 is solid).
struct OverlayShape {
  std::array<glm::vec2, 4> corners;
  glm::vec3 colour{1.0f};
  float opacity = 1.0f;
};
using OverlayShapes = std::vector<OverlayShape>;

// What the crosshair shows for a moment after a ball landed: a hit that scored (in the
// paint's colour) or a shot a target refused. A miss shows nothing.
struct HitCue {
  enum class Kind { Off, Scored, Refused };
  Kind kind = Kind::Off;
  glm::vec3 colour{1.0f};
  float secondsLeft = 0.0f;  // of game time
};
inline constexpr float kHitCueSeconds = 0.25f;

// Ages the cue by `seconds` of game time, then takes up the hits among `events`: a hit
// that scored outweighs a refused one in the same pass.
void updateHitCue(HitCue& cue, float seconds, const GameEvents& events);

// The crosshair at the centre of the view: four short arms around an open centre, light
// with a dark rim so that it reads on any ground, sized for the drawing area. Dark rims
// first, so the arms lie on top.
OverlayShapes crosshairShapes(int width, int height);
// The cue around the crosshair: four diagonal ticks in the paint's colour for a hit that
// scored, a grey square frame for a refused one; nothing once it has run out. The centre
// stays open: the cue never hides the target.
// With colour symbols, a scored cue's ticks are the paint's symbol instead.
OverlayShapes hitCueShapes(const HitCue& cue, int width, int height, bool colourSymbols = false);

OverlayTexts titleLetters(int width, int height);      // the timer below 10 s
OverlayTexts loadingTexts(int width, int height);      // from 10 s to below 15 s
OverlayText pressEnterText(int width, int height);     // from 15 s
// The controls a game needs, in white below "Press Enter to continue!": one line,
// centred, broken between controls onto more rows where the drawing area is too narrow.
OverlayTexts controlsTexts(const GlyphTable& glyphs, int width, int height);
// Half a row apart below the controls (controlsTexts' rows), centred alike: "Settings: press O".
OverlayText titleSettingsHint(const GlyphTable& glyphs, const OverlayTexts& controls, int width);
// `parts` joined by `separator` into rows while a row fits `room` pixels at `scale`; a part
// wider than the room stands alone.
std::vector<std::string> rowsThatFit(const GlyphTable& glyphs, const std::vector<std::string>& parts,
                                     const std::string& separator, float scale, int room);
OverlayTexts resultTexts(bool won, int width, int height);
OverlayText pausedText(int width, int height);         // over the game held still
// Below the paused line, at the game lines' size: "Settings: press O".
OverlayText pausedSettingsHint(int width, int height);
// ---- a shared match
// One row of a match's table.
struct TableRow {
  std::string name;
  int points = 0;
  bool you = false;  // this player's own row, shown in yellow
};
// Above "Press Enter to continue!" in a shared game: who is there ("Players: Ana, Ben").
OverlayText playersLine(const std::vector<std::string>& names, int width, int height);
// The table of a shared match (Tab in a game, and on the result screens): the time left
// when given, then a row per player in the order given (the leader first), the name on
// the left and the points on the right, in the upper part of the drawing area.
OverlayTexts matchTableTexts(const std::vector<TableRow>& rows, int secondsLeft, bool showTime, int width,
                             int height);
// "Ben joined", "Ben left": the newest last, below the game's top lines on the left.
OverlayTexts noticeTexts(const std::vector<std::string>& notices, int width, int height);
// Over a shared game whose player pressed P: the match goes on meanwhile.
OverlayText sharedPausedText(int width, int height);

// Below the result: the points and the seconds the game took, then how to go on; in the
// result's yellow, at the game lines' size.
OverlayTexts resultSummaryTexts(int points, double gameSeconds, int width, int height);
// Above that summary: the player's best game alone ("Best: 3150 points in 55 seconds"),
// with "New best!" after it when this game is.
OverlayText resultBestLine(const std::string& best, bool newBest, int width, int height);

// ---- colour symbols
// With the colour_symbols setting each paint has a shape of its own too, so that no rule
// relies on hue alone: blue a circle, brown a square, green a triangle, red a diamond,
// yellow a star. The shape is filled in the paint's colour on a rim of its contrasting
// shade (plateShade), which keeps it apart from any ground, in colour or in grey.
enum class PaintSymbol { Circle, Square, Triangle, Diamond, Star };
// The symbol of the paint of `colour` (one of the paints' exact colours; any other is a circle).
PaintSymbol symbolOf(glm::vec3 colour);
// The symbol of the paint of `colour`, `size` pixels across, centred at `centre`.
OverlayShapes paintSymbolShapes(glm::vec3 colour, glm::vec2 centre, float size);
// A symbol beside a line of text is this share of the font's size: about its capitals.
inline constexpr float kSymbolToCapitals = 0.8f;
// The paint line's symbol: just after the line's text, as tall as its capitals.
OverlayShapes paintLineSymbol(const GlyphTable& glyphs, const OverlayText& paintLine, glm::vec3 colour);

// The game lines (paint, points, countdown) keep their places and scale as fractions of
// the width down to the narrowest width at which their letters still read (13 pixels);
// in a narrower drawing area they are laid out as for that width.
OverlayText paintLine(const ColourEntry& colour, int width);
OverlayText pointsLine(int points, int width, int height);
OverlayText countdownLine(int countdown, int width, int height);
// The scale of the game lines, and of the other small texts, at a drawing-area width.
float gameTextScale(int width);

}  // namespace vorn
