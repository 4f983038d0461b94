/*
 * Runs a program as a child process and collects what it prints through two pipes. Output is read
 * only while a waiting, pumping or draining method runs; they all go through readSome, which fills
 * lines_, partial_ and stderr_. When nothing new arrives, the timed methods ask reap whether the
 * child has ended, then empty the pipes, because output can outlast the process. A child that
 * prints a lot can block on a full pipe while the test calls none of these.
 */
#include "support/GameProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/RunProgram.h"

namespace tm_test {

namespace {
using Clock = std::chrono::steady_clock;
}

GameProcess::GameProcess(const Options& options) {
  std::string playerFolder = options.playerFolder;
  if (playerFolder.empty()) playerFolder = scratchPlayerFolder_.emplace("tm-player").path().string();
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return;
  // Taken before the fork, since getpid() in the child would give the child's own number.
  const pid_t self = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    endWithParent(self);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close_range(3, ~0U, 0);  // the game gets only its three standard streams
    if (options.closeStandardInput) close(0);
    if (chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    if (options.display.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", options.display.c_str(), 1);
    setenv("XDG_CONFIG_HOME", playerFolder.c_str(), 1);
    setenv("XDG_DATA_HOME", playerFolder.c_str(), 1);
    // Applied last, so a test can override DISPLAY and the player folders set above.
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(options.program.c_str()));
    for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(options.program.c_str(), argv.data());
    // _exit skips the exit handlers and the unflushed output copied from the test process. The
    // parent sees status 127 here, or 126 when the working directory could not be entered.
    _exit(127);
  }
  // While the parent held these write ends open, the pipes would never report their end.
  close(out[1]);
  close(err[1]);
  stdoutFd_ = out[0];
  stderrFd_ = err[0];
  if (pid_ < 0) exited_ = true;
}

GameProcess::~GameProcess() {
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    // Waits for the killed child, so no zombie remains and it is gone before the scratch folder
    // member is destroyed.
    reap(true);
  }
  if (stdoutFd_ >= 0) close(stdoutFd_);
  if (stderrFd_ >= 0) close(stderrFd_);
}

// Collects the child at most once. An exit with 3 is stored as 3, an end by SIGKILL as 128 + 9 =
// 137.
void GameProcess::reap(bool block) {
  if (exited_ || pid_ <= 0) return;
  int status = 0;
  pid_t result;
  do {
    result = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result == pid_) {
    exited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
}

// Takes at most one buffer from each pipe and returns true only if bytes came, so a closed pipe
// counts as nothing read. Reading "ab\ncd" adds the line "ab" and keeps "cd" in partial_ until its
// newline arrives.
bool GameProcess::readSome(int timeoutMs) {
  pollfd fds[2] = {{stdoutFd_, POLLIN, 0}, {stderrFd_, POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0) return false;
  bool gotData = false;
  char buffer[4096];
  if (fds[0].revents & (POLLIN | POLLHUP)) {
    const ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
    if (n > 0) {
      gotData = true;
      partial_.append(buffer, static_cast<size_t>(n));
      size_t end;
      while ((end = partial_.find('\n')) != std::string::npos) {
        lines_.push_back(partial_.substr(0, end));
        partial_.erase(0, end + 1);
      }
    }
  }
  if (fds[1].revents & (POLLIN | POLLHUP)) {
    const ssize_t n = read(stderrFd_, buffer, sizeof buffer);
    if (n > 0) {
      gotData = true;
      stderr_.append(buffer, static_cast<size_t>(n));
    }
  }
  return gotData;
}

void GameProcess::pump(Seconds duration) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(duration);
  while (Clock::now() < deadline) {
    if (!readSome(20)) {
      reap(false);
      if (exited_) {
        while (readSome(0)) {
        }
        return;
      }
    }
  }
}

void GameProcess::drain() {
  while (readSome(0)) {
  }
}

int GameProcess::waitForLine(const std::function<bool(const std::string&)>& match, Seconds timeout,
                             size_t fromLine) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  size_t next = fromLine;
  while (true) {
    for (; next < lines_.size(); ++next)
      if (match(lines_[next])) return static_cast<int>(next);
    // Checked after the search, so even a zero timeout looks through the lines already read.
    if (Clock::now() >= deadline) return -1;
    if (!readSome(50)) {
      reap(false);
      if (exited_) {
        while (readSome(0)) {
        }
        for (; next < lines_.size(); ++next)
          if (match(lines_[next])) return static_cast<int>(next);
        return -1;
      }
    }
  }
}

int GameProcess::waitForExactLine(const std::string& text, Seconds timeout, size_t fromLine) {
  return waitForLine([&text](const std::string& line) { return line == text; }, timeout, fromLine);
}

int GameProcess::waitForLineStartingWith(const std::string& prefix, Seconds timeout, size_t fromLine) {
  return waitForLine([&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; }, timeout,
                     fromLine);
}

int GameProcess::waitForExit(Seconds timeout) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  while (!exited_ && Clock::now() < deadline) {
    // Reading while waiting keeps the child from blocking on a full pipe and never reaching its
    // exit.
    if (!readSome(20)) reap(false);
  }
  if (!exited_) return -1;
  while (readSome(0)) {
  }
  return status_;
}

std::string GameProcess::transcript() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  if (!partial_.empty()) text += partial_ + "\n";
  if (!stderr_.empty()) text += "[stderr]\n" + stderr_;
  return text;
}

}  // namespace tm_test
