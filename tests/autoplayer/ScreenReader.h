#pragma once
// What the automated player reads off the game's window, from screenshots alone: the
// title sequence, the overlay's points and paint lines (placed by the game's own
// overlay layouts), the selected colour, the result screen, how much the view moved,
// and the skyline against the night sky. Does not: take the screenshots or act.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/OverlayLayout.h"
#include "support/XSession.h"
#include "tests/autoplayer/Aim.h"

namespace autoplayer {

class ScreenReader {
 public:
  ScreenReader(int width, int height) : width_(width), height_(height) {}

  // Where a line of the overlay is read: pixels from the top left, far sides excluded.
  struct Box {
    int x0, y0, x1, y1;
  };
  Box pointsLineBox() const;
  Box paintLineBox() const;

  bool showsTitleLetters(const tm_test::Image& image) const;
  bool showsPressEnter(const tm_test::Image& image) const;

  // The points line's text as read, e.g. "Points: 150".
  std::string pointsLineText(const tm_test::Image& image) const;
  // Whether the points line (top left, up to the countdown) came or went in any pixel.
  bool pointsLineChanged(const tm_test::Image& before, const tm_test::Image& after) const;
  // Whether the paint line, drawn in `colour`, changed: it counts down by one for
  // every shot the game fired.
  bool paintLineChanged(const tm_test::Image& before, const tm_test::Image& after, const std::string& colour) const;
  // The paint line's text as read in `colour`, e.g. "green: 50".
  std::string paintLineText(const tm_test::Image& image, const std::string& colour) const;
  // Whether the paint line stands against the night sky: most of its box is dark
  // (the letters and their plate cover the rest).
  bool skyBehindPaintLine(const tm_test::Image& image) const;
  // The colour the paint line is drawn in: the selected paint; empty when unclear.
  std::string selectedColour(const tm_test::Image& image) const;

  // A line of the overlay as read where its layout puts it, in its own colour.
  std::string lineText(const tm_test::Image& image, const vorn::OverlayText& line) const;

  // The won or lost screen: two yellow lines (the first at half height, from a tenth
  // of the width), told apart by reading the first. Yellow paint in the view can light
  // up the same places, hence the reading. None while another screen shows.
  struct Result {
    bool won = false;
    std::string text;     // the first line as read
    std::string summary;  // the points and seconds below it as read, e.g. "3150 points in 107 seconds"
    std::string best;     // the best game above that, e.g. "Best: 3150 points in 107 seconds   New best!"
  };
  std::optional<Result> readResult(const tm_test::Image& image) const;

  // The crosshair's grey frame: a ball landed on a target that refused its paint (one
  // that takes another colour, such as the ground, or in a shared match one that
  // another player painted first). It shows for a quarter of a second of game time, so
  // it is watched in a small part of the window, around the crosshair: refusedCueBox.
  // `image` is the window, or its part from (left, top).
  Box refusedCueBox() const;
  bool showsRefusedCue(const tm_test::Image& image, int left = 0, int top = 0) const;

  // A shared match's final table on the result screen, as read: a row per player, the
  // winner first; the player's own row is drawn in yellow, the others in white. Points
  // that do not read as a number are -1.
  struct TableRow {
    std::string name;
    int points = -1;
    bool own = false;
  };
  std::vector<TableRow> readFinalTable(const tm_test::Image& image) const;

  // How much the view between the overlay lines differs: mean absolute difference per
  // channel over every other pixel.
  static double viewDifference(const tm_test::Image& a, const tm_test::Image& b);

  // The skyline in view: in every eighth column, the first pixel below the overlay's
  // top line that is not sky, as (yaw, elevation) from the view the player believes it
  // has. Columns with sky to the bottom are left out.
  std::vector<std::pair<float, float>> skylineSeen(const tm_test::Image& image, Bearing believed) const;

 private:

  int width_;
  int height_;
};

}  // namespace autoplayer
