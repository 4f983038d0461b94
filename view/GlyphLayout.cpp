#include "view/GlyphLayout.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace vorn {

GlyphQuad glyphQuad(const Glyph& glyph, int penX, int penY, float scale) {
  const float left = static_cast<float>(penX) + static_cast<float>(glyph.bearing.x) * scale;
  // The part below the baseline is formed in whole pixels before scaling.
  const float bottom = static_cast<float>(penY) - static_cast<float>(glyph.size.y - glyph.bearing.y) * scale;
  const float right = left + static_cast<float>(glyph.size.x) * scale;
  const float top = bottom + static_cast<float>(glyph.size.y) * scale;
  return {left,  top,    0.0f, 0.0f,  //
          left,  bottom, 0.0f, 1.0f,  //
          right, bottom, 1.0f, 1.0f,  //
          left,  top,    0.0f, 0.0f,  //
          right, bottom, 1.0f, 1.0f,  //
          right, top,    1.0f, 0.0f};
}

GlyphQuad filledQuad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  return {a.x, a.y, 0.5f, 0.5f, b.x, b.y, 0.5f, 0.5f, c.x, c.y, 0.5f, 0.5f,  //
          a.x, a.y, 0.5f, 0.5f, c.x, c.y, 0.5f, 0.5f, d.x, d.y, 0.5f, 0.5f};
}

int advancePen(int penX, const Glyph& glyph, float scale) {
  return static_cast<int>(static_cast<float>(penX) + static_cast<float>(glyph.advance >> 6) * scale);
}

glm::vec3 outlineColour(glm::vec3 colour) {
  const float luminance = 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
  return luminance >= 0.5f ? glm::vec3(0.0f) : glm::vec3(1.0f);
}

int outlineWidth(float scale) { return std::max(1, static_cast<int>(std::lround(scale * 2.0f))); }

glm::mat4 overlayProjection(float width, float height) {
  return glm::orthoRH_NO(0.0f, width, 0.0f, height, -1.0f, 1.0f);
}

}  // namespace vorn
