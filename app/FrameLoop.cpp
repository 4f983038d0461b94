#include "app/FrameLoop.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <iostream>

#include "app/GameConfig.h"
#include "app/GameFlow.h"
#include "app/GameState.h"
#include "base/Console.h"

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
