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

namespace {

struct RecordingOption {
  const char* name;
  RecordingMode mode;
  const char* usage;
};
constexpr RecordingOption kRecordingOptions[] = {
    {"--record", RecordingMode::Record, "teblin-marquo --record FILE [width height [fullscreen [refresh-rate]]]"},
    {"--replay", RecordingMode::Replay, "teblin-marquo --replay FILE"},
    {"--timedemo", RecordingMode::Timedemo, "teblin-marquo --timedemo FILE"},
};

const RecordingOption* recordingOption(const char* argument) {
  for (const RecordingOption& option : kRecordingOptions)
    if (std::string(argument) == option.name) return &option;
  return nullptr;
}

}  // namespace

Invocation readInvocation(int argc, const char* const* argv) {
  Invocation invocation;
  for (int i = 2; i < argc; ++i)
    if (const RecordingOption* misplaced = recordingOption(argv[i])) {
      invocation.problem = std::string(misplaced->name) + " must come first: " + misplaced->usage;
      return invocation;
    }
  const RecordingOption* option = argc > 1 ? recordingOption(argv[1]) : nullptr;
  if (!option) {
    if (argc > 1 && std::string(argv[1]).rfind("--", 0) == 0)
      invocation.problem = std::string("unknown option ") + argv[1] +
                           ": the options are --record FILE, --replay FILE and --timedemo FILE";
    else
      invocation.commandLine = readCommandLine(argc, argv);
    return invocation;
  }
  invocation.mode = option->mode;
  if (argc < 3) {
    invocation.problem = std::string(option->name) + " needs a FILE: " + option->usage;
    return invocation;
  }
  invocation.file = argv[2];
  if (option->mode != RecordingMode::Record) {
    if (argc > 3)
      invocation.problem = std::string(option->name) + " takes nothing after its FILE (the window is the recorded one): " +
                           option->usage;
    return invocation;
  }
  // The positional arguments as if the option and its file were not there.
  std::vector<const char*> rest = {argv[0]};
  rest.insert(rest.end(), argv + 3, argv + argc);
  invocation.commandLine = readCommandLine(static_cast<int>(rest.size()), rest.data());
  return invocation;
}

}  // namespace vorn
