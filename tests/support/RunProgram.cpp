/*
 * Starts a program with fork and execvp, optionally collects its standard output through a pipe,
 * and reaps it. The child ties its life to the parent before it rearranges its descriptors and
 * environment, then becomes the program. The parent drains the pipe first and waits for the exit
 * second.
 */
#include "support/RunProgram.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tm_test {

void endWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);  // the parent ended before the request took hold
}

int runProgram(const std::vector<std::string>& argv, std::string* output,
               const std::map<std::string, std::string>& environment) {
  if (argv.empty()) return -1;
  const pid_t self = getpid();
  int pipeEnds[2] = {-1, -1};
  if (output && pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) {
    if (output) {
      close(pipeEnds[0]);
      close(pipeEnds[1]);
    }
    return -1;
  }
  if (child == 0) {
    endWithParent(self);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(output ? pipeEnds[1] : devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    dup2(devNull, STDIN_FILENO);
    if (output) {
      close(pipeEnds[0]);
      close(pipeEnds[1]);
    }
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  if (output) {
    // While the parent still held a write end, read would never report end of file and the loop
    // below would hang.
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t count = 0;
    // Reading to the end before waitpid matters: a child that fills the pipe blocks until somebody
    // reads, so waiting first could deadlock.
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) break;
      output->append(buffer, static_cast<size_t>(count));
    }
    close(pipeEnds[0]);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tm_test
