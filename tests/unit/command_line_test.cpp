#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// One command line and what readCommandLine should make of it; when failed is true, the other
// expected values are not compared.
struct Case {
  std::vector<const char*> arguments;  // after the program path
  bool failed;
  int width, height;
  bool fullscreen;
  int refreshRate;
};

TEST(CommandLine, ReadsEachArgumentByFormattedExtraction) {
  // A lone number is not enough, so {"1024"} keeps the default 800 x 600. Extraction skips leading
  // blanks and stops at the first character that does not fit, so "800px" reads as 800 and "480
  // trailing" as 480. "abc" has no digits, 2147483648 is one more than a 32-bit int holds, and the
  // full-screen flag takes 0 or 1, so "2" fails.
  const std::vector<Case> cases = {
      {{}, false, 800, 600, false, 60},
      {{"1024"}, false, 800, 600, false, 60},
      {{"1280", "720"}, false, 1280, 720, false, 60},
      {{"800px", "600"}, false, 800, 600, false, 60},
      {{"  640", "480 trailing"}, false, 640, 480, false, 60},
      {{"1024", "768", "1"}, false, 1024, 768, true, 60},
      {{"1024", "768", "0", "144"}, false, 1024, 768, false, 144},
      {{"1024", "abc"}, true, 1024, 0, false, 60},
      {{"2147483648", "600"}, true, 0, 600, false, 60},
      {{"1024", "768", "2"}, true, 1024, 768, false, 60},
      {{"1024", "768", "1", "x"}, true, 1024, 768, true, 60},
  };
  for (const Case& c : cases) {
    // The first entry stands for the program path, so the arguments under test begin at index 1 as
    // they do in main.
    std::vector<const char*> argv = {"./teblin-marquo"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const vorn::CommandLineResult result = vorn::readCommandLine(static_cast<int>(argv.size()), argv.data());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    EXPECT_EQ(result.failed, c.failed);
    // After a failure the options are not compared; the flag is what a caller has to look at
    // first.
    if (c.failed) continue;
    EXPECT_EQ(result.options.windowWidth, c.width);
    EXPECT_EQ(result.options.windowHeight, c.height);
    EXPECT_EQ(result.options.fullscreen, c.fullscreen);
    EXPECT_EQ(result.options.refreshRate, c.refreshRate);
  }
}

TEST(CommandLine, NamesTheArgumentThatFailed) {
  // The lambda takes its list by value, so putting the program name in front changes its own copy.
  // That name comes back in the "you are executing" line.
  auto lines = [](std::vector<const char*> argv) {
    argv.insert(argv.begin(), "game");
    return vorn::readCommandLine(static_cast<int>(argv.size()), argv.data()).lines;
  };
  using Lines = std::vector<std::string>;
  // Giving no numbers yields a single line, while a number that cannot be read yields two: the
  // program's name, then which argument failed.
  EXPECT_EQ(lines({}), Lines{"not enough parameters, it should be 3 integers"});
  EXPECT_EQ(lines({"x", "600"}),
            (Lines{"you are executing 'game'", "you failed with the first command line argmument, please try again"}));
  EXPECT_EQ(lines({"800", "-"}),
            (Lines{"you are executing 'game'", "you failed with the second command line argmument, please try again"}));
  // A bad refresh rate reports the third argument too.
  EXPECT_EQ(lines({"800", "600", "1", "fast"}),
            (Lines{"you are executing 'game'", "you failed with the third command line argmument, please try again"}));
}

}  // namespace

namespace {

TEST(WindowSize, OnlySizesTheWindowSystemCannotMakeAreRefused) {
  struct SizeCase {
    int width, height;
    bool fullscreen;
    const char* problem;  // empty: the window is asked for
  };
  const char* const atMost = " pixels cannot be made: width and height must be at most 32767";
  const std::string tooWide = std::string("A window of 32768 x 600") + atMost;
  const std::string huge = std::string("A window of 100000 x 100000") + atMost;
  const SizeCase cases[] = {
      {800, 600, false, ""},
      {1, 1, false, ""},
      // Larger than any screen here: the window system gives what it can, and the game
      // lays out for the size it gets.
      {1601, 600, false, ""},
      {32767, 32767, false, ""},
      {32768, 600, false, tooWide.c_str()},
      {100000, 100000, false, huge.c_str()},
      {-5, 600, false, "A window of -5 x 600 pixels cannot be made: width and height must be at least 1"},
      {800, -1, false, "A window of 800 x -1 pixels cannot be made: width and height must be at least 1"},
      {0, 600, true, "A window of 0 x 600 pixels cannot be made: width and height must be at least 1"},
      // Full screen takes the monitor's nearest mode, whatever the size asked.
      {100000, 100000, true, ""},
  };
  for (const SizeCase& c : cases) {
    vorn::LaunchOptions options;
    options.windowWidth = c.width;
    options.windowHeight = c.height;
    options.fullscreen = c.fullscreen;
    EXPECT_EQ(vorn::windowSizeProblem(options), c.problem) << c.width << " x " << c.height;
  }
}

}  // namespace

// --host's optional port and the window's numbers share the command line: the table
// pins which number is which, and every refusal is one line naming what was wrong.
TEST(CommandLine, ReadsTheNetworkOptionsBeforeTheWindowsNumbers) {
  using vorn::NetMode;
  using vorn::Invocation;
  // This local Case hides the one at the top of the file, which has no fields for the network
  // options.
  struct Case {
    std::vector<const char*> arguments;
    NetMode mode;
    std::string address;
    int port;
    std::string name;
    int width;               // of the window asked for
    bool fullscreen;
    std::string problemStart;  // empty: accepted
  };
  // In the rows with three or more numbers after --host, the third one tells the readings apart.
  // In 1024 768 1 it is the full-screen flag, so no port was given and 27532 is used; in 4000 1024
  // 768 it is a height, so 4000 was the port. A single number is a port, which is why 70000 is
  // refused and not taken as a width. Names may contain a space, but an empty one, one of 17
  // characters or one with a tab is refused.
  const Case cases[] = {
      {{"--host"}, NetMode::Host, "", 27532, "", 800, false, ""},
      {{"--host", "4000"}, NetMode::Host, "", 4000, "", 800, false, ""},
      {{"--host", "1024", "768"}, NetMode::Host, "", 27532, "", 1024, false, ""},
      {{"--host", "4000", "1024", "768"}, NetMode::Host, "", 4000, "", 1024, false, ""},
      {{"--host", "1024", "768", "1"}, NetMode::Host, "", 27532, "", 1024, true, ""},
      {{"--host", "4000", "1024", "768", "1"}, NetMode::Host, "", 4000, "", 1024, true, ""},
      {{"--host", "1024", "768", "1", "60"}, NetMode::Host, "", 27532, "", 1024, true, ""},
      {{"--host", "4000", "1024", "768", "1", "60"}, NetMode::Host, "", 4000, "", 1024, true, ""},
      {{"--name", "Ana", "--join", "192.168.1.5"}, NetMode::Join, "192.168.1.5", 27532, "Ana", 800, false, ""},
      {{"--join", "quill-host.lan:4000", "640", "480"}, NetMode::Join, "quill-host.lan", 4000, "", 640, false, ""},
      {{"--record", "a.tmr", "--name", "Ben 2", "--host"}, NetMode::Host, "", 27532, "Ben 2", 800, false, ""},
      {{"--host", "70000"}, NetMode::Solo, "", 0, "", 0, false, "--host takes a port from 1 to 65535"},
      {{"--join"}, NetMode::Solo, "", 0, "", 0, false, "--join needs an address"},
      {{"--join", "host:0"}, NetMode::Solo, "", 0, "", 0, false, "--join: \"host:0\" has no port"},
      {{"--join", "host:99999"}, NetMode::Solo, "", 0, "", 0, false, "--join: \"host:99999\" has no port"},
      {{"--join", ":4000"}, NetMode::Solo, "", 0, "", 0, false, "--join: \":4000\" is not an address"},
      {{"--join", "a;rm -rf ~"}, NetMode::Solo, "", 0, "", 0, false, "--join: \"a;rm -rf ~\" is not an address"},
      {{"--name", "Ana"}, NetMode::Solo, "", 0, "", 0, false, "--name names a player of a shared game"},
      {{"--name", "", "--host"}, NetMode::Solo, "", 0, "", 0, false, "--name takes a name"},
      {{"--name", "seventeen letters", "--host"}, NetMode::Solo, "", 0, "", 0, false, "--name takes a name"},
      {{"--name", "tab\there", "--host"}, NetMode::Solo, "", 0, "", 0, false, "--name takes a name"},
      {{"--host", "--join", "h"}, NetMode::Solo, "", 0, "", 0, false, "--host and --join cannot be given together"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"./teblin-marquo"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string written;
    // The whole command line goes into the trace, because many rows begin with the same option.
    for (const char* argument : c.arguments) written += std::string(argument) + " ";
    SCOPED_TRACE(written);
    const Invocation invocation = vorn::readInvocation(static_cast<int>(argv.size()), argv.data());
    if (!c.problemStart.empty()) {
      // rfind with position 0 can match only at the very start, so this asks whether the problem
      // begins with the expected text; the rest of the message is left open.
      EXPECT_EQ(invocation.problem.rfind(c.problemStart, 0), 0u) << invocation.problem;
      // A refused row ends here, so its mode, port and width are fillers that are not compared.
      continue;
    }
    // This has to stop the test on a mismatch, since the fields below mean something only for an
    // accepted command line.
    ASSERT_EQ(invocation.problem, "");
    EXPECT_EQ(invocation.net.mode, c.mode);
    EXPECT_EQ(invocation.net.address, c.address);
    EXPECT_EQ(invocation.net.port, c.port);
    EXPECT_EQ(invocation.net.name, c.name);
    // Leaves out --host alone and --host with just a port, where no window numbers were given.
    if (c.arguments.size() > 2 || c.mode == NetMode::Join) {
      EXPECT_FALSE(invocation.commandLine.failed);
    }
    // A single line is what readCommandLine gives when there are no window numbers, as
    // NamesTheArgumentThatFailed pins; the width and the full-screen flag are compared when there
    // are more.
    if (invocation.commandLine.lines.size() > 1) {
      EXPECT_EQ(invocation.commandLine.options.windowWidth, c.width);
      EXPECT_EQ(invocation.commandLine.options.fullscreen, c.fullscreen);
    }
  }
}
