#include "app/GameFlow.h"

#include "app/FrameLoop.h"

namespace vorn {

void runScreen(GLFWwindow*, LoopState&) {}

int culledCount() { return 0; }

}  // namespace vorn
