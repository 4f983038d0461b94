// The automated player as a command: its usage, its command-line errors, and that it
// leaves no process behind however it is stopped (its output piped into a reader that
// quits early, an interrupt, a hang-up, a kill).
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/GameProcess.h"

namespace {

using tm_test::GameProcess;
using tm_test::Seconds;
using Clock = std::chrono::steady_clock;

GameProcess::Options autoplayerWith(std::vector<std::string> arguments) {
  GameProcess::Options options;
  options.program = TM_AUTOPLAYER_BINARY;
  options.arguments = std::move(arguments);
  options.display.clear();  // it must need none to answer these
  return options;
}

TEST(AutoPlayerCommandTest, HelpPrintsTheUsageAndPlaysNothing) {
  GameProcess help(autoplayerWith({"--help"}));
  ASSERT_EQ(help.waitForExit(Seconds(30)), 0) << help.transcript();
  ASSERT_FALSE(help.lines().empty());
  EXPECT_EQ(help.lines().front(), "Usage: teblin-autoplayer [OPTION]...");
  const std::string text = help.transcript();
  for (const char* option :
       {"--display :N", "--screenshots DIR", "--game BINARY", "--dir GAME_DIR", "--set KEY=VALUE", "--help"})
    EXPECT_NE(text.find(option), std::string::npos) << option << " is not in the usage:\n" << text;
  EXPECT_EQ(text.find("[autoplayer]"), std::string::npos) << "it played:\n" << text;
  EXPECT_TRUE(help.errorText().empty()) << help.errorText();
}

TEST(AutoPlayerCommandTest, AnUnknownOptionOrAMissingValueIsAnErrorWithStatus1) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  for (const Case& c : {Case{{"--bogus"}, "unknown option '--bogus'"},
                        Case{{"--display"}, "option '--display' needs a value (:N)"},
                        Case{{"--screenshots", "/tmp/x", "--game"}, "option '--game' needs a value (BINARY)"},
                        Case{{"--set", "intro"}, "option '--set' cannot take 'intro' (KEY=VALUE)"},
                        Case{{"help"}, "unknown option 'help'"}}) {
    GameProcess run(autoplayerWith(c.arguments));
    EXPECT_EQ(run.waitForExit(Seconds(30)), 1) << c.message;
    EXPECT_TRUE(run.lines().empty()) << run.transcript();
    EXPECT_EQ(run.errorText().rfind("teblin-autoplayer: " + c.message + "\n", 0), 0u) << run.errorText();
  }
}

// The running processes whose parent is `parent`, by their ids and names.
std::vector<std::pair<pid_t, std::string>> childrenOf(pid_t parent) {
  std::vector<std::pair<pid_t, std::string>> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ...: the name may hold spaces and parentheses.
    const size_t close = line.rfind(')');
    const size_t open = line.find('(');
    if (close == std::string::npos || open == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && state != 'Z') found.emplace_back(pid, line.substr(open + 1, close - open - 1));
  }
  closedir(proc);
  return found;
}

// Reaps whatever ended among this process's children; true once none is left within
// `timeout`.
bool noChildLeftWithin(Seconds timeout) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  while (true) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (childrenOf(getpid()).empty()) return true;
    if (Clock::now() >= deadline) return false;
    usleep(100 * 1000);
  }
}

// How the automated player is stopped: its output's reader quits (0), or a signal.
struct Stop {
  const char* name;
  int signal;
};
void PrintTo(const Stop& stop, std::ostream* os) { *os << stop.name; }

class AutoPlayerStopTest : public ::testing::TestWithParam<Stop> {};

// Started as `teblin-autoplayer --set intro=0 | head -n 3` would be, the player has its
// own virtual display and the game running once the game's first lines come through;
// however it is stopped then, none of them outlives it. (Without the title sequence the
// player writes again soon, which is when a closed pipe stops it.)
TEST_P(AutoPlayerStopTest, LeavesNoProcessBehind) {
  // Orphans of the player come to this process, which can then see them.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  ASSERT_TRUE(noChildLeftWithin(Seconds(0))) << "children from before the test";
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  const pid_t player = fork();
  ASSERT_GE(player, 0);
  if (player == 0) {
    dup2(output[1], STDOUT_FILENO);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDERR_FILENO);
    close_range(3, ~0U, 0);
    unsetenv("DISPLAY");
    execl(TM_AUTOPLAYER_BINARY, TM_AUTOPLAYER_BINARY, "--set", "intro=0", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(output[1]);

  // The first three lines, as `head -n 3` reads them: the game has started by then.
  int lines = 0;
  std::string read;
  const auto deadline = Clock::now() + Seconds(120);
  while (lines < 3 && Clock::now() < deadline) {
    pollfd ready{output[0], POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    char c;
    if (::read(output[0], &c, 1) != 1) break;
    read.push_back(c);
    if (c == '\n') ++lines;
  }
  EXPECT_EQ(lines, 3) << read;
  EXPECT_GE(childrenOf(player).size(), 2u) << "its display and its game should run";

  // The reader quits; or a signal comes while the output is still read.
  if (GetParam().signal == 0) close(output[0]);
  if (GetParam().signal != 0) kill(player, GetParam().signal);
  int status = 0;
  pid_t ended = 0;
  const auto patience = Clock::now() + Seconds(120);
  while ((ended = waitpid(player, &status, WNOHANG)) == 0 && Clock::now() < patience) {
    char buffer[4096];
    pollfd ready{output[0], POLLIN, 0};
    if (GetParam().signal != 0 && poll(&ready, 1, 100) > 0) {
      if (::read(output[0], buffer, sizeof buffer) <= 0) usleep(100 * 1000);
    } else {
      usleep(100 * 1000);
    }
  }
  if (GetParam().signal != 0) close(output[0]);
  EXPECT_EQ(ended, player) << "the player did not end";
  if (ended != player) kill(player, SIGKILL);

  const bool clean = noChildLeftWithin(Seconds(30));
  std::string left;
  for (const auto& [pid, name] : childrenOf(getpid())) {
    left += " " + name + " (" + std::to_string(pid) + ")";
    kill(pid, SIGKILL);
  }
  noChildLeftWithin(Seconds(5));
  EXPECT_TRUE(clean) << "left behind:" << left;
}

INSTANTIATE_TEST_SUITE_P(Stops, AutoPlayerStopTest,
                         ::testing::Values(Stop{"ClosedPipe", 0}, Stop{"Interrupt", SIGINT},
                                           Stop{"Terminate", SIGTERM}, Stop{"HangUp", SIGHUP},
                                           Stop{"Kill", SIGKILL}),
                         [](const ::testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

}  // namespace
