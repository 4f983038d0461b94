#include "platform/GlfwPlatform.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <iostream>
#include <sstream>
#include <string>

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
    case Key::Digit1: return GLFW_KEY_1;
    case Key::Digit2: return GLFW_KEY_2;
    case Key::Digit3: return GLFW_KEY_3;
    case Key::Digit4: return GLFW_KEY_4;
    case Key::Digit5: return GLFW_KEY_5;
    case Key::P: return GLFW_KEY_P;
    case Key::M: return GLFW_KEY_M;
    case Key::Tab: return GLFW_KEY_TAB;
    case Key::O: return GLFW_KEY_O;
    case Key::Up: return GLFW_KEY_UP;
    case Key::Down: return GLFW_KEY_DOWN;
    case Key::Left: return GLFW_KEY_LEFT;
    case Key::Right: return GLFW_KEY_RIGHT;
  }
  return GLFW_KEY_UNKNOWN;
}

// The window system says why a call failed only through its error callback: the
// latest description it gave since the call began.
std::string latestGlfwError;

void rememberGlfwError(int code, const char* description) {
  std::ostringstream line;
  line << "GLFW error 0x" << std::hex << code << ": " << (description ? description : "(no description)");
  latestGlfwError = line.str();
}

[[noreturn]] void fail(const char* line) {
  std::cout << line << std::endl;
  exitFatal();
}

// A call of the window system failed: its own reason, when it gave one, on the line
// before `line`.
[[noreturn]] void failWithReason(const char* line) {
  if (!latestGlfwError.empty()) std::cout << latestGlfwError << std::endl;
  fail(line);
}

constexpr const char* kNoWindow = "No window ...";

}  // namespace

namespace {
GlfwPlatform& platformOf(GLFWwindow* window) { return *static_cast<GlfwPlatform*>(glfwGetWindowUserPointer(window)); }
}  // namespace

GlfwPlatform::GlfwPlatform(GLFWwindow* window) : window(window) {
  glfwSetWindowUserPointer(window, this);
  glfwSetScrollCallback(window, [](GLFWwindow* w, double, double yOffset) {
    if (yOffset != 0.0) platformOf(w).wheelSteps += 1;
  });
  // The library reports a crossing first, then the position it jumped to, in one go.
  glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
    GlfwPlatform& platform = platformOf(w);
    if (!entered || !platform.captured) return;
    platform.crossing = true;
    glfwGetCursorPos(w, &platform.beforeCrossing.x, &platform.beforeCrossing.y);
  });
  glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
    GlfwPlatform& platform = platformOf(w);
    if (!platform.crossing) return;
    platform.crossing = false;
    platform.crossingCorrection.x += platform.beforeCrossing.x - x;
    platform.crossingCorrection.y += platform.beforeCrossing.y - y;
  });
}

GlfwPlatform::~GlfwPlatform() { terminate(); }

bool GlfwPlatform::shouldClose() { return glfwWindowShouldClose(window) != 0; }

int GlfwPlatform::pollEvents() {
  wheelSteps = 0;
  glfwPollEvents();
  crossing = false;  // a crossing that did not move the cursor
  return wheelSteps;
}

double GlfwPlatform::time() { return glfwGetTime(); }
bool GlfwPlatform::keyPressed(Key key) { return glfwGetKey(window, glfwKeyOf(key)) != GLFW_RELEASE; }
bool GlfwPlatform::fireButtonPressed() { return glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_RELEASE; }

CursorPosition GlfwPlatform::cursorPosition() {
  CursorPosition position;
  glfwGetCursorPos(window, &position.x, &position.y);
  position.x += crossingCorrection.x;
  position.y += crossingCorrection.y;
  return position;
}

PixelSize GlfwPlatform::drawingAreaSize() {
  PixelSize size;
  glfwGetFramebufferSize(window, &size.width, &size.height);
  return size;
}

void GlfwPlatform::setTime(double seconds) { glfwSetTime(seconds); }

void GlfwPlatform::forgetLatchedKeys() {
  for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) glfwGetKey(window, key);
}

void GlfwPlatform::setCursorCaptured(bool captured) {
  this->captured = captured;
  // A free cursor reports where the pointer is, for clicks on the screen; a captured one
  // only its motion, which the game measures afresh after every change.
  crossingCorrection = {};
  // The library holds the cursor only for a window that has the keyboard focus; a full-
  // screen window is not given it when there is no window manager to do so.
  if (captured) glfwFocusWindow(window);
  glfwSetInputMode(window, GLFW_CURSOR, captured ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
  if (glfwRawMouseMotionSupported())
    glfwSetInputMode(window, GLFW_RAW_MOUSE_MOTION, captured && preferences.rawMotion ? GLFW_TRUE : GLFW_FALSE);
}
void GlfwPlatform::requestClose() { glfwSetWindowShouldClose(window, GLFW_TRUE); }
void GlfwPlatform::setTitle(const char* title) { glfwSetWindowTitle(window, title); }

void GlfwPlatform::setPreferences(const WindowPreferences& wanted) {
  if (wanted.vsync != preferences.vsync || (wanted.vsync && !swapIntervalAsked)) {
    glfwSwapInterval(wanted.vsync ? 1 : 0);
    swapIntervalAsked = true;
  }
  preferences = wanted;
  if (captured && glfwRawMouseMotionSupported())
    glfwSetInputMode(window, GLFW_RAW_MOUSE_MOTION, preferences.rawMotion ? GLFW_TRUE : GLFW_FALSE);
}
void GlfwPlatform::swapBuffers() { glfwSwapBuffers(window); }

void GlfwPlatform::terminate() {
  if (window == nullptr) return;
  window = nullptr;
  glfwTerminate();
}

std::unique_ptr<GlfwPlatform> openGameWindow(const LaunchOptions& options) {
  glfwSetErrorCallback(rememberGlfwError);
  latestGlfwError.clear();
  if (!glfwInit()) failWithReason("GLFW failed :-(");
  const std::string sizeProblem = windowSizeProblem(options);
  if (!sizeProblem.empty()) {
    std::cout << sizeProblem << std::endl;
    glfwTerminate();
    fail(kNoWindow);
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  GLFWmonitor* monitor = nullptr;
  if (options.fullscreen) {
    monitor = glfwGetPrimaryMonitor();
    glfwWindowHint(GLFW_REFRESH_RATE, options.refreshRate);
  }
  latestGlfwError.clear();
  GLFWwindow* window = glfwCreateWindow(options.windowWidth, options.windowHeight, "Hello, VORN!", monitor, nullptr);
  if (!window) {
    glfwTerminate();
    failWithReason(kNoWindow);
  }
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
  return std::make_unique<GlfwPlatform>(window);
}

}  // namespace vorn
