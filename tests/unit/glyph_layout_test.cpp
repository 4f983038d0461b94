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

// A small font: 'A' 30 px wide with a 40 px advance, reaching 34 above the baseline;
// 'g' 10 below it; ' ' only an advance; 'j' starting 3 px left of its pen.
vorn::GlyphTable smallFont() {
  vorn::GlyphTable glyphs;
  glyphs['A'] = {1, {30, 34}, {2, 34}, 40 * 64};
  glyphs['g'] = {2, {20, 30}, {1, 20}, 25 * 64};
  glyphs[' '] = {0, {0, 0}, {0, 0}, 13 * 64};
  glyphs['j'] = {3, {8, 40}, {-3, 30}, 10 * 64};
  glyphs['\n'] = {4, {50, 90}, {0, 80}, 0};  // not printable: sets no line height
  return glyphs;
}

TEST(GlyphLayoutTest, TextEndAddsTheTruncatedAdvancesOfKnownCharacters) {
  const vorn::GlyphTable glyphs = smallFont();
  EXPECT_EQ(vorn::textEnd(glyphs, "", 7, 0.5f), 7);
  EXPECT_EQ(vorn::textEnd(glyphs, "Ag", 10, 1.0f), 75);
  // Each advance is cut to whole pixels on its own: 20, 12 (12.5), 6 (6.5).
  EXPECT_EQ(vorn::textEnd(glyphs, "Ag ", 0, 0.5f), 38);
  // Characters the font lacks neither move the pen nor enter the table.
  EXPECT_EQ(vorn::textEnd(glyphs, "A\xE9?", 0, 1.0f), 40);
  EXPECT_EQ(glyphs.count('?'), 0u);
}

TEST(GlyphLayoutTest, LineBoxSpansThePenTravelAndTheFontsWholeHeight) {
  const vorn::GlyphTable glyphs = smallFont();
  struct Case {
    std::string text;
    float left, right;
  };
  // The height is the font's (34 up, 10 down), whatever letters the line has.
  for (const Case& c : {Case{"AA", 100, 180}, Case{"A", 100, 140}, Case{"  ", 100, 126}, Case{"", 100, 100},
                        Case{"jA", 97, 150}}) {
    const vorn::PixelBox box = vorn::lineBox(glyphs, c.text, 100, 50, 1.0f);
    EXPECT_FLOAT_EQ(box.left, c.left) << c.text;
    EXPECT_FLOAT_EQ(box.right, c.right) << c.text;
    EXPECT_FLOAT_EQ(box.bottom, 40.0f) << c.text;
    EXPECT_FLOAT_EQ(box.top, 84.0f) << c.text;
  }
  // A last letter whose ink reaches past the pen widens the box to the ink.
  vorn::GlyphTable wide = glyphs;
  wide['W'] = {5, {50, 34}, {0, 34}, 44 * 64};
  EXPECT_FLOAT_EQ(vorn::lineBox(wide, "W", 0, 0, 0.5f).right, 25.0f);
}

TEST(GlyphLayoutTest, PlatesTakeTheShadeThatStandsOutMostFromTheirText) {
  struct Case {
    glm::vec3 text;
    glm::vec3 shade;
  };
  const glm::vec3 black(0.0f), white(1.0f);
  const glm::vec3 brown(139 / 255.0f, 69 / 255.0f, 19 / 255.0f);
  for (const Case& c : {Case{{1, 1, 1}, black}, Case{{1, 1, 0}, black}, Case{{0, 1, 0}, black}, Case{{1, 0, 0}, black},
                        Case{{0, 0, 1}, white}, Case{brown, white}, Case{{0, 0, 0}, white}}) {
    EXPECT_EQ(vorn::plateShade(c.text), c.shade) << c.text.r << " " << c.text.g << " " << c.text.b;
  }
  EXPECT_NEAR(vorn::contrastRatio(black, white), 21.0f, 0.01f);
  EXPECT_NEAR(vorn::contrastRatio(white, black), 21.0f, 0.01f);
  EXPECT_FLOAT_EQ(vorn::contrastRatio(glm::vec3(0.3f), glm::vec3(0.3f)), 1.0f);
}

TEST(GlyphLayoutTest, APlateSurroundsItsLinesBoxAndLetsTheViewShowThrough) {
  const vorn::GlyphTable glyphs = smallFont();
  const vorn::PixelBox line = vorn::lineBox(glyphs, "Ag", 10, 20, 0.5f);
  const vorn::TextPlate plate = vorn::textPlate(glyphs, "Ag", 10, 20, 0.5f, glm::vec3(1, 1, 0));
  EXPECT_LT(plate.box.left, line.left);
  EXPECT_LT(plate.box.bottom, line.bottom);
  EXPECT_GT(plate.box.right, line.right);
  EXPECT_GT(plate.box.top, line.top);
  EXPECT_EQ(plate.colour, glm::vec3(0.0f));
  EXPECT_GT(plate.opacity, 0.5f);
  EXPECT_LT(plate.opacity, 1.0f);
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
