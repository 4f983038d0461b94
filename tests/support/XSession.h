#pragma once
#include <X11/Xlib.h>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/GameProcess.h"

namespace tm_test {

// RGB pixels of a window, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  struct Rgb {
    int r, g, b;
  };
  Rgb pixel(int x, int y) const;
  // Pixels in the rectangle whose colour is within `tolerance` of (r, g, b) per channel.
  int countNear(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const;
  // Mean absolute difference per channel against another image of the same size.
  double meanDifference(const Image& other) const;
  // Share (0 to 1) of the `block`-pixel squares whose mean difference per channel against
  // another image of the same size exceeds `tolerance`: a view turned by a few pixels
  // changes most squares, while a small thing that moves on its own (the arrow to the
  // cube, a line's digits) changes only a handful.
  double changedShare(const Image& other, int block = 16, double tolerance = 4.0) const;
  // Writes a PNG (through ImageMagick's convert); returns false on failure.
  bool savePng(const std::string& path) const;
  // Reads one line of text in the rectangle (x0, y0)-(x1, y1), top-left origin, drawn
  // in `colour`: the pixels near that colour become black on white, enlarged, and
  // tesseract reads them. Returns the text without surrounding white space.
  std::string readText(int x0, int y0, int x1, int y1, Rgb colour, int tolerance = 90) const;
};

// A client connection to one test display, with the window queries and the input
// that end-to-end tests need. Keys, buttons and pointer moves go straight through the
// X server's test extension (XTEST) on this connection, each flushed and handled by
// the server before the call returns; xdotool serves only the window commands.
class XSession {
 public:
  explicit XSession(const std::string& display);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The viewable top-level window whose _NET_WM_PID is `pid`; 0 on time-out.
  Window waitForWindow(pid_t pid, Seconds timeout);
  std::string title(Window window);
  // Waits until the title equals `expected`; true when it did.
  bool waitForTitle(Window window, const std::string& expected, Seconds timeout);
  void size(Window window, int& width, int& height);
  // The display's screen in pixels: a window larger than it can be read only in part.
  void screenSize(int& width, int& height);
  Image capture(Window window);
  // The part of the window from (left, top), top-left origin: quick enough to watch a
  // small area frame by frame.
  Image capture(Window window, int left, int top, int width, int height);
  // Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
  void requestClose(Window window);

  // Runs xdotool on this display with `arguments` split at white space (no shell);
  // returns its exit status.
  int xdotool(const std::string& arguments) const;
  // The pointer's position relative to the window.
  void pointer(Window window, int& x, int& y);
  // Puts the pointer into the window at (x, y) (keyboard focus follows the pointer).
  // For the free cursor of the title and result screens only: in a game the cursor is
  // held for mouse look, which turns by raw motion, and the raw motion of this absolute
  // move reads as a jump by the pointer's whole position. Turn with moveBy.
  void pointAt(Window window, int x, int y) const;
  // Moves the pointer by (dx, dy) pixels, as a mouse does: the motion a game's mouse
  // look turns by.
  void moveBy(int dx, int dy) const;
  // Keys by their X keysym names ("Return", "Escape", "F2", "w", "space").
  void keyTap(const std::string& key) const;
  void keyDown(const std::string& key) const;
  void keyUp(const std::string& key) const;
  // Mouse buttons by number (1 is the left one); the wheel turned up one step.
  void buttonDown(unsigned int button) const;
  void buttonUp(unsigned int button) const;
  void wheelUp() const;
  // Presses and releases a key while the game process is stopped (SIGSTOP), so
  // that its next event poll reads both together: a tap that falls between two
  // frames. Sending the two events in one batch is not enough, because the X
  // server may hand the press to the game before it has handled the release.
  void tapBetweenFrames(pid_t game, const std::string& keysym);
  // Holds a key across several frames, then lets it go.
  void holdKey(const std::string& key, Seconds duration) const;
  // Holds a key until `game` has ended or `timeout` has passed, reading the game's
  // output meanwhile (a game that cannot write its console lines stalls), then lets it
  // go. Returns the game's exit status, or -1 on time-out. However busy the machine, the
  // game sees the key held in some frame: the way to leave a result screen with Escape.
  int holdKeyUntilExit(const std::string& key, GameProcess& game, Seconds timeout) const;

 private:
  void sendKey(const std::string& keysym, bool press) const;
  void sendButton(unsigned int button, bool press) const;

  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace tm_test
