#include "view/GlyphLayout.h"

#include <gtest/gtest.h>

namespace {

using vorn::Glyph;

TEST(GlyphLayoutTest, PenAdvanceIsTruncatedToWholePixels) {
  struct Case {
    int pen;
    std::uint32_t advance;  // 1/64 pixel
    float scale;
    int expected;
  };
  for (const Case& c : {
           Case{0, 1600, 0.5f, 12},    // 25 px at half scale: 12.5 cut to 12
           Case{10, 1600, 1.0f, 35},   // native metrics
           Case{7, 1663, 0.5f, 19},    // fractional 1/64 parts are dropped before scaling: 25 px
           Case{100, 0, 0.5f, 100},    // an all-zero glyph leaves the pen where it is
           Case{-10, 1600, 0.5f, 2},   // left of the window: -10 + 12.5 = 2.5 cut to 2
           Case{-20, 1600, 0.5f, -7},  // -7.5 truncated toward zero, not floored
       }) {
    Glyph glyph;
    glyph.advance = c.advance;
    EXPECT_EQ(vorn::advancePen(c.pen, glyph, c.scale), c.expected)
        << "pen " << c.pen << " advance " << c.advance << " scale " << c.scale;
  }
}

TEST(GlyphLayoutTest, QuadSitsOnTheBaselineWithTheBitmapTopUp) {
  Glyph glyph;
  glyph.size = {20, 35};
  glyph.bearing = {3, 26};  // 9 rows below the baseline
  const vorn::GlyphQuad quad = vorn::glyphQuad(glyph, 10, 100, 0.5f);
  const float left = 10 + 1.5f, right = left + 10.0f, bottom = 100 - 4.5f, top = bottom + 17.5f;
  const vorn::GlyphQuad expected = {left, top, 0, 0, left,  bottom, 0, 1, right, bottom, 1, 1,
                                    left, top, 0, 0, right, bottom, 1, 1, right, top,    1, 0};
  EXPECT_EQ(quad, expected);
}

TEST(GlyphLayoutTest, AllZeroGlyphGivesAQuadOfNoArea) {
  const vorn::GlyphQuad quad = vorn::glyphQuad(Glyph{}, 40, 50, 2.0f);
  for (int vertex = 0; vertex < vorn::kQuadVertices; ++vertex) {
    EXPECT_EQ(quad[vertex * 4], 40.0f);
    EXPECT_EQ(quad[vertex * 4 + 1], 50.0f);
  }
}

TEST(GlyphLayoutTest, OverlayProjectionMapsWindowPixelsToClipSpace) {
  const glm::mat4 p = vorn::overlayProjection(800.0f, 600.0f);
  struct Case {
    glm::vec2 pixel;
    glm::vec2 clip;
  };
  for (const Case& c : {Case{{0, 0}, {-1, -1}}, Case{{800, 600}, {1, 1}}, Case{{400, 150}, {0, -0.5f}}}) {
    const glm::vec4 clip = p * glm::vec4(c.pixel, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(clip.x, c.clip.x);
    EXPECT_FLOAT_EQ(clip.y, c.clip.y);
    EXPECT_FLOAT_EQ(clip.w, 1.0f);
  }
  EXPECT_FLOAT_EQ(p[2][2], -1.0f);
}

}  // namespace
