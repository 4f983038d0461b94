/*
 * Assembles one real game in a GLFW window and lets benchmarks resize it and run passes of its
 * loop. sharedGame has to come first: it opens the window, makes the GL context current and builds
 * the scene, and the other functions take the game it returns. They share vorn::windowSize, which
 * resize updates and both passes use for the viewport.
 */
#include "bench/BenchGame.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <iostream>
#include <stdexcept>

#include "app/GameFlow.h"
#include "app/GameState.h"
#include "platform/GlfwPlatform.h"
#include "base/Facts.h"
#include "support/XvfbDisplay.h"

namespace tm_bench {

namespace {

// A visible 3.3 core window on the process's private Xvfb display, made current,
// with no swap interval: frames go as fast as the renderer allows.
GLFWwindow* openWindow(int width, int height) {
  // The display is asked for first, since glfwInit needs one to connect to.
  if (tm_test::sharedDisplay().empty() || !glfwInit()) throw std::runtime_error("no X display for GL");
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  GLFWwindow* window = glfwCreateWindow(width, height, vorn::facts::names.windowTitle, nullptr, nullptr);
  if (!window) throw std::runtime_error("no 3.3 core window");
  glfwMakeContextCurrent(window);
  glfwSwapInterval(0);
  glewExperimental = GL_TRUE;
  if (glewInit() != GLEW_OK) throw std::runtime_error("GLEW did not load");
  // glewInit can leave a GL error behind in a core context; reading it here keeps it from being
  // blamed on later calls.
  glGetError();
  return window;
}

// The cast holds only for a game built on a GlfwPlatform, as sharedGame builds it.
GLFWwindow* windowOf(vorn::Game& game) { return static_cast<vorn::GlfwPlatform&>(game.platform).handle(); }

}  // namespace

// rdbuf installs the sink and returns the buffer it replaced, which the destructor puts back.
MutedStandardOutput::MutedStandardOutput() : saved(std::cout.rdbuf(sink.rdbuf())) {}
MutedStandardOutput::~MutedStandardOutput() { std::cout.rdbuf(saved); }

vorn::Game& sharedGame() {
  // The lambda runs once; if it throws, the static stays unset and the next call tries again.
  static vorn::Game* game = [] {
    auto* platform = new vorn::GlfwPlatform(openWindow(vorn::windowSize.windowWidth, vorn::windowSize.windowHeight));
    auto* assembled = new vorn::Game(*platform);
    // Lives until the lambda returns, so the whole assembly below is muted.
    MutedStandardOutput muted;
    vorn::createScene(assembled->scene, assembled->platform);
    glViewport(0, 0, vorn::windowSize.windowWidth, vorn::windowSize.windowHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    vorn::placeScene(assembled->scene);
    vorn::setUpRendering(assembled->scene, assembled->renderer);
    assembled->loop.titleScreen = false;
    assembled->loop.targetPoints = vorn::rules::pointsToWin;
    assembled->loop.countdown = vorn::rules::gameLengthSeconds;
    assembled->loop.frameTime = fixedFrameTime;
    // The eye starts where the player stands, as the game's long first frame (the
    // whole title sequence) leaves it: with the fixed frame time, the pull towards
    // the eye's waiting place would fling the body across the level.
    vorn::Camera& camera = *assembled->scene.camera;
    camera.updateVectors();
    camera.setPosition(assembled->scene.playerPosition);
    return assembled;
  }();
  glfwMakeContextCurrent(windowOf(*game));
  return *game;
}

void resize(vorn::Game& game, int width, int height) {
  GLFWwindow* window = windowOf(game);
  glfwSetWindowSize(window, width, height);
  // The window system applies a new size later, so events are handled until the framebuffer
  // agrees, for at most 200 waits of 10 ms, about two seconds.
  for (int tries = 0; tries < 200; ++tries) {
    glfwWaitEventsTimeout(0.01);
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    if (w == width && h == height) break;
  }
  // Takes the size actually reached, which may differ from the one asked for if the waits ran out.
  glfwGetFramebufferSize(window, &vorn::windowSize.windowWidth, &vorn::windowSize.windowHeight);
}

void runGameLoopPass(vorn::Game& game) {
  glViewport(0, 0, vorn::windowSize.windowWidth, vorn::windowSize.windowHeight);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  vorn::pollEvents(game.platform, game.scene, game.input, game.events);
  game.events.clear();
  // Set again on each pass, so the time a frame really took never enters the game's step.
  game.loop.frameTime = fixedFrameTime;
  vorn::runScreen(game);
  game.platform.swapBuffers();
}

void runBareLoopPass(vorn::Game& game) {
  glViewport(0, 0, vorn::windowSize.windowWidth, vorn::windowSize.windowHeight);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  game.platform.pollEvents();
  game.platform.swapBuffers();
}

}  // namespace tm_bench
