// The names over the other players' figures: which show, where, how large, in what order.
#include "app/FigureLabels.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "view/Camera.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// Every printable character 10 pixels wide at scale 1, 36 above the baseline, 12 below.
vorn::GlyphTable evenFont() {
  vorn::GlyphTable glyphs;
  for (char c = ' '; c <= '~'; ++c) glyphs[c] = {1, {10, 48}, {0, 36}, 10 * 64};
  return glyphs;
}

// The game's projection, the eye at (0, 4, 0) looking along +z.
const glm::vec3 kEye(0.0f, 4.0f, 0.0f);
const glm::mat4 kViewProjection = vorn::gameProjection(kWidth, kHeight) *
                                  glm::lookAt(kEye, kEye + glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));

vorn::FigureView figureAt(glm::vec3 eye, std::string name = "Ada") {
  vorn::FigureView figure;
  figure.eye = eye;
  figure.name = std::move(name);
  return figure;
}

glm::vec2 onScreen(glm::vec3 point) {
  const glm::vec3 window = glm::project(point, glm::mat4(1.0f), kViewProjection, glm::vec4(0, 0, kWidth, kHeight));
  return {window.x, window.y};
}

vorn::PixelBox plateOf(const vorn::GlyphTable& glyphs, const vorn::OverlayText& label) {
  return vorn::textPlate(glyphs, label.text, label.x, label.y, label.scale, label.colour).box;
}

// A figure ahead has its name white on a plate, centred over its head and clear of it;
// a figure whose head is behind the eye, to the side of the view, above it, beyond the
// far plane, or who has no name, has none.
TEST(FigureLabels, OnlyFiguresWhoseHeadIsInViewHaveANameCentredAboveIt) {
  const vorn::GlyphTable glyphs = evenFont();
  const vorn::FigureView ahead = figureAt({1.0f, 4.0f, 6.0f});
  const vorn::OverlayTexts shown = vorn::figureLabels(glyphs, {ahead}, kViewProjection, kWidth, kHeight);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Ada");
  EXPECT_EQ(shown[0].colour, glm::vec3(1.0f));
  EXPECT_TRUE(shown[0].onPlate);
  const vorn::PixelBox plate = plateOf(glyphs, shown[0]);
  const glm::vec2 headTop = onScreen(ahead.eye + glm::vec3(0, vorn::kFigureHeadRadius, 0));
  EXPECT_NEAR((plate.left + plate.right) / 2, headTop.x, 1.0f);
  EXPECT_GT(plate.bottom, headTop.y);
  EXPECT_LT(plate.bottom, headTop.y + 30.0f) << "the name floats away from its figure";

  struct Case {
    const char* where;
    vorn::FigureView figure;
  };
  for (const Case& c : {Case{"behind the eye", figureAt({0, 4, -6})}, Case{"far to the side", figureAt({20, 4, 6})},
                        Case{"high above the view", figureAt({0, 30, 6})},
                        Case{"beyond the far plane", figureAt({0, 4, 150})}, Case{"nameless", figureAt({0, 4, 6}, "")}})
    EXPECT_TRUE(vorn::figureLabels(glyphs, {c.figure}, kViewProjection, kWidth, kHeight).empty()) << c.where;
}

// Near names are as large as the game's lines; farther ones shrink, never growing with
// distance, down to a floor that the farthest keep. Farthest are listed first, so the
// nearest is drawn on top.
TEST(FigureLabels, NamesShrinkWithDistanceToAFloorAndTheNearestComesLast) {
  const vorn::GlyphTable glyphs = evenFont();
  std::vector<vorn::FigureView> figures;
  for (float distance : {3.0f, 6.0f, 10.0f, 14.0f, 20.0f, 40.0f, 90.0f})
    figures.push_back(figureAt({0.0f, 4.0f, distance}, "P" + std::to_string(static_cast<int>(distance))));
  const vorn::OverlayTexts shown = vorn::figureLabels(glyphs, figures, kViewProjection, kWidth, kHeight);
  ASSERT_EQ(shown.size(), figures.size());
  EXPECT_EQ(shown.front().text, "P90");
  EXPECT_EQ(shown.back().text, "P3");
  EXPECT_FLOAT_EQ(shown.back().scale, vorn::gameTextScale(kWidth));
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i].scale, shown[i - 1].scale) << shown[i].text;
  EXPECT_LT(shown.front().scale, 0.75f * shown.back().scale) << "far names do not shrink";
  EXPECT_FLOAT_EQ(shown.front().scale, shown[1].scale) << "no floor";
  EXPECT_GE(shown.front().scale, vorn::gameTextScale(0)) << "below the smallest readable size";
}

// A head at the edge of the view keeps its name wholly inside the drawing area.
TEST(FigureLabels, NamesAtTheEdgeOfTheViewStayInside) {
  const vorn::GlyphTable glyphs = evenFont();
  for (glm::vec3 eye : {glm::vec3(4.9f, 4.0f, 6.0f), glm::vec3(-4.9f, 4.0f, 6.0f), glm::vec3(0.0f, 7.1f, 6.0f)}) {
    const vorn::OverlayTexts shown =
        vorn::figureLabels(glyphs, {figureAt(eye, "Bartholomew")}, kViewProjection, kWidth, kHeight);
    ASSERT_EQ(shown.size(), 1u) << eye.x << ", " << eye.y;
    const vorn::PixelBox plate = plateOf(glyphs, shown[0]);
    EXPECT_GE(plate.left, 0.0f);
    EXPECT_LE(plate.right, static_cast<float>(kWidth));
    EXPECT_GE(plate.bottom, 0.0f);
    EXPECT_LE(plate.top, static_cast<float>(kHeight));
  }
}

}  // namespace
