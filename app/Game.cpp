#include "app/Game.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameState.h"
#include "base/Console.h"
#include "app/GameConfig.h"

namespace vorn {

WindowSize windowSize;

namespace {

[[noreturn]] void fail(const char* line) {
  std::cout << line << std::endl;
  exitFatal();
}

// No window can be made: the window system is shut down before the report.
[[noreturn]] void failWithoutWindow() {
  glfwTerminate();
  fail("No window ...");
}

// The size of the primary monitor's current mode, or 0 x 0 when there is none.
void primaryScreenSize(int& width, int& height) {
  width = height = 0;
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  if (!mode) return;
  width = mode->width;
  height = mode->height;
}

GLFWwindow* openWindow(const LaunchOptions& options) {
  if (!glfwInit()) fail("GLFW failed :-(");
  int screenWidth = 0, screenHeight = 0;
  primaryScreenSize(screenWidth, screenHeight);
  const std::string sizeProblem = windowSizeProblem(options, screenWidth, screenHeight);
  if (!sizeProblem.empty()) {
    std::cout << sizeProblem << std::endl;
    failWithoutWindow();
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  GLFWmonitor* monitor = nullptr;
  if (options.fullscreen) {
    monitor = glfwGetPrimaryMonitor();
    glfwWindowHint(GLFW_REFRESH_RATE, options.refreshRate);
  }
  GLFWwindow* window =
      glfwCreateWindow(windowSize.windowWidth, windowSize.windowHeight, "Hello, VORN!", monitor, nullptr);
  if (!window) failWithoutWindow();
  glfwMakeContextCurrent(window);
  glewExperimental = GL_TRUE;
  if (glewInit() != GLEW_OK) {
    std::cout << "ERROR: Could init GLEW" << std::endl;
    glfwTerminate();
    exitFatal();
  }
  glGetError();  // an error left pending by the loader is not fatal
  glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);
  glfwSetCursor(window, glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR));
  return window;
}

}  // namespace

int runGame(int argc, char** argv) {
  const CommandLineResult commandLine = readCommandLine(argc, argv);
  for (const std::string& line : commandLine.lines) std::cout << line << std::endl;
  if (commandLine.failed) exitFatal();
  windowSize.windowWidth = commandLine.options.windowWidth;
  windowSize.windowHeight = commandLine.options.windowHeight;

  Game game;
  game.window = openWindow(commandLine.options);
  glfwSetWindowUserPointer(game.window, &game.scene);  // for the scroll callback

  createScene(game.scene, game.window);
  glViewport(0, 0, windowSize.windowWidth, windowSize.windowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  placeScene(game.scene);
  setUpRendering(game.scene, game.renderer);
  runFrameLoop(game);

  releaseScene(game.scene);
  game.renderer.shadowMap = ShadowMap();  // released while the context exists
  glfwTerminate();
  return 0;
}

}  // namespace vorn
