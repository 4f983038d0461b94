#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>

#include "physics/PlayerState.h"

namespace {

const glm::vec3 blue(0, 0, 1), brown(139 / 255.0f, 69 / 255.0f, 19 / 255.0f), green(0, 1, 0),
    red(1, 0, 0), yellow(1, 1, 0);

glm::vec4 paint(glm::vec3 rgb, float amount) { return glm::vec4(rgb, amount); }

// Operations applied to a new instance: n = nextColour, u = usePaint, g = addGreenPaint.
struct PaintCase {
  std::string operations;
  std::string selected;
  glm::vec4 current;
  float greenAmount;
  float yellowAmount;
};

class PlayerStatePaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(PlayerStatePaint, SelectionAndAmountsStayInStep) {
  const PaintCase& c = GetParam();
  vorn::PlayerState state;
  for (char op : c.operations) {
    if (op == 'n') state.nextColour();
    if (op == 'u') state.usePaint();
    if (op == 'g') state.addGreenPaint();
  }
  const vorn::ColourEntry entry = state.getCurrentColour();
  const auto colours = state.getColours();
  EXPECT_EQ(entry.name, c.selected);
  EXPECT_EQ(entry.colour, c.current);
  EXPECT_EQ(colours.at(entry.name), entry.colour) << "the selection is a copy of its table entry";
  EXPECT_EQ(colours.at("green").w, c.greenAmount);
  EXPECT_EQ(colours.at("yellow").w, c.yellowAmount);
  for (const char* untouched : {"blue", "brown", "red"}) EXPECT_EQ(colours.at(untouched).w, 50.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerStatePaint,
    ::testing::Values(
        PaintCase{"", "yellow", paint(yellow, 50), 50, 50},
        // Selection walks the names in byte order and wraps after the last.
        PaintCase{"n", "blue", paint(blue, 50), 50, 50},
        PaintCase{"nn", "brown", paint(brown, 50), 50, 50},
        PaintCase{"nnn", "green", paint(green, 50), 50, 50},
        PaintCase{"nnnn", "red", paint(red, 50), 50, 50},
        PaintCase{"nnnnn", "yellow", paint(yellow, 50), 50, 50},
        // Paint runs out in both copies; an empty colour can still be selected.
        PaintCase{std::string(50, 'u'), "yellow", paint(yellow, 0), 50, 0},
        PaintCase{std::string(50, 'u') + "nnnnn", "yellow", paint(yellow, 0), 50, 0},
        // A pick-up while another colour is selected reaches the selection later.
        PaintCase{"nnnng", "red", paint(red, 50), 60, 50},
        PaintCase{"nnnngnnnn", "green", paint(green, 60), 60, 50},
        // A pick-up while green is selected raises both copies; no upper bound.
        PaintCase{"nnng", "green", paint(green, 60), 60, 50},
        PaintCase{"nnngggu", "green", paint(green, 79), 79, 50}));

TEST(PlayerState, BrownHasTheTreeTargetBitPattern) {
  // Hits compare colours exactly; brown must equal the tree meshes' target.
  vorn::PlayerState state;
  const glm::vec4 brownEntry = state.getColours().at("brown");
  EXPECT_EQ(brownEntry.x, 0.54509807f);
  EXPECT_EQ(brownEntry.y, 0.27058825f);
  EXPECT_EQ(brownEntry.z, 0.07450981f);
}

TEST(PlayerState, CounterStartsAtThreeAndCanBeSetAndLowered) {
  vorn::PlayerState state;
  EXPECT_EQ(state.getCounter(), 3);
  state.decrementCounter();
  EXPECT_EQ(state.getCounter(), 2);
  state.setCounter(-7);
  state.decrementCounter();
  EXPECT_EQ(state.getCounter(), -8);
}

TEST(PlayerState, NextColourReturnsTheNewSelection) {
  vorn::PlayerState state;
  EXPECT_EQ(state.nextColour(), paint(blue, 50));
  EXPECT_EQ(state.getCurrentColour().name, "blue");
}

}  // namespace
