#pragma once

struct GLFWwindow;

namespace vorn {

struct LoopState;

// The screen of one frame-loop pass: the title sequence, a game frame, or the won
// or lost screen. May change the loop state's titleScreen, targetPoints, countdown.
void runScreen(GLFWwindow* window, LoopState& state);

// Level meshes skipped by culling in the last lit pass, for the once-a-second report.
int culledCount();

}  // namespace vorn
