#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace vorn {

// The outcome of reading the command line: the options, the console lines to write
// (in order), and whether reading failed, which is fatal.
struct CommandLineResult {
  LaunchOptions options;
  std::vector<std::string> lines;
  bool failed = false;
};

// argv[0] is the program path; then optionally width and height, then optionally
// the full-screen flag (0 or 1), then optionally the refresh rate. Each argument is
// read by formatted extraction, so "800px" reads as 800 and the rest is ignored.
CommandLineResult readCommandLine(int argc, const char* const* argv);

// What a run does with recordings: nothing, records its game to a file, or plays a
// recorded game back at the recorded pace or as fast as it can (a timedemo).
enum class RecordingMode { None, Record, Replay, Timedemo };
// A replay at either pace: the recorded run's game played again.
inline bool isPlayback(RecordingMode mode) { return mode == RecordingMode::Replay || mode == RecordingMode::Timedemo; }

// Whether the game plays alone, hosts a shared match (running its server in the same
// process) or joins one that a host or a headless server runs.
enum class NetMode { Solo, Host, Join };

struct NetOptions {
  NetMode mode = NetMode::Solo;
  std::string address;            // Join: the host's name or address
  std::uint16_t port = 0;         // Host: the port to listen on; Join: the host's
  std::string name;               // empty: the player did not give one
};

// What a shared game is, for its window's title and its recording: "hosting on port
// 27532", "playing on 192.168.1.5:27532"; empty for a game played alone.
std::string describeSharedGame(const NetOptions& net);

// The whole command line: an optional recording option first, then the network
// options, then what remains.
struct Invocation {
  RecordingMode mode = RecordingMode::None;
  std::string file;                // the recording, for every mode but None
  NetOptions net;                  // None and Record only
  std::vector<std::string> settingOverrides;  // --set's "key=value", checked, in order
  CommandLineResult commandLine;   // the positional arguments (None and Record only)
  std::string problem;             // not empty: the command line is refused, status 1
};

// Reads `[--record FILE] [--name NAME] [--host [PORT] | --join ADDRESS[:PORT]]
// [width height [fullscreen [refresh-rate]]]`, `--replay FILE` or `--timedemo FILE`; the
// positional arguments are read as readCommandLine reads them. An unknown option, a
// missing FILE, anything after a replay's FILE, a recording option in any other place,
// a bad name, address or port, or --name without --host or --join is a problem. Without
// options the result is readCommandLine's.
//
// `--set key=value` may come any number of times among the options, before the
// positional arguments (a replay's and a timedemo's too): each overrides a setting for
// this run. An unknown key or a value out of range is a problem, as is --set after
// the positional arguments have begun.
//
// --host's PORT is optional and the window's arguments are numbers too: the first number
// after --host is its port when the numbers after it read as a window's arguments and
// all of them would not (their count, or a full-screen flag that is not 0 or 1).
Invocation readInvocation(int argc, const char* const* argv);


}  // namespace vorn
