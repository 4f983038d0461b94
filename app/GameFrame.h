#pragma once

namespace vorn {

struct Game;

// One frame of a running game, the only screen that moves the world: the timer reset,
// the ground test, the cubes, the lit pass and texts, the arrow to the floating cube,
// the crosshair, the paint hits, the paint balls and the physics view when they are
// switched on, mouse and keys, the player physics, the pick-up, the window size, the
// matrices for the next frame, and P.
void runGameFrame(Game& game);

// A pass of a game held still by P: the scene as the last game frame left it, its texts
// and the paused line; nothing moves. The timer is reset as in a game frame, so the time
// spent paused is no game time. Escape quits; P (let go) goes on with the game. In a
// shared match the match goes on: the pass is a game frame without the player's hands,
// the cursor free, "Paused: the match goes on" over it.
void runPausedFrame(Game& game);

// Reads the drawing area's size into the program-wide window size (a height of 0 is
// kept as 1); true when it changed. Needs no scene: the start reads it before any.
bool readWindowSize(Game& game);

// readWindowSize(); when the size changed, the overlay's pixel mapping follows it.
void followWindowSize(Game& game);

}  // namespace vorn
