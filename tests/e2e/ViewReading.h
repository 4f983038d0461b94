#pragma once
// Reading the game's view in end-to-end tests: where the view looks, as the skyline
// against the night sky tells it, and the crosshair at its centre.
#include "support/XSession.h"
#include "tests/autoplayer/Aim.h"

namespace tm_test {

// How far the view in `image` (a game at 800 x 600 with its default field of view) is
// turned from `believed`: the yaw shift that lays the skyline seen onto the level's, as
// seen from the player's start, and the mean elevation left over once it is laid (near
// zero when the pitch is the believed one). `columns` of the view showed the skyline.
struct SkylineMatch {
  float yawOff = 0.0f, elevationOff = 0.0f;
  size_t columns = 0;
};
SkylineMatch matchSkyline(const Image& image, autoplayer::Bearing believed);

// The start view's bearing.
autoplayer::Bearing startBearing();

// Whether `around`, a square captured about the centre of the view, shows the crosshair:
// its arms (white) with their dark rims, on either side of an open centre.
bool showsCrosshair(const Image& around);

}  // namespace tm_test
