#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/ScratchDir.h"

namespace tm_test {

using Seconds = std::chrono::duration<double>;

// The real game binary as a child process: standard output and standard error are
// read through pipes, line by line; standard input is /dev/null (so a fatal console
// pause returns at once), or closed when asked. The destructor kills the process if it still runs.
class GameProcess {
 public:
  struct Options {
    std::vector<std::string> arguments;                 // after the program path
    std::string display;                                // DISPLAY; empty removes it
    std::string workingDirectory = TM_RUN_DIR;          // the build's run tree, which holds the asset tree
    std::string program = TM_GAME_BINARY;
    std::map<std::string, std::string> environment;     // extra variables
    // Where the game keeps the player's settings and best scores (XDG_CONFIG_HOME and
    // XDG_DATA_HOME both name it). Empty: a fresh folder of this process's own, removed
    // with it, so that a game started here never reads or changes those of whoever runs
    // it, nor those of another game started here.
    std::string playerFolder;
    bool closeStandardInput = false;                    // start with descriptor 0 closed
  };

  explicit GameProcess(const Options& options);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Reads output until a standard-output line satisfies `match` (searching lines
  // already read first, from `fromLine` on). Returns its index, or -1 on time-out
  // or when the process ended first.
  int waitForLine(const std::function<bool(const std::string&)>& match, Seconds timeout,
                  size_t fromLine = 0);
  // Convenience: a line equal to `text`.
  int waitForExactLine(const std::string& text, Seconds timeout, size_t fromLine = 0);
  // Convenience: a line starting with `prefix`.
  int waitForLineStartingWith(const std::string& prefix, Seconds timeout, size_t fromLine = 0);

  // Waits for the end; returns the exit status, 128 + signal for a signal, or -1 on time-out.
  int waitForExit(Seconds timeout);

  // Reads whatever output is available for up to `duration`.
  void pump(Seconds duration);
  // Reads the output written so far, without waiting for more.
  void drain();

  bool running() const { return !exited_; }
  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& errorText() const { return stderr_; }
  // Every standard-output line so far, for failure messages.
  std::string transcript() const;

 private:
  bool readSome(int timeoutMs);
  void reap(bool block);

  // Made for a game without a player folder of its own; removed after the game ends.
  std::optional<ScratchDir> scratchPlayerFolder_;
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  int stderrFd_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string partial_;
  std::string stderr_;
  std::vector<std::string> lines_;
};

}  // namespace tm_test
