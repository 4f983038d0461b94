#pragma once
#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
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

// The outline that keeps a text of `colour` readable over any background: black around
// light colours, white around dark ones (blue, red, brown), judged by luminance.
glm::vec3 outlineColour(glm::vec3 colour);
// How far, in whole pixels, the outline reaches beyond the letters at `scale`.
int outlineWidth(float scale);

// Window pixels (origin bottom-left, y up, depth -1..1) to clip space.
glm::mat4 overlayProjection(float width, float height);

}  // namespace vorn
