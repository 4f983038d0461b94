#pragma once
// The game flow: runs the screen that the loop's state chooses for a pass (the title
// sequence, a game frame, the won or lost screen) and moves between screens on Enter
// and Escape. The choice itself is a rule of app/LoopState; the texts' places are
// app/OverlayLayout's.
#include "app/LoopState.h"

namespace vorn {

struct Game;

// Runs the screen of one frame-loop pass (title, game frame, won or lost) and returns it.
// A pass that runs another screen than the pass before first forgets every key press
// that sticky keys still hold from the earlier screen, and a game's first frame needs the
// fire button seen released: input given on one screen never acts on the next.
Screen runScreen(Game& game);

}  // namespace vorn
