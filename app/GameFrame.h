#pragma once

namespace vorn {

struct Game;

// One frame of a running game, the only screen that moves the world: the timer reset,
// the ground test, the cubes, the lit pass and texts, the arrow to the floating cube,
// the paint hits, the paint balls and the physics view when they are switched on, mouse
// and keys, the player physics, the pick-up, the window size, and the matrices for the
// next frame.
void runGameFrame(Game& game);

}  // namespace vorn
