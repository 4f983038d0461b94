#include "base/Console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <csignal>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(ConsolePause, ReturnsAtOnceAtEndOfInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);
  auto pause = std::async(std::launch::async, [&] { vorn::consolePause(fds[0]); });
  EXPECT_EQ(pause.wait_for(5s), std::future_status::ready);
  close(fds[0]);
}

TEST(ConsolePause, WaitsForOneByteFromAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto pause = std::async(std::launch::async, [&] { vorn::consolePause(fds[0]); });
  EXPECT_EQ(pause.wait_for(200ms), std::future_status::timeout);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(pause.wait_for(5s), std::future_status::ready);
  close(fds[0]);
  close(fds[1]);
}

TEST(ConsolePause, OnATerminalReturnsAfterOneKeyWithoutEnter) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  auto pause = std::async(std::launch::async, [&] { vorn::consolePause(slave); });
  EXPECT_EQ(pause.wait_for(300ms), std::future_status::timeout);
  ASSERT_EQ(write(master, "k", 1), 1);  // no line end: raw mode takes the single key
  EXPECT_EQ(pause.wait_for(5s), std::future_status::ready);
  close(slave);
  close(master);
}

}  // namespace

namespace {

// A pause on a descriptor that cannot be read (closed input) must return, not retry for
// ever: run it in a child process so that a spinning pause fails the test instead of
// hanging it.
TEST(ConsolePause, ReturnsWhenTheInputCannotBeRead) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int closedFd = fds[0];
  close(fds[0]);
  close(fds[1]);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    vorn::consolePause(closedFd);
    _exit(0);
  }
  int status = -1;
  pid_t reaped = 0;
  for (int wait = 0; wait < 500 && reaped == 0; ++wait) {
    reaped = waitpid(child, &status, WNOHANG);
    if (reaped == 0) usleep(10000);
  }
  if (reaped == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_EQ(reaped, child) << "the pause kept retrying a read that cannot succeed";
}

}  // namespace
