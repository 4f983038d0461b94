#pragma once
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

// The whole command line: an optional recording option first, then what remains.
struct Invocation {
  RecordingMode mode = RecordingMode::None;
  std::string file;                // the recording, for every mode but None
  CommandLineResult commandLine;   // the positional arguments (None and Record only)
  std::string problem;             // not empty: the command line is refused, status 1
};

// Reads `--record FILE [width height [fullscreen [refresh-rate]]]`, `--replay FILE`,
// `--timedemo FILE`, or the positional arguments alone, read as readCommandLine reads
// them. An unknown option first, a missing FILE, anything after a replay's FILE, or a
// recording option in any other place is a problem. Without a recording option the
// result is readCommandLine's.
Invocation readInvocation(int argc, const char* const* argv);

}  // namespace vorn
