#pragma once
// Recording files: writing one block by block while a game runs, and reading one whole,
// checked through before anything plays. The layout is docs/recordings.md's: the magic
// and format version, a header block, then blocks of frame records, each block with
// its length and a CRC-32.
//
// Does: files, blocks, checksums, limits, the one-line reasons a file is refused. Does
// not: decide what a game asks or answers (platform/RecordingPlatform, platform/ReplayPlatform).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/RecordingFormat.h"

namespace vorn::recording {

using vorn::fileCrc32;

// Writes a recording as the game runs. Frames gather in memory and go to the file as
// one block whenever a second of the recorded clock has passed since the last block
// (or much has gathered), and with the last frame: a program killed at any moment
// leaves a file whose complete blocks play back, losing at most the last second.
// A write that fails, or a file or frame that would outgrow what a reader accepts, stops
// the recording there; the file keeps what was written.
class RecordingWriter {
 public:
  // Creates or truncates `path` and writes the magic, the format version and the
  // header. On failure returns null with the reason in `problem`.
  static std::unique_ptr<RecordingWriter> create(const std::string& path, const RecordingHeader& header,
                                                 std::string& problem);
  ~RecordingWriter();  // writes what is pending
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  void append(const FrameRecord& frame);
  // Writes the frames gathered so far as one block.
  void flush();
  // Why the recording stopped early; empty while it goes on.
  const std::string& problem() const { return stopReason; }

 private:
  RecordingWriter(int fd, const LaunchOptions& options) : fd(fd), context(options) {}
  bool writeBlock(std::uint8_t kind, const std::vector<std::uint8_t>& payload);
  void stop(const std::string& reason);

  int fd;
  FrameContext context;
  std::vector<std::uint8_t> pending;
  std::vector<std::uint8_t> frameBytes;  // the frame being appended, before it joins `pending`
  std::uint64_t pendingSince = 0;  // recorded milliseconds at the last block
  std::uint64_t bytesWritten = 0;
  std::string stopReason;
};

// A frames block's payload inside Recording::bytes.
struct BlockSpan {
  std::size_t offset = 0;
  std::size_t size = 0;
};

// A recording read whole and checked: header, every block's checksum, every frame
// decoded once. Memory is the file's size (at most kMaxFileBytes) and little more.
struct Recording {
  RecordingHeader header;
  std::vector<std::uint8_t> bytes;
  std::vector<BlockSpan> blocks;
  std::uint64_t frameCount = 0;
  std::uint64_t endMilliseconds = 0;  // of the last frame
  // The last frame is the program's end. Otherwise the file was cut short (a game
  // killed while recording): its frames play up to where it stops.
  bool complete = false;
};

// Reads and checks `path`; false with the reason in `problem` (one line, without the
// file's name) when it cannot be played.
bool loadRecording(const std::string& path, Recording& recording, std::string& problem);

// What this program must be for the recording to play the same: its version and its
// level's files.
struct PlayingGame {
  std::string gameVersion;
  std::uint32_t levelModelCrc = 0;
  std::uint32_t levelWorldCrc = 0;
  std::string levelModelPath;  // named in the reason when the level differs
  std::string levelWorldPath;
};

// Why a checked recording cannot play in this game (another version, another level or
// physics world), or empty.
std::string mismatchProblem(const RecordingHeader& header, const PlayingGame& game);

// The frames of a checked recording, in order.
class FrameReader {
 public:
  explicit FrameReader(const Recording& recording);
  // The next frame into `frame`; false after the last.
  bool next(FrameRecord& frame);

 private:
  const Recording& recording;
  FrameContext context;
  std::size_t block = 0;
  std::size_t position = 0;  // within the current block's payload
};

}  // namespace vorn::recording
