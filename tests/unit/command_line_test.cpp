#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  std::vector<const char*> arguments;  // after the program path
  bool failed;
  int width, height;
  bool fullscreen;
  int refreshRate;
};

TEST(CommandLine, ReadsEachArgumentByFormattedExtraction) {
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
    std::vector<const char*> argv = {"./teblin-marquo"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const vorn::CommandLineResult result = vorn::readCommandLine(static_cast<int>(argv.size()), argv.data());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    EXPECT_EQ(result.failed, c.failed);
    if (c.failed) continue;
    EXPECT_EQ(result.options.windowWidth, c.width);
    EXPECT_EQ(result.options.windowHeight, c.height);
    EXPECT_EQ(result.options.fullscreen, c.fullscreen);
    EXPECT_EQ(result.options.refreshRate, c.refreshRate);
  }
}

TEST(CommandLine, NamesTheArgumentThatFailed) {
  auto lines = [](std::vector<const char*> argv) {
    argv.insert(argv.begin(), "game");
    return vorn::readCommandLine(static_cast<int>(argv.size()), argv.data()).lines;
  };
  using Lines = std::vector<std::string>;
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

TEST(WindowSize, OnlySizesTheWindowSystemCanShowAreAccepted) {
  struct SizeCase {
    int width, height;
    bool fullscreen;
    int screenWidth, screenHeight;
    const char* problem;  // empty: a window can be made
  };
  const SizeCase cases[] = {
      {800, 600, false, 1600, 1200, ""},
      {1600, 1200, false, 1600, 1200, ""},
      {1, 1, false, 1600, 1200, ""},
      {-5, 600, false, 1600, 1200, "A window of -5 x 600 pixels cannot be made: width and height must be at least 1"},
      {800, -1, false, 1600, 1200, "A window of 800 x -1 pixels cannot be made: width and height must be at least 1"},
      {0, 600, true, 1600, 1200, "A window of 0 x 600 pixels cannot be made: width and height must be at least 1"},
      {1601, 600, false, 1600, 1200, "A window of 1601 x 600 pixels does not fit the screen of 1600 x 1200 pixels"},
      {100000, 100000, false, 1600, 1200,
       "A window of 100000 x 100000 pixels does not fit the screen of 1600 x 1200 pixels"},
      // Full screen takes the monitor's nearest mode, whatever the size asked.
      {4000, 3000, true, 1600, 1200, ""},
      // An unknown screen still refuses sizes that wrap around in the X protocol.
      {32767, 600, false, 0, 0, ""},
      {70000, 600, false, 0, 0, "A window of 70000 x 600 pixels does not fit the screen of 32767 x 32767 pixels"},
  };
  for (const SizeCase& c : cases) {
    vorn::LaunchOptions options;
    options.windowWidth = c.width;
    options.windowHeight = c.height;
    options.fullscreen = c.fullscreen;
    EXPECT_EQ(vorn::windowSizeProblem(options, c.screenWidth, c.screenHeight), c.problem)
        << c.width << " x " << c.height;
  }
}

}  // namespace
