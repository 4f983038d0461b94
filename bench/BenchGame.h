#pragma once
#include <iosfwd>
#include <sstream>

namespace vorn {
struct Game;
}

// The real game for the GL benchmarks: assembled as runGame() assembles it, in a
// visible window on the process's private Xvfb display, standing in its first game
// frame (past the title, frame time fixed). What the benchmarks time is the game
// loop's own pass; nothing here times anything.
namespace tm_bench {

inline constexpr double fixedFrameTime = 1.0 / 60.0;  // the frame time every game frame sees

// The level prints its mesh names while it loads; the benchmark tables stay readable.
class MutedStandardOutput {
 public:
  MutedStandardOutput();
  ~MutedStandardOutput();
  MutedStandardOutput(const MutedStandardOutput&) = delete;
  MutedStandardOutput& operator=(const MutedStandardOutput&) = delete;

 private:
  std::ostringstream sink;
  std::streambuf* saved;
};

// The one game of the process, assembled on first use and kept until the process
// ends (as the game keeps its own); its window's context is made current. Throws
// std::runtime_error when there is no display or no 3.3 core context.
vorn::Game& sharedGame();

// Resizes the window and waits until its framebuffer has the new size; the game's
// window size follows.
void resize(vorn::Game& game, int width, int height);

// One pass of the game loop: viewport, clear, events, the game frame, swap.
void runGameLoopPass(vorn::Game& game);

// One pass of a loop that only clears and swaps, in the same window.
void runBareLoopPass(vorn::Game& game);

}  // namespace tm_bench
