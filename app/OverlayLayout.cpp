#include "app/OverlayLayout.h"

#include "base/Facts.h"

namespace vorn {

namespace {

constexpr double kBigTextScale = facts::overlayPlaces.bigTextScale;
constexpr double kGameTextScale = facts::overlayPlaces.gameTextScale;
const glm::vec3 kWhite{1.0f, 1.0f, 1.0f};
const glm::vec3 kYellow{1.0f, 1.0f, 0.0f};

// A fraction of a size in pixels, truncated to a whole pixel.
int at(int size, double fraction) { return static_cast<int>(size * fraction); }
float scaleFor(int width, double factor) { return static_cast<float>(width * factor); }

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

OverlayTexts resultTexts(bool won, int width, int height) {
  const float scale = scaleFor(width, kBigTextScale);
  return {{won ? "Congratulations, you have won!!!!!" : "Oh no you have lost...", width / 10, height / 2, scale,
           kYellow},
          {"Press Escape to exit!", width / 10, height / 4, scale, kYellow}};
}

OverlayText paintLine(const ColourEntry& colour, int width) {
  return {colour.name + ": " + std::to_string(static_cast<int>(colour.colour[3])), facts::overlayPlaces.paintLineX,
          facts::overlayPlaces.paintLineY, scaleFor(width, kGameTextScale), glm::vec3(colour.colour), true};
}

OverlayText pointsLine(int points, int width, int height) {
  return {"Points: " + std::to_string(points), facts::overlayPlaces.pointsLineX,
          at(height, facts::overlayPlaces.topLinesY), scaleFor(width, kGameTextScale), kWhite, true};
}

OverlayText countdownLine(int countdown, int width, int height) {
  return {"Countdown: " + std::to_string(countdown), at(width, facts::overlayPlaces.countdownX),
          at(height, facts::overlayPlaces.topLinesY), scaleFor(width, kGameTextScale), kWhite, true};
}

}  // namespace vorn
