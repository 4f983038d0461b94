#include "app/Console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <pty.h>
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
