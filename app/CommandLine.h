#pragma once
#include <string>
#include <vector>

namespace vorn {

// What the command line asks for: window size, full-screen flag, refresh rate.
struct LaunchOptions {
  int windowWidth = 800;
  int windowHeight = 600;
  bool fullscreen = false;
  int refreshRate = 60;  // Hz, used only in full-screen mode
};

// The outcome of reading the command line: the options, the console lines to write
// (in order), and whether reading failed, which is fatal.
struct CommandLineResult {
  LaunchOptions options;
  std::vector<std::string> lines;
  bool failed = false;
};

// argv[0] is the program path; then optionally width and height, then optionally
// the full-screen flag (0 or 1), then optionally the refresh rate. Each argument is
// read by formatted extraction, so "800px" reads as 800 and the rest is ignored.
CommandLineResult readCommandLine(int argc, const char* const* argv);

// Why the window system cannot make a window of the asked size, or an empty text when
// it can. Width and height must be at least 1 (the window library aborts the process on
// a negative size); a window that is not full screen must fit the screen, whose size in
// pixels is given (0 when unknown: then only the X protocol's 16-bit limit applies, above
// which sizes wrap around). Full screen picks the monitor's nearest mode itself.
std::string windowSizeProblem(const LaunchOptions& options, int screenWidth, int screenHeight);

}  // namespace vorn
