#pragma once
#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <map>
#include <string>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vorn {

// One rasterised character of the overlay font. Sizes and bearings are in pixels at the
// font's raster size; `advance` is in 1/64 pixel. An all-zero glyph draws nothing and
// does not move the pen.
struct Glyph {
  std::uint32_t textureId = 0;  // GL_RED texture of the bitmap, rows top-down
  glm::ivec2 size{0};           // bitmap width, rows
  glm::ivec2 bearing{0};        // pen to the bitmap's left edge; baseline up to its top edge
  std::uint32_t advance = 0;
};

// The overlay font's glyphs by character: what the HUD rasterises and measures with.
using GlyphTable = std::map<char, Glyph>;

// Floats per quad vertex (x, y, u, v) and vertices per glyph quad (two triangles).
constexpr int kQuadVertexFloats = 4;
constexpr int kQuadVertices = 6;
using GlyphQuad = std::array<float, kQuadVertexFloats * kQuadVertices>;

// The quad of `glyph` for a pen at (penX, penY) on the baseline, in window pixels with
// y up. Texture row 0 (the bitmap's top) maps to the top edge of the quad.
GlyphQuad glyphQuad(const Glyph& glyph, int penX, int penY, float scale);

// The two triangles of a filled quad with corners a, b, c, d in order around it (window
// pixels), every vertex reading the middle of a one-texel texture.
GlyphQuad filledQuad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d);

// The pen position after `glyph`: whole pixels, the scaled advance truncated toward zero.
int advancePen(int penX, const Glyph& glyph, float scale);

// A rectangle in window pixels (origin bottom-left, y up).
struct PixelBox {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
};

// The pen position after the whole of `text`, drawn from penX: where the next text
// could start. Characters without a glyph in the table do not move the pen (and are
// not added to it).
int textEnd(const GlyphTable& glyphs, const std::string& text, int penX, float scale);

// The box one line of `text` takes with its first pen position at (penX, baselineY):
// from the pen to the last pen position (or the last letter's right edge, if that
// reaches further), and from the font's lowest descent to its highest ascent over
// the whole table, so that every line of one scale has one height whatever its letters.
PixelBox lineBox(const GlyphTable& glyphs, const std::string& text, int penX, int baselineY, float scale);

// The shade that keeps a text of `colour` readable over any background: black or
// white, whichever differs more from the colour in contrast ratio (relative luminance
// of sRGB, as the web's contrast guidelines measure it). Black behind white, yellow,
// green and red; white behind blue and brown.
glm::vec3 plateShade(glm::vec3 colour);

// The contrast ratio of two colours (1 for equal ones, 21 for black and white).
float contrastRatio(glm::vec3 a, glm::vec3 b);

// The plate a line over the game's view stands on: a translucent rectangle of the
// contrasting shade around the line's box, so that its letters read on any ground.
struct TextPlate {
  PixelBox box;
  glm::vec3 colour{0.0f};
  float opacity = 0.0f;
};
TextPlate textPlate(const GlyphTable& glyphs, const std::string& text, int penX, int baselineY, float scale,
                    glm::vec3 colour);

// Window pixels (origin bottom-left, y up, depth -1..1) to clip space.
glm::mat4 overlayProjection(float width, float height);

}  // namespace vorn
