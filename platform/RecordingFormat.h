#pragma once
// The bytes of a recording (docs/recordings.md describes the format): the calls a game
// makes through the window-system seam with the answers it got, one record per frame,
// and the fingerprints of the game's state at every second of game time.
//
// Does: encode and decode records, varints and checksums, name the calls, compare
// fingerprints. Does not: touch files (platform/RecordingFile), decide how a replay goes
// (platform/ReplayPlatform), or read any game state (app/GameRecording).
//
// Sections: limits and units · checksum and varints · calls · header · fingerprints ·
// frame records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "base/Checksum.h"

namespace vorn::recording {

// ---- limits and units ---------------------------------------------------------------

// The file opens with these eight bytes, then the format version as 4 bytes, little-endian.
inline constexpr std::uint8_t kMagic[8] = {0x89, 'T', 'M', 'R', '\r', '\n', 0x1a, '\n'};
inline constexpr std::uint32_t kFormatVersion = 1;

// Everything a reader allocates is bounded by these, checked before it allocates.
inline constexpr std::uint64_t kMaxFileBytes = 64u << 20;
inline constexpr std::uint32_t kMaxHeaderBytes = 64u << 10;
inline constexpr std::uint32_t kMaxBlockBytes = 1u << 20;
inline constexpr std::size_t kMaxCallsPerFrame = 4096;
inline constexpr std::size_t kMaxLines = 64;
inline constexpr std::size_t kMaxTextBytes = 4096;
inline constexpr std::size_t kMaxPaints = 64;
inline constexpr std::size_t kMaxMeshes = 1u << 16;
inline constexpr std::uint64_t kMaxLiveShots = 1u << 24;
inline constexpr int kMaxWheelSteps = 1 << 20;
inline constexpr int kMaxSide = 1 << 16;           // a drawing area's width or height, pixels
inline constexpr std::int64_t kMaxMagnitude = std::int64_t(1) << 52;  // of a time or cursor in units
inline constexpr std::uint64_t kMaxFrameMilliseconds = 24ull * 3600 * 1000;
// What one poll of the network link may bring: far more messages than a game receives
// between two frames, each no longer than a protocol message. The length equals
// net::kMaxMessageBytes; platform sits beside net, not above it, so it keeps its own
// (tests/unit/recording_test.cpp holds the two equal). A frame's bytes, network
// messages included, fit one block (kMaxBlockBytes).
inline constexpr std::size_t kMaxMessagesPerPoll = 4096;
inline constexpr std::size_t kMaxNetworkMessageBytes = 4096;

// Times and cursor positions travel as whole numbers of these units. The recording side
// rounds the live answers to them before the game sees them, so the game of the recorded
// run and the game of its replay meet the very same values.
inline constexpr double kTicksPerSecond = 65536.0;
inline constexpr double kCursorUnitsPerPixel = 256.0;

// A live value in units, rounded; outside ±kMaxMagnitude (or not a number) it is clamped.
std::int64_t toUnits(double value, double unitsPerOne);

// ---- checksum and varints ------------------------------------------------------------

// Blocks and the level's files are checked with base/Checksum's CRC-32.
using vorn::crc32;

// Appends values to a byte buffer: unsigned LEB128 varints, zigzag for signed values,
// fixed little-endian words, length-prefixed texts.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out(out) {}
  void varint(std::uint64_t value);
  void signedVarint(std::int64_t value);
  void u32(std::uint32_t value);
  void text(const std::string& value);
  void bytes(const std::vector<std::uint8_t>& value);  // as a text: length, then the bytes

 private:
  void lengthPrefixed(const std::uint8_t* data, std::size_t size);
  std::vector<std::uint8_t>& out;
};

// Reads what ByteWriter wrote from a bounded span. Every read checks the span first;
// after the first failure every read fails, so a caller may check once at the end.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
  bool varint(std::uint64_t& value);
  bool signedVarint(std::int64_t& value);
  bool u32(std::uint32_t& value);
  bool text(std::string& value, std::size_t maxBytes);
  bool bytes(std::vector<std::uint8_t>& value, std::size_t maxBytes);
  bool byte(std::uint8_t& value);
  bool ok() const { return !failed; }
  bool atEnd() const { return position == size; }
  std::size_t offset() const { return position; }

 private:
  bool fail() { failed = true; return false; }
  // A length no more than `maxBytes` and the bytes left, and where its bytes start.
  bool lengthPrefixed(std::size_t maxBytes, const std::uint8_t*& start, std::size_t& length);
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position = 0;
  bool failed = false;
};

// ---- calls ------------------------------------------------------------------------------

// Everything the game does through the seam that a replay must meet in the same order:
// the questions, and the actions that change what later questions answer, and its polls
// of the network link (the link's own seam, met in the same order as the window's).
// Swapping ends a frame and is no call of its own; title and swap are the window's
// business. The values are the file's codes: never renumber them; a new call takes the
// next code before FirstKey, and isKnownCall the codes up to it.
enum class Call : std::uint8_t {
  CloseFlag = 1,
  PollEvents = 2,
  Time = 3,
  FireButton = 4,
  Cursor = 5,
  DrawingArea = 6,
  SetTime = 7,
  ForgetLatchedKeys = 8,
  CaptureCursor = 9,
  FreeCursor = 10,
  RequestClose = 11,
  Checkpoint = 12,  // the game's state after a second of game time, or at the end
  NetworkPoll = 13,
  FirstKey = 32,    // FirstKey + keyCode(key): a question for that key
};

// A key's code in the file (stable whatever order the Key enum takes), and back.
std::uint8_t keyCode(Key key);
bool keyOfCode(std::uint8_t code, Key& key);
Call keyCall(Key key);
bool isKnownCall(std::uint8_t code);
// "asks for key W", "reads the timer": what a game does when it makes the call.
std::string describeCall(Call call);

// ---- header -----------------------------------------------------------------------------

// What a recording says about the run that made it.
struct RecordingHeader {
  std::string gameVersion;
  std::uint32_t levelModelCrc = 0;  // of the level's OBJ file
  std::uint32_t levelWorldCrc = 0;  // of the level's physics world file
  LaunchOptions options;            // the window the recorded run asked for
  std::vector<std::string> commandLineLines;  // what it wrote about its command line
  // A shared game's mode ("hosting on port 27532"); empty for a game alone. Written only
  // when not empty, so that the header of a game alone is as it always was.
  std::string sharedMatch;
  // The settings that change how the game plays and were not at their defaults, as
  // "key = value" lines (the game reads them; this format keeps texts). Written only when
  // there is one, after the shared game's mode (then written even when empty), so that
  // the header of a game played without settings is as it always was.
  std::vector<std::string> playSettings;
};

std::vector<std::uint8_t> encodeHeader(const RecordingHeader& header);
bool decodeHeader(const std::uint8_t* data, std::size_t size, RecordingHeader& header);

// ---- fingerprints -----------------------------------------------------------------------

// A small picture of the game's state, compared bit for bit.
struct StateFingerprint {
  std::int32_t points = 0;
  std::vector<float> paint;    // the amount of each colour, in the colours' name order
  std::vector<bool> painted;   // per level mesh, in the level's order
  float position[3] = {0.0f, 0.0f, 0.0f};  // the player body's, world units
  std::uint64_t liveShots = 0;
};

bool operator==(const StateFingerprint& a, const StateFingerprint& b);
inline bool operator!=(const StateFingerprint& a, const StateFingerprint& b) { return !(a == b); }

// The names a difference is told in: the colours in name order, the level's meshes in order.
struct StateNames {
  std::vector<std::string> paints;
  std::vector<std::string> meshes;
};

// The first way in which `replayed` differs from `recorded`, as "points 1450, recorded
// 1550"; empty when they are the same.
std::string describeDifference(const StateFingerprint& replayed, const StateFingerprint& recorded,
                               const StateNames& names);

// ---- frame records ----------------------------------------------------------------------

// What one poll of the network link received, in arrival order.
using NetworkMessages = std::vector<std::vector<std::uint8_t>>;

// The answer to one call. Which fields mean something depends on the call: `flag` for
// the close flag, keys and the fire button; `count` for the wheel steps of a poll; `x`
// for a time in ticks; `x`, `y` for a cursor position in cursor units and for a drawing
// area's width and height; `count` indexes the frame's checkpoints for a checkpoint;
// `messages` for a network poll.
struct Answer {
  bool flag = false;
  std::int64_t count = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  NetworkMessages messages{};
};

// One frame: every call from the swap before to the swap that ends it (or, for the last
// frame of a recording, to the program's end), each with its answer.
struct FrameRecord {
  std::vector<Call> calls;
  std::vector<Answer> answers;  // one per call
  std::vector<StateFingerprint> checkpoints;
  std::uint64_t endMilliseconds = 0;  // on the recorded run's clock, from the recording's start
  bool last = false;                  // the program ended after these calls, without a swap

  void clear();
};

// The state that frame records are told against: the calls of the previous frame, the
// last time, cursor and size answered. Encoder and decoder keep the same state, so a
// frame's bytes hold only what differs from what that state predicts.
struct FrameContext {
  std::vector<Call> calls;
  std::int64_t time = 0;
  std::int64_t cursorX = 0, cursorY = 0;
  std::int64_t width = 0, height = 0;
  std::uint64_t milliseconds = 0;

  explicit FrameContext(const LaunchOptions& options)
      : width(options.windowWidth), height(options.windowHeight) {}
};

// Appends `frame` to `out` and moves `context` past it. `frame` keeps the limits above
// (calls a frame, messages a poll and their length); whether its bytes fit a block is
// the writer's check.
void encodeFrame(const FrameRecord& frame, FrameContext& context, std::vector<std::uint8_t>& out);
// Reads one frame into `frame` (reusing its storage) and moves `context` past it; false
// when the bytes are not a valid frame, with `frame` and `context` then unspecified.
bool decodeFrame(ByteReader& in, FrameContext& context, FrameRecord& frame);

}  // namespace vorn::recording
