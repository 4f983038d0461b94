#pragma once
// Where and how the overlay's texts stand on each screen, for a drawing area of
// width x height pixels. Does: texts, positions, scales and colours, as values.
// Does not: draw (app/Overlay does) or read any state of the game.
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "physics/PlayerState.h"

namespace vorn {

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

OverlayTexts titleLetters(int width, int height);      // the timer below 10 s
OverlayTexts loadingTexts(int width, int height);      // from 10 s to below 15 s
OverlayText pressEnterText(int width, int height);     // from 15 s
OverlayTexts resultTexts(bool won, int width, int height);
OverlayText paintLine(const ColourEntry& colour, int width);
OverlayText pointsLine(int points, int width, int height);
OverlayText countdownLine(int countdown, int width, int height);

}  // namespace vorn
