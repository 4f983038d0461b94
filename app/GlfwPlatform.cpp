/*
 * Answers the game's questions about window, keys, mouse and clock through GLFW, and opens the
 * window they are asked of. openGameWindow() starts GLFW, checks the wanted size, creates a 3.3
 * core context, makes it current and only then loads the OpenGL functions; the platform it returns
 * shuts GLFW down when terminated or destroyed. New key presses and wheel steps arrive while
 * pollEvents() runs.
 */
#include "app/GlfwPlatform.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <iostream>

#include "base/Console.h"

namespace vorn {

namespace {

int glfwKeyOf(Key key) {
  switch (key) {
    case Key::Escape: return GLFW_KEY_ESCAPE;
    case Key::Enter: return GLFW_KEY_ENTER;
    case Key::Space: return GLFW_KEY_SPACE;
    case Key::W: return GLFW_KEY_W;
    case Key::A: return GLFW_KEY_A;
    case Key::S: return GLFW_KEY_S;
    case Key::D: return GLFW_KEY_D;
    case Key::F2: return GLFW_KEY_F2;
    case Key::F3: return GLFW_KEY_F3;
    case Key::F4: return GLFW_KEY_F4;
    case Key::F5: return GLFW_KEY_F5;
    case Key::F6: return GLFW_KEY_F6;
    case Key::F7: return GLFW_KEY_F7;
    case Key::F8: return GLFW_KEY_F8;
    case Key::F9: return GLFW_KEY_F9;
  }
  return GLFW_KEY_UNKNOWN;
}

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
PixelSize primaryScreenSize() {
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  if (!mode) return {};
  return {mode->width, mode->height};
}

}  // namespace

GlfwPlatform::GlfwPlatform(GLFWwindow* window) : window(window) {
  // The scroll callback finds this object through the stored address, so the object must stay
  // where it is while the window lives; passing on the unique_ptr from openGameWindow() does not
  // move it.
  glfwSetWindowUserPointer(window, this);
  glfwSetScrollCallback(window, [](GLFWwindow* w, double, double yOffset) {
    // Counts events, not distance or direction: one notch up and one down in the same poll make 2,
    // and a purely sideways scroll adds nothing.
    if (yOffset != 0.0) static_cast<GlfwPlatform*>(glfwGetWindowUserPointer(w))->wheelSteps += 1;
  });
}

GlfwPlatform::~GlfwPlatform() { terminate(); }

bool GlfwPlatform::shouldClose() { return glfwWindowShouldClose(window) != 0; }

int GlfwPlatform::pollEvents() {
  // The callback runs inside glfwPollEvents(), so clearing the count first makes it cover this
  // poll alone.
  wheelSteps = 0;
  glfwPollEvents();
  return wheelSteps;
}

double GlfwPlatform::time() { return glfwGetTime(); }
// With sticky keys on, asking uses up a latched press: a key tapped and released before the poll
// reads pressed once, then released, while a held key goes on reading pressed.
bool GlfwPlatform::keyPressed(Key key) { return glfwGetKey(window, glfwKeyOf(key)) != GLFW_RELEASE; }
bool GlfwPlatform::fireButtonPressed() { return glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_RELEASE; }

CursorPosition GlfwPlatform::cursorPosition() {
  CursorPosition position;
  glfwGetCursorPos(window, &position.x, &position.y);
  return position;
}

PixelSize GlfwPlatform::drawingAreaSize() {
  PixelSize size;
  glfwGetFramebufferSize(window, &size.width, &size.height);
  return size;
}

void GlfwPlatform::setTime(double seconds) { glfwSetTime(seconds); }

void GlfwPlatform::forgetLatchedKeys() {
  // Each read clears that key's latch and its answer is dropped. A key still held down reads
  // pressed afterwards all the same.
  for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) glfwGetKey(window, key);
}

void GlfwPlatform::setCursorPosition(CursorPosition position) { glfwSetCursorPos(window, position.x, position.y); }
void GlfwPlatform::requestClose() { glfwSetWindowShouldClose(window, GLFW_TRUE); }
void GlfwPlatform::setTitle(const char* title) { glfwSetWindowTitle(window, title); }
void GlfwPlatform::swapBuffers() { glfwSwapBuffers(window); }

void GlfwPlatform::terminate() {
  // The destructor calls this again after an explicit call; the null window keeps GLFW from being
  // shut down twice.
  if (window == nullptr) return;
  window = nullptr;
  glfwTerminate();
}

std::unique_ptr<GlfwPlatform> openGameWindow(const LaunchOptions& options) {
  if (!glfwInit()) fail("GLFW failed :-(");
  const PixelSize screen = primaryScreenSize();
  const std::string sizeProblem = windowSizeProblem(options, screen.width, screen.height);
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
  GLFWwindow* window = glfwCreateWindow(options.windowWidth, options.windowHeight, "Hello, VORN!", monitor, nullptr);
  if (!window) failWithoutWindow();
  glfwMakeContextCurrent(window);
  // glewInit() needs the context made current above, and this flag lets GLEW load entry points
  // that a core profile does not list in the old way.
  glewExperimental = GL_TRUE;
  if (glewInit() != GLEW_OK) {
    std::cout << "ERROR: Could init GLEW" << std::endl;
    glfwTerminate();
    exitFatal();
  }
  glGetError();  // an error left pending by the loader is not fatal
  glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);
  // No handle to the cursor is kept: glfwTerminate() destroys it along with the window.
  glfwSetCursor(window, glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR));
  return std::make_unique<GlfwPlatform>(window);
}

}  // namespace vorn
