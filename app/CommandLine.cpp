#include "app/CommandLine.h"

#include <sstream>

namespace vorn {

namespace {

// Formatted extraction from the argument text; false when the stream fails
// (no digits, out of int range, or for bool anything but 0 and 1).
template <typename T>
bool readArgument(const char* text, T& value) {
  std::istringstream stream(text);
  stream >> value;
  return !stream.fail();
}

const char* const kFirstFailed = "you failed with the first command line argmument, please try again";
const char* const kSecondFailed = "you failed with the second command line argmument, please try again";
const char* const kThirdFailed = "you failed with the third command line argmument, please try again";

}  // namespace

CommandLineResult readCommandLine(int argc, const char* const* argv) {
  CommandLineResult result;
  const int arguments = argc - 1;
  if (arguments < 2) {
    result.lines.push_back("not enough parameters, it should be 3 integers");
    return result;
  }
  result.lines.push_back(std::string("you are executing '") + argv[0] + "'");
  auto fail = [&result](const char* line) {
    result.lines.push_back(line);
    result.failed = true;
    return result;
  };
  LaunchOptions& options = result.options;
  if (!readArgument(argv[1], options.windowWidth)) return fail(kFirstFailed);
  if (!readArgument(argv[2], options.windowHeight)) return fail(kSecondFailed);
  if (arguments >= 3) {
    if (!readArgument(argv[3], options.fullscreen)) return fail(kThirdFailed);
    if (arguments >= 4 && !readArgument(argv[4], options.refreshRate)) return fail(kThirdFailed);
  }
  return result;
}

}  // namespace vorn
