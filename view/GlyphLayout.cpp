#include "view/GlyphLayout.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace vorn {

namespace {

// The characters whose extent sets a line's height: the printable ones.
constexpr char kFirstPrintable = ' ';
constexpr char kLastPrintable = '~';

// A plate reaches this far beyond a line's box: pixels of the 48-pixel font, scaled,
// and never less than the minimum.
constexpr float kPlateMargin = 8.0f;
constexpr int kPlateMinimumMargin = 2;
// Dark enough over the brightest ground that red letters on a black plate keep a
// contrast ratio above 3.5 : 1, light enough that the view still shows through.
constexpr float kPlateOpacity = 0.85f;

// Relative luminance of an sRGB colour with channels in 0..1.
float relativeLuminance(glm::vec3 colour) {
  const auto linear = [](float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(colour.r) + 0.7152f * linear(colour.g) + 0.0722f * linear(colour.b);
}

}  // namespace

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

int textEnd(const GlyphTable& glyphs, const std::string& text, int penX, float scale) {
  for (const char character : text) {
    const auto glyph = glyphs.find(character);
    if (glyph != glyphs.end()) penX = advancePen(penX, glyph->second, scale);
  }
  return penX;
}

PixelBox lineBox(const GlyphTable& glyphs, const std::string& text, int penX, int baselineY, float scale) {
  int ascent = 0, descent = 0;
  for (const auto& [character, glyph] : glyphs) {
    if (character < kFirstPrintable || character > kLastPrintable) continue;
    ascent = std::max(ascent, glyph.bearing.y);
    descent = std::max(descent, glyph.size.y - glyph.bearing.y);
  }
  PixelBox box{static_cast<float>(penX), baselineY - descent * scale, static_cast<float>(penX),
               baselineY + ascent * scale};
  int pen = penX;
  for (const char character : text) {
    const auto found = glyphs.find(character);
    if (found == glyphs.end()) continue;
    const Glyph& glyph = found->second;
    if (glyph.size.x > 0) {
      const float left = pen + glyph.bearing.x * scale;
      box.left = std::min(box.left, left);
      box.right = std::max(box.right, left + glyph.size.x * scale);
    }
    pen = advancePen(pen, glyph, scale);
  }
  box.right = std::max(box.right, static_cast<float>(pen));
  return box;
}

float contrastRatio(glm::vec3 a, glm::vec3 b) {
  const float lighter = std::max(relativeLuminance(a), relativeLuminance(b));
  const float darker = std::min(relativeLuminance(a), relativeLuminance(b));
  return (lighter + 0.05f) / (darker + 0.05f);
}

glm::vec3 plateShade(glm::vec3 colour) {
  const glm::vec3 black(0.0f), white(1.0f);
  return contrastRatio(colour, black) >= contrastRatio(colour, white) ? black : white;
}

TextPlate textPlate(const GlyphTable& glyphs, const std::string& text, int penX, int baselineY, float scale,
                    glm::vec3 colour) {
  const PixelBox line = lineBox(glyphs, text, penX, baselineY, scale);
  const float margin =
      static_cast<float>(std::max(kPlateMinimumMargin, static_cast<int>(std::lround(scale * kPlateMargin))));
  return {{line.left - margin, line.bottom - margin, line.right + margin, line.top + margin}, plateShade(colour),
          kPlateOpacity};
}

glm::mat4 overlayProjection(float width, float height) {
  return glm::orthoRH_NO(0.0f, width, 0.0f, height, -1.0f, 1.0f);
}

}  // namespace vorn
