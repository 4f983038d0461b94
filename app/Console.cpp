#include "app/Console.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace vorn {

void consolePause(int inputFd) {
  char key = 0;
  if (!isatty(inputFd)) {
    // One byte or end of input; a read interrupted by a signal is retried.
    while (read(inputFd, &key, 1) < 0) {
    }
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
  while (read(inputFd, &key, 1) < 0) {
  }
  if (haveSaved) tcsetattr(inputFd, TCSANOW, &saved);
  std::cout << std::endl;
}

void exitFatal() {
  consolePause();
  std::exit(1);
}

}  // namespace vorn
