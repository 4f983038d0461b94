#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "physics/PlayerState.h"

struct GLFWwindow;

namespace vorn {

struct Game;
struct Scene;

// The screen of a pass: the title while titleScreen; else won when the level's points
// reach the target (tested first, so points reached in the last second still win);
// else a game frame while the countdown is above 0; else lost.
Screen chooseScreen(const LoopState& state, int points);

// One overlay text as the HUD draws it: position in whole pixels from the lower left
// corner of the drawing area (y is the baseline), scale of the 48-pixel font, RGB colour.
struct OverlayText {
  std::string text;
  int x = 0;
  int y = 0;
  float scale = 1.0f;
  glm::vec3 colour{1.0f};
  bool outlined = false;  // drawn with a contrasting outline: the lines over the game's view
};
using OverlayTexts = std::vector<OverlayText>;

// Layouts of the screens for a drawing area of width x height pixels.
OverlayTexts titleLetters(int width, int height);      // the timer below 10 s
OverlayTexts loadingTexts(int width, int height);      // from 10 s to below 15 s
OverlayText pressEnterText(int width, int height);     // from 15 s
OverlayTexts resultTexts(bool won, int width, int height);
OverlayText paintLine(const ColourEntry& colour, int width);
OverlayText pointsLine(int points, int width, int height);
OverlayText countdownLine(int countdown, int width, int height);

// Runs the screen of one frame-loop pass (title, game frame, won or lost) and returns it.
// A pass that runs another screen than the pass before first forgets every key press
// that sticky keys still hold from the earlier screen, and a game's first frame needs the
// fire button seen released: input given on one screen never acts on the next.
Screen runScreen(Game& game);

// The paint and points lines, drawn at the end of the lit pass.
void drawPaintAndPointsLines(Scene& scene);
// The countdown line of a game frame.
void drawCountdownLine(Scene& scene, int countdown);

}  // namespace vorn
