#include "app/FrameLoop.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <iostream>
#include <sstream>

#include "app/Console.h"
#include "app/Game.h"
#include "app/GameConfig.h"
#include "app/GameFlow.h"
#include "render/RenderSettings.h"

namespace vorn {

namespace {

// A pending OpenGL error after a swap is fatal: report, shut the window system down, pause, exit 1.
void stopOnGlError() {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR) return;
  std::cout << "ERROR: OpenGL Error: " << error << std::endl;
  glfwTerminate();
  exitFatal();
}

}  // namespace

std::string frameTimeLine(double frameTime) {
  std::ostringstream line;
  const float budgetMs = 16.666666f;  // one 60 Hz frame, kept as the single-precision value
  line << "frametime:" << frameTime * 1000 << "ms" << " ~   =" << 1 / frameTime << "fps "
       << (budgetMs - frameTime * 100);
  return line.str();
}

void advanceTiming(LoopState& state, Screen screen, double now, int culledCount) {
  const double previousReading = state.frameTime;
  state.frameTime = static_cast<float>(now);
  const bool resultScreen = screen == Screen::Won || screen == Screen::Lost;
  const double elapsed = resultScreen ? state.frameTime - previousReading : state.frameTime;
  state.secondTimer = static_cast<float>(state.secondTimer + elapsed);
  if (state.secondTimer >= 1.0f && screen != Screen::Title) {
    if (renderSettings.frameTimeEnabled) std::cout << frameTimeLine(state.frameTime) << std::endl;
    if (renderSettings.cullingEnabled)
      std::cout << "Number of Culled Objects: " << culledCount << std::endl;
    state.countdown -= 1;
    state.secondTimer = 0.0f;
  }
}

void runFrameLoop(Game& game) {
  while (!glfwWindowShouldClose(game.window)) {
    glViewport(0, 0, windowSize.windowWidth, windowSize.windowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwPollEvents();
    const Screen screen = runScreen(game);
    glfwSwapBuffers(game.window);
    stopOnGlError();
    advanceTiming(game.loop, screen, glfwGetTime(), game.renderer.culledCount);
  }
}

}  // namespace vorn
