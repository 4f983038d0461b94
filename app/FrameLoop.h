#pragma once
#include "app/LoopState.h"

namespace vorn {

struct Game;

// Runs passes (viewport, clear, poll, what a shared match said, one screen, what the
// player did told to a shared match, swap, fatal GL error check, timing,
// then the pass's events handed on: the recording's second, the crosshair's cue, the
// sound) until the window is asked to close. The timer is reset only by game frames and
// paused passes.
void runFrameLoop(Game& game);

}  // namespace vorn
