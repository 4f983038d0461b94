// A game window treated roughly by the desktop and the player: resized to odd sizes,
// unmapped and mapped again, its focus taken by another client, and every key the
// game has no use for. The game must keep running frames without an OpenGL error
// and still end on Escape.
// GoogleTest before Xlib: Xlib's macros (None, Bool) break GoogleTest's headers.
#include "support/GameSession.h"

#include <X11/Xlib.h>

#include <string>
#include <thread>

namespace {

using tm_test::Seconds;
using HostileWindowTest = tm_test::GameSession;

void sleepFor(double seconds) { std::this_thread::sleep_for(Seconds(seconds)); }

// Keys with no meaning to the game: everything but W, A, S, D, space, Enter, Escape,
// F2 to F9, the number keys 1 to 5, P and M. The lock keys come in pairs so that the display's lock state
// is left as it was.
const char* const kUnusedKeys =
    "b c e f g h i j k l n o q r t u v x y z "
    "0 6 7 8 9 minus equal bracketleft bracketright backslash semicolon apostrophe "
    "grave comma period slash F1 F10 F11 F12 Tab BackSpace Insert Delete Home End Prior Next "
    "Left Right Up Down Shift_L Shift_R Control_L Control_R Alt_L Alt_R Super_L Super_R Menu "
    "Print Scroll_Lock Scroll_Lock Pause Caps_Lock Caps_Lock Num_Lock Num_Lock "
    "KP_0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9 KP_Decimal KP_Add KP_Subtract "
    "KP_Multiply KP_Divide KP_Enter";

// A second X client with a small window of its own that takes the keyboard focus
// while it exists.
class FocusThief {
 public:
  explicit FocusThief(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 100, 100, 200, 150, 0,
                                  BlackPixel(display_, screen), WhitePixel(display_, screen));
    XMapRaised(display_, window_);
    XSync(display_, False);
    sleepFor(0.2);  // mapped before the focus moves to it
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
  }
  ~FocusThief() {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  FocusThief(const FocusThief&) = delete;
  FocusThief& operator=(const FocusThief&) = delete;

  bool open() const { return display_ != nullptr; }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
};

TEST_F(HostileWindowTest, ResizingHidingFocusLossAndUnusedKeysLeaveTheGameRunning) {
  launchIntoGame();
  const std::string id = std::to_string(window);
  // Frames still run when a culled-count line (once a second in a game) follows.
  const auto stillPlaying = [&](const std::string& after) {
    EXPECT_GE(game->waitForLineStartingWith("Number of Culled Objects: ", Seconds(10), game->lines().size()), 0)
        << after;
  };

  for (const char* size : {"1 1", "1600 1", "1 1200", "1600 1200", "333 777", "800 600"}) {
    x->xdotool("windowsize " + id + " " + size);
    sleepFor(0.5);
    ASSERT_TRUE(game->running()) << size;
  }
  stillPlaying("resizing");

  // There is no window manager to iconify it; unmapping is what minimising does to
  // the window itself. Asking to minimise anyway must be harmless.
  x->xdotool("windowminimize " + id);
  x->xdotool("windowunmap " + id);
  sleepFor(1.5);
  ASSERT_TRUE(game->running());
  x->xdotool("windowmap " + id);
  sleepFor(0.5);
  stillPlaying("unmapping");

  // Focus away: first the pointer leaves the window (focus follows it to the root),
  // then another client's window takes the focus, then it goes away again.
  x->xdotool("mousemove 1500 1100");
  sleepFor(0.5);
  {
    FocusThief thief(display->name());
    ASSERT_TRUE(thief.open());
    x->keyTap("w");
    sleepFor(0.5);
  }
  x->pointAt(window, kWidth / 2, kHeight / 2);
  stillPlaying("focus loss");

  const size_t beforeKeys = game->lines().size();
  x->xdotool(std::string("key --delay 15 ") + kUnusedKeys);
  stillPlaying("unused keys");
  // None of them switched a setting or ended the game.
  for (size_t i = beforeKeys; i < game->lines().size(); ++i) {
    const std::string& line = game->lines()[i];
    EXPECT_TRUE(line.rfind("Number of Culled Objects: ", 0) == 0) << line;
  }

  x->pointAt(window, kWidth / 2, kHeight / 2);
  x->keyTap("Escape");
  EXPECT_GE(game->waitForExactLine("exiting...", Seconds(10)), 0);
  EXPECT_EQ(game->waitForExit(Seconds(30)), 0);
}

}  // namespace
