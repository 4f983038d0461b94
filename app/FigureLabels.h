#pragma once
// The other players' figures as the game shows them, and where their names stand on the
// screen: a white name on a dark plate just above each figure's head, for the figures
// whose head is in view, smaller the farther the figure, never too small to read.
//
// Does: the figure's pose and looks as values (FigureView), and the names' places,
// scales and drawing order as overlay texts for a drawing area of width x height
// pixels. Does not: draw (app/PlayerFigures does, through the HUD), hide a name behind
// the level (a name shows wherever its figure's head is on screen), or know the players.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "app/OverlayLayout.h"
#include "view/GlyphLayout.h"

namespace vorn {

// One other player as drawn: the eye (world units: the centre of the player's body
// sphere, as the camera has it), the view angles (radians; yaw about +y with 0 looking
// along +z, pitch positive looking up), the selected paint's colour (RGB 0..1) and the
// name shown above.
struct FigureView {
  glm::vec3 eye{0.0f};
  float yaw = 0.0f;
  float pitch = 0.0f;
  glm::vec3 colour{1.0f};
  std::string name;
};

// The figure's head: a ball of this radius (world units) around the eye.
inline constexpr float kFigureHeadRadius = 0.26f;

// The names of `figures` seen through `viewProjection` (world to clip space), farthest
// first so that nearer names are drawn over farther ones. A name is left out when its
// point just above the head is behind the camera, outside the view or beyond its far
// plane, or when the name is empty. Each is centred over the head, its plate kept
// inside the drawing area.
OverlayTexts figureLabels(const GlyphTable& glyphs, const std::vector<FigureView>& figures,
                          const glm::mat4& viewProjection, int width, int height);

// With colour symbols: each named figure's paint symbol just left of its name's plate,
// as tall as the name's capitals (see paintSymbolShapes).
OverlayShapes figureSymbols(const GlyphTable& glyphs, const std::vector<FigureView>& figures,
                            const glm::mat4& viewProjection, int width, int height);

}  // namespace vorn
