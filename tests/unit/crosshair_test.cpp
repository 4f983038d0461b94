// The crosshair and the cue of a recent hit, as shapes in pixels: where they stand, that
// they leave the aim point open, and how long a cue lasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "app/OverlayLayout.h"
#include "base/Facts.h"

namespace {

using vorn::GameEvent;
using vorn::HitCue;
using vorn::OverlayShapes;

// Whether `point` lies inside the convex quad `shape` (corners in order, either way round).
bool covers(const vorn::OverlayShape& shape, glm::vec2 point) {
  // Each edge's cross product tells on which side of it the point lies. A point inside is on the
  // same side of all four edges, so one of the two counts stays at 0, whichever way the corners
  // run.
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = shape.corners[i], b = shape.corners[(i + 1) % 4];
    // For the square (0,0), (2,0), (2,2), (0,2), the point (1,1) gives four positive values and is
    // covered. The point (3,1) gives 2 on the first edge but -2 on the second, so it is not.
    const float cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
    positive += cross > 0.0f;
    negative += cross < 0.0f;
  }
  // A point exactly on an edge gives 0 there and raises neither count, so the border belongs to
  // the shape.
  return positive == 0 || negative == 0;
}

// How far from `centre` any corner of `shapes` reaches, in pixels.
float reach(const OverlayShapes& shapes, glm::vec2 centre) {
  // Corners are enough, because no point of a convex quad is farther from the centre than its
  // farthest corner. With no shapes the result is 0.
  float farthest = 0.0f;
  for (const auto& shape : shapes)
    for (const glm::vec2& corner : shape.corners) farthest = std::max(farthest, glm::length(corner - centre));
  return farthest;
}

const int kSizes[][2] = {{320, 240}, {800, 600}, {1280, 720}, {1600, 1200}};

TEST(Crosshair, SmallAtTheViewCentreWithAnOpenCentreAndADarkRimUnderLightArms) {
  for (const auto& size : kSizes) {
    const int width = size[0], height = size[1];
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const OverlayShapes shapes = vorn::crosshairShapes(width, height);
    const glm::vec2 centre(width / 2, height / 2);
    // Fatal, because the loop below indexes shapes 0 to 7.
    ASSERT_EQ(shapes.size(), 8u);
    const float extent = reach(shapes, centre);
    EXPECT_GE(extent, 6.0f) << "too small to see";
    // The limit grows with the window: 12 pixels at a height of 240, 60 at 1200.
    EXPECT_LE(extent, height * 0.05f) << "not small";
    for (const auto& shape : shapes) EXPECT_FALSE(covers(shape, centre)) << "the aim point is covered";
    // Shapes 0 to 3 are the rims and 4 to 7 the arms. The order matters because a rim listed after
    // an arm would be drawn over it.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(shapes[i].colour, glm::vec3(0.0f)) << "rims first";
      EXPECT_EQ(shapes[i + 4].colour, glm::vec3(1.0f)) << "light arms on top";
      EXPECT_EQ(shapes[i + 4].opacity, 1.0f);
    }
  }
}

TEST(HitCue, ShowsAScoredHitInItsPaintOrARefusedOneForAQuarterSecondAndAMissNotAtAll) {
  const glm::vec3 green = vorn::facts::paint.green, red = vorn::facts::paint.red;
  struct Case {
    const char* what;
    vorn::GameEvents events;
    HitCue::Kind kind;
  };
  const Case cases[] = {
      {"scored", {{GameEvent::Kind::PaintScored, {}, green}}, HitCue::Kind::Scored},
      {"refused", {{GameEvent::Kind::PaintRefused, {}, red}}, HitCue::Kind::Refused},
      {"scored outweighs refused",
       {{GameEvent::Kind::PaintScored, {}, green}, {GameEvent::Kind::PaintRefused, {}, red}},
       HitCue::Kind::Scored},
      {"painted again, no points", {{GameEvent::Kind::PaintTaken, {}, green}}, HitCue::Kind::Off},
      {"a shot alone (a miss, so far)", {{GameEvent::Kind::Shot, {}, green}}, HitCue::Kind::Off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh cue for each case, so that nothing carries over from the one before.
    HitCue cue;
    vorn::updateHitCue(cue, 0.016f, c.events);
    EXPECT_EQ(cue.kind, c.kind);
    const OverlayShapes shown = vorn::hitCueShapes(cue, 800, 600);
    EXPECT_EQ(shown.empty(), c.kind == HitCue::Kind::Off);
    for (const auto& shape : shown) EXPECT_FALSE(covers(shape, {400, 300})) << "the cue hides the target";
    if (c.kind == HitCue::Kind::Scored) {
      EXPECT_EQ(shown.back().colour, green) << "in the paint's colour";
    }
    if (c.kind == HitCue::Kind::Refused) {
      EXPECT_NE(shown.back().colour, red) << "not mistaken for a paint";
    }

    // No new events from here on, so only time can change the cue. The two steps add up to 0.26 s,
    // just past the quarter second, while the first alone stays short of it.
    vorn::updateHitCue(cue, 0.2f, {});
    EXPECT_EQ(cue.kind, c.kind) << "still showing after 0.2 s";
    vorn::updateHitCue(cue, 0.06f, {});
    EXPECT_EQ(cue.kind, HitCue::Kind::Off) << "gone after a quarter of a second";
    EXPECT_TRUE(vorn::hitCueShapes(cue, 800, 600).empty());
  }
  // The two cues differ in shape, not only in colour.
  HitCue scored{HitCue::Kind::Scored, green, 0.25f}, refused{HitCue::Kind::Refused, green, 0.25f};
  // Both cues above are given the same green, so only their geometry can tell them apart.
  const glm::vec2 centre(400, 300);
  const auto scoredShapes = vorn::hitCueShapes(scored, 800, 600), refusedShapes = vorn::hitCueShapes(refused, 800, 600);
  // The offset (1, 1) has length 1.41, so this point lies about 0.85 of the scored cue's reach
  // from the centre, on the diagonal. The same point is tried on both cues.
  const glm::vec2 diagonal = centre + glm::vec2(1, 1) * (reach(scoredShapes, centre) * 0.6f);
  const bool scoredOnDiagonal = std::any_of(scoredShapes.begin(), scoredShapes.end(),
                                            [&](const auto& shape) { return covers(shape, diagonal); });
  const bool refusedOnDiagonal = std::any_of(refusedShapes.begin(), refusedShapes.end(),
                                             [&](const auto& shape) { return covers(shape, diagonal); });
  EXPECT_TRUE(scoredOnDiagonal);
  EXPECT_FALSE(refusedOnDiagonal);
}

}  // namespace
