#include "support/XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/RunProgram.h"

namespace tm_test {

XvfbDisplay::XvfbDisplay(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t self = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    endWithParent(self);
    // The server must hold no descriptor of the test process but its own pipe end:
    // an inherited pipe (a death test's, a game's output) would never see its end.
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    dup2(fds[1], 3);
    close_range(4, ~0U, 0);
    const std::string fd = "3";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  // The server writes its display number and a newline once it accepts connections.
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  while (poll(&pfd, 1, 20000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

const std::string& sharedDisplay() {
  static std::unique_ptr<XvfbDisplay> display;
  if (!display) {
    display = std::make_unique<XvfbDisplay>();
    setenv("DISPLAY", display->name().c_str(), 1);
  }
  return display->name();
}

}  // namespace tm_test
