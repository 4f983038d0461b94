/*
 * Turns frame records into a file of checksummed blocks and back. While writing, append() encodes
 * each frame into a pending buffer and flush() seals that buffer as one block; the first failure
 * sets a stop reason, after which nothing more is written. While reading, loadRecording() takes in
 * the file whole, checks and decodes its blocks in order and keeps their spans, which FrameReader
 * then walks a second time. The writer and both reading passes each carry a FrameContext, and
 * these must go through the same frames in the same order, since a frame is stored as its
 * difference from that context.
 */
#include "platform/RecordingFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::recording {

namespace {

enum BlockKind : std::uint8_t { kHeaderBlock = 1, kFramesBlock = 2 };
constexpr std::size_t kBlockFrameBytes = 1 + 4;  // kind, payload length
constexpr std::size_t kBlockTrailerBytes = 4;     // CRC-32 of kind, length and payload
// The magic and the version stand before the first block, so no CRC covers them.
constexpr std::size_t kPreludeBytes = sizeof kMagic + 4;
constexpr std::size_t kFlushBytes = 256u << 10;        // a block is written at this size at the latest
constexpr std::uint64_t kFlushMilliseconds = 1000;      // and after this much of the recorded clock

// write() may take fewer bytes than offered, so the loop goes on with the rest. A call interrupted
// by a signal is repeated; after a false return errno still tells the cause, which the callers
// report.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Unlike in writeAll(), a result of 0 is a failure: the file ended before the size fstat() gave,
// as when it shrank in between.
bool readAll(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Least significant byte first on any machine, to match ByteWriter::u32(): the bytes 1, 2, 0, 0
// read as 513.
std::uint32_t readU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A block at `offset`: its kind and payload when complete and intact.
enum class BlockRead { Intact, CutShort, Damaged };
BlockRead readBlock(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint8_t& kind,
                    BlockSpan& payload) {
  // `offset` must not lie past the end of the bytes, or this subtraction wraps.
  const std::size_t left = bytes.size() - offset;
  if (left < kBlockFrameBytes) return BlockRead::CutShort;
  kind = bytes[offset];
  const std::uint32_t size = readU32(&bytes[offset + 1]);
  // The length is used before the CRC can vouch for it, so it is bounded first: a garbled, huge
  // length counts as damage and not as a file cut short.
  if (size > kMaxBlockBytes) return BlockRead::Damaged;
  if (left - kBlockFrameBytes < std::size_t(size) + kBlockTrailerBytes) return BlockRead::CutShort;
  const std::size_t end = offset + kBlockFrameBytes + size;
  if (crc32(&bytes[offset], kBlockFrameBytes + size) != readU32(&bytes[end])) return BlockRead::Damaged;
  payload = {offset + kBlockFrameBytes, size};
  return BlockRead::Intact;
}

// decodeValue() refuses polls beyond these limits, so the writer must keep them out of the file.
// Needs one answer for each call, at the same index.
bool pollsWithinLimits(const FrameRecord& frame) {
  for (std::size_t i = 0; i < frame.calls.size(); ++i) {
    if (frame.calls[i] != Call::NetworkPoll) continue;
    const NetworkMessages& messages = frame.answers[i].messages;
    if (messages.size() > kMaxMessagesPerPoll) return false;
    for (const std::vector<std::uint8_t>& message : messages)
      if (message.size() > kMaxNetworkMessageBytes) return false;
  }
  return true;
}

std::string damagedAt(std::size_t offset) {
  return "it is damaged: the block at byte " + std::to_string(offset) + " fails its check";
}

// Reads the file whole, refusing what is not a regular file or is too big before
// allocating. Opened without blocking, so that a named pipe is refused, not waited on.
bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& problem) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = false;
  if (::fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = "it is not a file";
  } else if (info.st_size == 0) {
    problem = "the file is empty";
  } else if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
    problem = "the file is " + std::to_string(info.st_size) + " bytes, more than a recording may have (" +
              std::to_string(kMaxFileBytes) + ")";
  } else {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    ok = readAll(fd, bytes.data(), bytes.size());
    if (!ok) problem = "the file cannot be read";
  }
  ::close(fd);
  return ok;
}

}  // namespace

// ---- writing -------------------------------------------------------------------------

std::unique_ptr<RecordingWriter> RecordingWriter::create(const std::string& path, const RecordingHeader& header,
                                                         std::string& problem) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = std::strerror(errno);
    return nullptr;
  }
  // The writer owns the descriptor from here on: the failing return below closes it through the
  // destructor, whose flush finds nothing pending.
  std::unique_ptr<RecordingWriter> writer(new RecordingWriter(fd, header.options));
  std::vector<std::uint8_t> prelude(std::begin(kMagic), std::end(kMagic));
  ByteWriter(prelude).u32(kFormatVersion);
  if (!writeAll(fd, prelude.data(), prelude.size()) || !writer->writeBlock(kHeaderBlock, encodeHeader(header))) {
    problem = std::strerror(errno);
    return nullptr;
  }
  // writeBlock() has counted its own block; with the prelude added, `bytesWritten` is the file's
  // true size, as the limit in flush() needs.
  writer->bytesWritten += prelude.size();
  return writer;
}

RecordingWriter::~RecordingWriter() {
  flush();
  ::close(fd);
}

// Frames must come in playing order. Once a stop reason is set, further frames are dropped
// silently; problem() tells why.
void RecordingWriter::append(const FrameRecord& frame) {
  if (!stopReason.empty()) return;
  if (frame.calls.size() > kMaxCallsPerFrame) return stop("a frame made more calls than a recording keeps");
  if (!pollsWithinLimits(frame)) return stop("a network poll brought more than a recording keeps");
  // A reader takes frames whole from blocks of at most kMaxBlockBytes: a frame that
  // would make the pending block longer goes into the next one.
  FrameContext after = context;
  frameBytes.clear();
  // Encoded with a copy of the context into a separate buffer, so a refused frame leaves `context`
  // and `pending` as they were.
  encodeFrame(frame, after, frameBytes);
  if (frameBytes.size() > kMaxBlockBytes) return stop("a frame holds more than a recording's block keeps");
  if (pending.size() + frameBytes.size() > kMaxBlockBytes) {
    flush();
    if (!stopReason.empty()) return;
  }
  // Taken over after the flush above, which sets `pendingSince` from `context`: it must get the
  // end of the last frame written, not of this one.
  context = std::move(after);
  pending.insert(pending.end(), frameBytes.begin(), frameBytes.end());
  // With the last block ending at 5000 ms, a frame ending at 5990 waits in memory and one ending
  // at 6000 sends the block out.
  if (frame.last || pending.size() >= kFlushBytes || frame.endMilliseconds - pendingSince >= kFlushMilliseconds)
    flush();
}

void RecordingWriter::flush() {
  if (pending.empty() || !stopReason.empty()) return;
  // Counts the payload and the 9 bytes around it before writing: loadRecording() refuses a larger
  // file outright, so one block too many would cost the whole recording.
  if (bytesWritten + kBlockFrameBytes + pending.size() + kBlockTrailerBytes > kMaxFileBytes)
    return stop("it reached the largest size a recording may have");
  if (!writeBlock(kFramesBlock, pending)) return stop(std::strerror(errno));
  pending.clear();
  pendingSince = context.milliseconds;
}

bool RecordingWriter::writeBlock(std::uint8_t kind, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> block;
  block.reserve(kBlockFrameBytes + payload.size() + kBlockTrailerBytes);
  block.push_back(kind);
  ByteWriter out(block);
  out.u32(static_cast<std::uint32_t>(payload.size()));
  block.insert(block.end(), payload.begin(), payload.end());
  // Computed while the buffer holds just kind, length and payload; u32() then appends the result
  // behind them.
  out.u32(crc32(block.data(), block.size()));
  if (!writeAll(fd, block.data(), block.size())) return false;
  bytesWritten += block.size();
  return true;
}

// `reason` must not be empty, as an empty one means the recording goes on. After a write that
// failed midway nothing may follow, so that the torn block stays last and reads as cut short.
void RecordingWriter::stop(const std::string& reason) {
  stopReason = reason;
  pending.clear();
}

// ---- reading -------------------------------------------------------------------------

bool loadRecording(const std::string& path, Recording& recording, std::string& problem) {
  recording = Recording();
  std::vector<std::uint8_t>& bytes = recording.bytes;
  if (!readFile(path, bytes, problem)) return false;
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    problem = "it is not a Teblin Marquo recording";
    return false;
  }
  if (bytes.size() < kPreludeBytes) {
    problem = "it is cut short before its format version";
    return false;
  }
  const std::uint32_t version = readU32(&bytes[sizeof kMagic]);
  if (version != kFormatVersion) {
    problem = "it is a recording of format version " + std::to_string(version) + ", this game plays version " +
              std::to_string(kFormatVersion);
    return false;
  }

  std::uint8_t kind = 0;
  BlockSpan span;
  std::size_t offset = kPreludeBytes;
  // Without a whole header nothing can play, so a cut here is an error, while a cut among the
  // frame blocks below just ends the recording early.
  switch (readBlock(bytes, offset, kind, span)) {
    case BlockRead::CutShort: problem = "it is cut short inside its header"; return false;
    case BlockRead::Damaged: problem = damagedAt(offset); return false;
    case BlockRead::Intact: break;
  }
  if (kind != kHeaderBlock || span.size > kMaxHeaderBytes ||
      !decodeHeader(&bytes[span.offset], span.size, recording.header)) {
    problem = "it is damaged: its header cannot be read";
    return false;
  }
  offset = span.offset + span.size + kBlockTrailerBytes;

  // Every block checked, every frame decoded once: a replay never meets bad bytes.
  FrameContext context(recording.header.options);
  FrameRecord frame;
  while (offset < bytes.size() && !recording.complete) {
    const BlockRead read = readBlock(bytes, offset, kind, span);
    if (read == BlockRead::CutShort) break;
    if (read == BlockRead::Damaged || kind != kFramesBlock) {
      problem = damagedAt(offset);
      return false;
    }
    ByteReader in(&bytes[span.offset], span.size);
    // Frames must fill the payload exactly, and none may follow the last one. The context runs on
    // from block to block and is not reset here.
    while (!in.atEnd()) {
      if (recording.complete || !decodeFrame(in, context, frame)) {
        problem = "it is damaged: frame " + std::to_string(recording.frameCount + 1) + " cannot be read";
        return false;
      }
      ++recording.frameCount;
      recording.endMilliseconds = frame.endMilliseconds;
      recording.complete = frame.last;
    }
    recording.blocks.push_back(span);
    offset = span.offset + span.size + kBlockTrailerBytes;
  }
  // The loop stops after the block with the last frame, so leftover bytes show up here.
  if (recording.complete && offset != bytes.size()) {
    problem = "it is damaged: bytes follow the end of the recorded game";
    return false;
  }
  if (recording.frameCount == 0) {
    problem = "it holds no frames: it was cut short after its header";
    return false;
  }
  return true;
}

std::string mismatchProblem(const RecordingHeader& header, const PlayingGame& game) {
  if (header.gameVersion != game.gameVersion)
    return "it was recorded by Teblin Marquo " + header.gameVersion + ", this is " + game.gameVersion;
  if (header.levelModelCrc != game.levelModelCrc)
    return "it was recorded with another level: " + game.levelModelPath + " is not the same";
  if (header.levelWorldCrc != game.levelWorldCrc)
    return "it was recorded with another physics world: " + game.levelWorldPath + " is not the same";
  return {};
}

// Keeps a reference: the recording must outlive the reader and stay unchanged.
FrameReader::FrameReader(const Recording& recording) : recording(recording), context(recording.header.options) {}

bool FrameReader::next(FrameRecord& frame) {
  while (block < recording.blocks.size()) {
    const BlockSpan& span = recording.blocks[block];
    // A used-up block, or one with an empty payload, falls through to the next.
    if (position < span.size) {
      // This reader starts at the current frame, so its offset after decoding is that frame's
      // length.
      ByteReader in(&recording.bytes[span.offset + position], span.size - position);
      decodeFrame(in, context, frame);  // checked when the recording was loaded
      position += in.offset();
      return true;
    }
    ++block;
    position = 0;
  }
  return false;
}

}  // namespace vorn::recording
