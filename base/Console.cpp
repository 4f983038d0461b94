#include "base/Console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace vorn {

namespace {

// Waits for one byte. End of input or any error other than an interrupting signal ends
// the wait: a closed or broken standard input must not keep the process spinning.
void readOneByte(int inputFd) {
  char key = 0;
  while (read(inputFd, &key, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

void consolePause(int inputFd) {
  if (!isatty(inputFd)) {
    readOneByte(inputFd);
    return;
  }
  std::cout << "Press any key to continue . . ." << std::flush;
  termios saved{};
  const bool haveSaved = tcgetattr(inputFd, &saved) == 0;
  if (haveSaved) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(inputFd, TCSANOW, &raw);
  }
  readOneByte(inputFd);
  if (haveSaved) tcsetattr(inputFd, TCSANOW, &saved);
  std::cout << std::endl;
}

void exitFatal() {
  consolePause();
  std::exit(1);
}

}  // namespace vorn
