#pragma once
#include "app/LoopState.h"

namespace vorn {

struct Game;

// Runs passes (viewport, clear, poll, one screen, swap, fatal GL error check, timing,
// sound) until the window is asked to close. The timer is reset only by game frames.
void runFrameLoop(Game& game);

}  // namespace vorn
