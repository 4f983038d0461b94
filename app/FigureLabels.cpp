#include "app/FigureLabels.h"

#include <algorithm>
#include <cmath>
#include <glm/vec4.hpp>

namespace vorn {

namespace {

// The point a name stands on: this far above the top of the head (world units).
constexpr float kNameAboveHead = 0.2f;
// A name is as large as the game's lines up to this distance along the view (world
// units), and shrinks with distance beyond it, as the figure does...
constexpr float kFullSizeDistance = 8.0f;
// ...down to this share of that size, and never below the game lines' smallest size,
// the one they keep in the narrowest drawing area (still readable there).
constexpr float kFarthestShare = 0.5f;
const glm::vec3 kNameColour{1.0f};

}  // namespace

OverlayTexts figureLabels(const GlyphTable& glyphs, const std::vector<FigureView>& figures,
                          const glm::mat4& viewProjection, int width, int height) {
  const float fullScale = gameTextScale(width);
  const float smallestScale = std::max(gameTextScale(0), kFarthestShare * fullScale);
  struct Placed {
    float distance;
    OverlayText text;
  };
  std::vector<Placed> placed;
  for (const FigureView& figure : figures) {
    if (figure.name.empty()) continue;
    const glm::vec3 anchor = figure.eye + glm::vec3(0.0f, kFigureHeadRadius + kNameAboveHead, 0.0f);
    const glm::vec4 clip = viewProjection * glm::vec4(anchor, 1.0f);
    // w is the distance along the view: not positive behind the eye.
    if (!(clip.w > 0.0f)) continue;
    const glm::vec3 device = glm::vec3(clip) / clip.w;
    if (std::abs(device.x) > 1.0f || std::abs(device.y) > 1.0f || std::abs(device.z) > 1.0f) continue;

    const float scale = std::max(smallestScale, fullScale * std::min(1.0f, kFullSizeDistance / clip.w));
    const PixelBox box = textPlate(glyphs, figure.name, 0, 0, scale, kNameColour).box;
    // Centred over the head with the plate's foot on the anchor, then moved inside the
    // area (its left and bottom edges first, should the plate be larger than the area).
    const float anchorX = (device.x + 1.0f) * 0.5f * static_cast<float>(width);
    const float anchorY = (device.y + 1.0f) * 0.5f * static_cast<float>(height);
    const auto inside = [](float at, float lowest, float highest) {
      return static_cast<int>(std::max(std::ceil(lowest), std::min(std::round(at), std::floor(highest))));
    };
    const int x = inside(anchorX - (box.left + box.right) * 0.5f, -box.left, static_cast<float>(width) - box.right);
    const int y = inside(anchorY - box.bottom, -box.bottom, static_cast<float>(height) - box.top);
    placed.push_back({clip.w, {figure.name, x, y, scale, kNameColour, true}});
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.distance > b.distance; });
  OverlayTexts texts;
  for (Placed& label : placed) texts.push_back(std::move(label.text));
  return texts;
}

OverlayShapes figureSymbols(const GlyphTable& glyphs, const std::vector<FigureView>& figures,
                            const glm::mat4& viewProjection, int width, int height) {
  OverlayShapes shapes;
  for (const FigureView& figure : figures) {
    const OverlayTexts label = figureLabels(glyphs, {figure}, viewProjection, width, height);
    if (label.empty()) continue;
    const OverlayText& name = label.front();
    const float size = kSymbolToCapitals * static_cast<float>(kOverlayFontPixels) * name.scale;
    const PixelBox plate = textPlate(glyphs, name.text, name.x, name.y, name.scale, name.colour).box;
    const glm::vec2 centre(plate.left - 0.75f * size, static_cast<float>(name.y) + 0.45f * size);
    const OverlayShapes symbol = paintSymbolShapes(figure.colour, centre, size);
    shapes.insert(shapes.end(), symbol.begin(), symbol.end());
  }
  return shapes;
}

}  // namespace vorn
