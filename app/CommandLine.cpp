/*
 * Turns the program's arguments into an Invocation, in steps that each leave a shorter list for
 * the next. readInvocation first has the setting overrides taken out, then looks for a recording
 * option in first place, lets readNetOptions consume the network options from the front, and hands
 * the remaining numbers to readCommandLine. A refusal in the earlier steps is a non-empty problem
 * text and ends the reading there, while a bad positional number is reported through the failed
 * flag and the console lines of the result.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "net/Protocol.h"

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
  // Fewer than two arguments is not a failure: the line is added, failed stays false and the
  // options keep their defaults, so a lone width is not used.
  if (arguments < 2) {
    result.lines.push_back("not enough parameters, it should be 3 integers");
    return result;
  }
  result.lines.push_back(std::string("you are executing '") + argv[0] + "'");
  // Reading stops at the first bad argument, and the result handed back still holds the options
  // read before it.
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
constexpr const char* kOptionList =
    "the options are --record FILE, --replay FILE, --timedemo FILE, --set key=value, --name NAME, --host [PORT] "
    "and --join ADDRESS[:PORT]";
constexpr const char* kSetUsage = "teblin-marquo --set key=value ... [other options] [width height ...]";

// The match is on the whole argument. The pointer leads into the constant table, so it stays valid
// for the whole run; null means no recording option.
const RecordingOption* recordingOption(const char* argument) {
  for (const RecordingOption& option : kRecordingOptions)
    if (std::string(argument) == option.name) return &option;
  return nullptr;
}

// The number of positional arguments that make a window: none, width and height, and
// optionally the full-screen flag and the refresh rate.
bool isWindowCount(std::size_t count) { return count == 0 || (count >= 2 && count <= 4); }

// Whether `rest` (the arguments after --host) starts with the port; see readInvocation.
bool startsWithPort(const std::vector<const char*>& rest) {
  if (rest.empty() || net::readPort(rest[0]) == 0) return false;
  // Counts the window's arguments with the first number taken as a port and without. A single
  // number is the port, since none are then left over; two numbers are a width and a height, since
  // one left over would make no window.
  const bool asPort = isWindowCount(rest.size() - 1);
  const bool asWindow = isWindowCount(rest.size());
  if (asPort != asWindow) return asPort;
  // Both counts make a window: the third number tells, being a full-screen flag or not.
  const std::string third = rest[2];
  // Equal answers need at least three arguments, so rest[2] exists. In "27532 800 600" the third
  // is 600, no flag, so 27532 is the port; in "800 600 1" the third is a flag, so there is no
  // port.
  return third != "0" && third != "1";
}

// Reads --name, --host and --join from `rest` (the arguments after any recording
// option), leaving the positional arguments in it.
std::string readNetOptions(std::vector<const char*>& rest, NetOptions& chosen) {
  bool named = false;
  while (!rest.empty()) {
    const std::string option = rest[0];
    if (option == "--name") {
      if (rest.size() < 2 || !net::isValidName(rest[1]))
        return "--name takes a name of 1 to 16 letters, digits, spaces or signs: teblin-marquo --name NAME --host "
               "[PORT] | --join ADDRESS[:PORT]";
      chosen.name = rest[1];
      named = true;
      rest.erase(rest.begin(), rest.begin() + 2);
    } else if (option == "--host") {
      // The mode doubles as the mark that --host or --join was already given: anything but Solo
      // here means a second one.
      if (chosen.mode != NetMode::Solo) return "--host and --join cannot be given together, nor twice";
      chosen.mode = NetMode::Host;
      // The option itself goes first, because startsWithPort counts what is left as port and
      // window arguments.
      rest.erase(rest.begin());
      chosen.port = net::kDefaultPort;
      // A first argument that is no port is refused below when the count fits no window either, as
      // in "--host abc".
      if (startsWithPort(rest)) {
        chosen.port = net::readPort(rest[0]);
        rest.erase(rest.begin());
      } else if (!rest.empty() && std::string(rest[0]).rfind("--", 0) != 0 && net::readPort(rest[0]) == 0 &&
                 !isWindowCount(rest.size())) {
        return std::string("--host takes a port from 1 to 65535, not \"") + rest[0] + "\"";
      }
    } else if (option == "--join") {
      if (chosen.mode != NetMode::Solo) return "--host and --join cannot be given together, nor twice";
      if (rest.size() < 2) return "--join needs an address: teblin-marquo --join ADDRESS[:PORT]";
      const std::string where = rest[1];
      const std::size_t colon = where.find(':');
      chosen.mode = NetMode::Join;
      // Without a colon the position is npos, so substr takes the whole text and the default port
      // stands.
      chosen.address = where.substr(0, colon);
      chosen.port = net::kDefaultPort;
      if (colon != std::string::npos && (chosen.port = net::readPort(where.substr(colon + 1))) == 0)
        return "--join: \"" + where + "\" has no port from 1 to 65535 after its colon";
      if (chosen.address.empty() || chosen.address.size() > 253 ||
          chosen.address.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") !=
              std::string::npos)
        return "--join: \"" + where + "\" is not an address (a host name or an IPv4 address, then optionally :PORT)";
      rest.erase(rest.begin(), rest.begin() + 2);
    } else if (option.rfind("--", 0) == 0 && !recordingOption(rest[0])) {
      return "unknown option " + option + ": " + kOptionList;
    } else {
      break;
    }
  }
  // Checked after the loop, because --name may come before or after --host or --join.
  if (named && chosen.mode == NetMode::Solo) return "--name names a player of a shared game: give --host or --join too";
  return "";
}

// Takes every `--set key=value` out of the arguments before the positional ones, checking
// each; the options that take a value keep it (a FILE or a name may be anything).
std::string takeSettingOverrides(std::vector<const char*>& arguments, std::vector<std::string>& overrides) {
  static const std::string kTakesValue[] = {"--record", "--replay", "--timedemo", "--name", "--join"};
  std::vector<const char*> kept;
  std::size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string argument = arguments[i];
    if (argument == "--set") {
      if (i + 1 == arguments.size()) return "--set needs key=value: " + std::string(kSetUsage);
      // A throwaway Settings, used to learn whether the override is valid. The text itself is
      // kept, in order, and applied to the run's settings later.
      Settings scratch;
      const std::string problem = overrideSetting(scratch, arguments[i + 1]);
      if (!problem.empty()) return "--set: " + problem;
      overrides.push_back(arguments[++i]);
    } else if (argument.rfind("--", 0) == 0) {
      // An option's value is copied along unread, so in "--name --set" the second word stays the
      // name and starts no override. --host is not among the options with a value: its port is
      // optional and ends this loop as any number does.
      kept.push_back(arguments[i]);
      if (std::find(std::begin(kTakesValue), std::end(kTakesValue), argument) != std::end(kTakesValue) &&
          i + 1 < arguments.size())
        kept.push_back(arguments[++i]);
    } else {
      break;  // the positional arguments (or --host's port) begin
    }
  }
  // From the first number on, the rest is copied as it stands, including a --name that follows
  // --host's port; a --set found here is refused instead of being taken for a positional argument.
  for (; i < arguments.size(); ++i) {
    if (std::string(arguments[i]) == "--set")
      return "--set must come before the numbers (the window's size, --host's port): " + std::string(kSetUsage);
    kept.push_back(arguments[i]);
  }
  arguments = std::move(kept);
  return "";
}

}  // namespace

std::string describeSharedGame(const NetOptions& net) {
  switch (net.mode) {
    case NetMode::Solo: break;
    case NetMode::Host: return "hosting on port " + std::to_string(net.port);
    case NetMode::Join: return "playing on " + net.address + ":" + std::to_string(net.port);
  }
  return "";
}

Invocation readInvocation(int argc, const char* const* argv) {
  Invocation invocation;
  // Read on as if the overrides were not there.
  std::vector<const char*> options(argv + std::min(argc, 1), argv + argc);
  invocation.problem = takeSettingOverrides(options, invocation.settingOverrides);
  if (!invocation.problem.empty()) return invocation;
  // The program path goes back in front so that the indexes below are those of an ordinary argv.
  // argv then points into options, which must not grow or shrink from here on.
  options.insert(options.begin(), argv[0]);
  argc = static_cast<int>(options.size());
  argv = options.data();
  // Starts at 2 because index 1 is the one place where a recording option belongs. A FILE or a
  // name spelled like one of them is refused too.
  for (int i = 2; i < argc; ++i)
    if (const RecordingOption* misplaced = recordingOption(argv[i])) {
      invocation.problem = std::string(misplaced->name) + " must come first: " + misplaced->usage;
      return invocation;
    }
  const RecordingOption* option = argc > 1 ? recordingOption(argv[1]) : nullptr;
  int firstRest = 1;
  if (option) {
    invocation.mode = option->mode;
    if (argc < 3) {
      invocation.problem = std::string(option->name) + " needs a FILE: " + option->usage;
      return invocation;
    }
    invocation.file = argv[2];
    // A replay or timedemo returns from this branch with or without a problem, so net and
    // commandLine keep their defaults.
    if (option->mode != RecordingMode::Record) {
      if (argc > 3)
        invocation.problem = std::string(option->name) +
                             " takes nothing after its FILE (the window is the recorded one): " + option->usage;
      return invocation;
    }
    firstRest = 3;
  }
  // The positional arguments as if the options before them were not there.
  std::vector<const char*> rest(argv + firstRest, argv + argc);
  invocation.problem = readNetOptions(rest, invocation.net);
  if (!invocation.problem.empty()) return invocation;
  // readCommandLine expects the path at index 0. "--host 27532 800 600" reaches it as the path,
  // 800 and 600, with a count of 3.
  rest.insert(rest.begin(), argv[0]);
  invocation.commandLine = readCommandLine(static_cast<int>(rest.size()), rest.data());
  return invocation;
}

}  // namespace vorn
