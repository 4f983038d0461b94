#pragma once
// The window system as the game sees it: one narrow seam through which the game asks
// every question whose answer comes from outside (keys, the mouse button, the cursor,
// the wheel, the timer, the drawing area's size, the close flag) and through which it
// acts on its window (swap, title, close, cursor mode).
//
// The game's outcome depends on nothing else from outside, so whatever answers these
// questions decides how a game goes: the live side asks the window library
// (platform/GlfwPlatform), and a recording or a replay can stand between the game and it.
// The order in which the game asks is part of that contract: a replay answers in the
// order the questions were first asked.
//
// Does: questions and window actions. Does not: make the window or the GL context
// (platform/GlfwPlatform does), draw, or know any rule of the game.

#include <string>

namespace vorn {

// The window the game asks for: size, full-screen flag, refresh rate (the command line's).
struct LaunchOptions {
  int windowWidth = 800;
  int windowHeight = 600;
  bool fullscreen = false;
  int refreshRate = 60;  // Hz, used only in full-screen mode
};

// Why the window system cannot make a window of the asked size, or an empty text when
// it can: a side below 1 (the window library aborts the process on a negative one) or,
// for a window that is not full screen, beyond the X protocol's 16-bit sizes (larger ones
// wrap around). Every other size is asked for, one larger than the screen too: the window
// system or its manager may give another size, and the game lays out for the size it
// reads (drawingAreaSize), as in full screen, which takes the monitor's nearest mode.
std::string windowSizeProblem(const LaunchOptions& options);

// How the player wants the window to work. Neither changes what the game hears from it:
// the cursor reports motion either way, and the timer measures whatever a frame took.
struct WindowPreferences {
  bool rawMotion = true;  // a captured cursor follows the mouse's raw motion where offered
  bool vsync = false;     // a swap waits for the display's refresh
};

// The keys the game reads anywhere.
enum class Key {
  Escape, Enter, Space, W, A, S, D,
  F2, F3, F4, F5, F6, F7, F8, F9,
  Digit1, Digit2, Digit3, Digit4, Digit5, P, M, Tab,
  O, Up, Down, Left, Right,
};

// The drawing area's size in pixels.
struct PixelSize {
  int width = 0;
  int height = 0;
};

// A cursor position in window pixels, y downwards. While the cursor is captured it is
// not bound by the window: only its changes mean anything, and every bit of the
// pointer's motion shows in them.
struct CursorPosition {
  double x = 0.0;
  double y = 0.0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // ---- questions -----------------------------------------------------------------
  // The close flag: set by the window's close control or by requestClose().
  virtual bool shouldClose() = 0;
  // Delivers the window system's pending events and returns how many wheel steps with
  // a vertical part came in since the previous poll (either direction).
  virtual int pollEvents() = 0;
  // Seconds on the timer since it was last set.
  virtual double time() = 0;
  // Whether `key` reads pressed. Keys are sticky: a key pressed and let go since its
  // last query reads pressed once more, and that query puts it back to released; a key
  // held down reads pressed every time.
  virtual bool keyPressed(Key key) = 0;
  // Whether the left mouse button is held (buttons are not sticky).
  virtual bool fireButtonPressed() = 0;
  virtual CursorPosition cursorPosition() = 0;
  virtual PixelSize drawingAreaSize() = 0;

  // ---- actions -------------------------------------------------------------------
  virtual void setTime(double seconds) = 0;
  // Asks every key once, which drops the presses sticky keys still hold; keys held
  // down stay held.
  virtual void forgetLatchedKeys() = 0;
  // Captured: the cursor is hidden and held by the window, and the cursor position
  // follows every motion of the pointer (raw motion where the system offers it), for
  // mouse look. Free: the ordinary visible cursor.
  virtual void setCursorCaptured(bool captured) = 0;
  virtual void requestClose() = 0;
  virtual void setTitle(const char* title) = 0;
  // The window's business, like its title: a replay's window takes the viewer's.
  virtual void setPreferences(const WindowPreferences& preferences) = 0;
  virtual void swapBuffers() = 0;
  // Shuts the window system down; no GL call may follow.
  virtual void terminate() = 0;
};

}  // namespace vorn
