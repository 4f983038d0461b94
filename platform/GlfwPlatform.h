#pragma once
// The live side of the window-system seam (platform/Platform.h): the game's one window and
// its OpenGL context, asked and driven through GLFW. The only place of the game that
// names the window library.
#include <memory>

#include "platform/Platform.h"

struct GLFWwindow;

namespace vorn {

// A GLFW window as the game's platform. Registers its own scroll callback and window
// user pointer; terminate() (or the destructor) shuts GLFW down.
class GlfwPlatform final : public Platform {
 public:
  explicit GlfwPlatform(GLFWwindow* window);
  ~GlfwPlatform() override;
  GlfwPlatform(const GlfwPlatform&) = delete;
  GlfwPlatform& operator=(const GlfwPlatform&) = delete;

  bool shouldClose() override;
  int pollEvents() override;
  double time() override;
  bool keyPressed(Key key) override;
  bool fireButtonPressed() override;
  CursorPosition cursorPosition() override;
  PixelSize drawingAreaSize() override;

  void setTime(double seconds) override;
  void forgetLatchedKeys() override;
  void setCursorCaptured(bool captured) override;
  void requestClose() override;
  void setTitle(const char* title) override;
  void setPreferences(const WindowPreferences& preferences) override;
  void swapBuffers() override;
  void terminate() override;

  GLFWwindow* handle() const { return window; }

 private:
  GLFWwindow* window;
  int wheelSteps = 0;  // counted by the scroll callback during a poll
  // While the cursor is captured, the window library sets its position to wherever the
  // pointer crosses into the window (after a resize, or a grab): a jump no hand made.
  // Each such jump is taken back out of the positions this platform reports.
  bool captured = false;
  WindowPreferences preferences;
  bool swapIntervalAsked = false;  // until vsync is first wanted, no swap interval is asked for
  bool crossing = false;              // the pointer just crossed in; its new position follows
  CursorPosition beforeCrossing;      // the captured position just before
  CursorPosition crossingCorrection;  // added to every position reported
};

// Initialises the window system, opens the window the options ask for with an OpenGL
// 3.3 core context made current, loads the GL entry points, turns sticky keys on and
// sets the crosshair cursor. Every failure is fatal: its start-up message, the console
// pause, exit status 1. The window system is shut down by terminate() or when the
// returned object is destroyed, whichever comes first.
std::unique_ptr<GlfwPlatform> openGameWindow(const LaunchOptions& options);

}  // namespace vorn
