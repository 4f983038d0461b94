/*
 * Defines the bytes of a recording: numbers, texts, the header, state fingerprints and frame
 * records, with encoders and decoders that must stay mirror images of each other. A frame is
 * stored as its list of calls plus just the answers its FrameContext does not predict.
 * encodeFrame() and decodeFrame() move their contexts on alike, so both must start from the same
 * options and go through the same frames in order. Decoders hold counts, lengths and ranges
 * against limits before relying on them, and return false at the first that fails. The describing
 * functions put calls and differing states into words.
 */
#include "platform/RecordingFormat.h"

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <utility>

namespace vorn::recording {

// ---- limits and units ---------------------------------------------------------------

std::int64_t toUnits(double value, double unitsPerOne) {
  // Rounds to the nearest whole unit, halves away from zero: 0.0126 at 1000 units per one is 12.6
  // and becomes 13.
  const double units = std::round(value * unitsPerOne);
  // Only a NaN differs from itself. It has to go first: it would pass both limit checks below and
  // reach the cast, which is undefined for it.
  if (!(units == units)) return 0;  // not a number
  // Infinities and huge values end at the limit. Values kept within it are what lets addWithin()
  // bound the difference of two of them.
  const double limit = static_cast<double>(kMaxMagnitude);
  if (units > limit) return kMaxMagnitude;
  if (units < -limit) return -kMaxMagnitude;
  return static_cast<std::int64_t>(units);
}

// ---- checksum and varints ------------------------------------------------------------

namespace {

// Copying the bytes is the defined way to see a float's bits, and keeps what a conversion by value
// would lose, such as the sign of -0.0.
std::uint32_t floatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float floatOfBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

// Seven bits a byte, lowest first, with the top bit set when another byte follows: 300 becomes
// 0xAC 0x02. Values below 128 take one byte, which is why small differences are worth storing.
void ByteWriter::varint(std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

void ByteWriter::signedVarint(std::int64_t value) {
  // Folds the sign into the lowest bit so that small negatives stay short: 0, -1, 1, -2 become 0,
  // 1, 2, 3. The right shift gives all ones for a negative value and zero otherwise.
  varint((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

void ByteWriter::u32(std::uint32_t value) {
  // Fixed width, lowest byte first. Used for checksums and float bits, whose high bits are usually
  // set and would make a varint longer.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ByteWriter::lengthPrefixed(const std::uint8_t* data, std::size_t size) {
  varint(size);
  out.insert(out.end(), data, data + size);
}

void ByteWriter::text(const std::string& value) {
  lengthPrefixed(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
}

void ByteWriter::bytes(const std::vector<std::uint8_t>& value) { lengthPrefixed(value.data(), value.size()); }

bool ByteReader::byte(std::uint8_t& value) {
  // A reader that has failed hands out nothing more, even with bytes left, so a chain of reads
  // cannot pick up again after a bad one.
  if (failed || position >= size) return fail();
  value = data[position++];
  return true;
}

bool ByteReader::varint(std::uint64_t& value) {
  value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    std::uint8_t b;
    if (!byte(b)) return false;
    // Nine bytes hold 63 bits, so the tenth may add just one. A continuation bit in it also makes
    // it greater than 1 and is refused here.
    if (shift == 63 && b > 1) return fail();  // more than 64 bits
    value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return true;
  }
  return fail();
}

bool ByteReader::signedVarint(std::int64_t& value) {
  std::uint64_t raw;
  if (!varint(raw)) return false;
  // Undoes the folding of ByteWriter::signedVarint(): raw 3 gives 1 ^ -1, which is -2.
  value = static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1);
  return true;
}

bool ByteReader::u32(std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t b;
    if (!byte(b)) return false;
    value |= static_cast<std::uint32_t>(b) << (8 * i);
  }
  return true;
}

bool ByteReader::lengthPrefixed(std::size_t maxBytes, const std::uint8_t*& start, std::size_t& length) {
  std::uint64_t claimed;
  if (!varint(claimed)) return false;
  // Compares with the bytes left instead of adding to `position`, since a huge claimed length
  // could wrap the sum. `start` then points into the reader's own data, without a copy.
  if (claimed > maxBytes || claimed > size - position) return fail();
  start = data + position;
  length = static_cast<std::size_t>(claimed);
  position += length;
  return true;
}

bool ByteReader::text(std::string& value, std::size_t maxBytes) {
  const std::uint8_t* start;
  std::size_t length;
  if (!lengthPrefixed(maxBytes, start, length)) return false;
  value.assign(reinterpret_cast<const char*>(start), length);
  return true;
}

bool ByteReader::bytes(std::vector<std::uint8_t>& value, std::size_t maxBytes) {
  const std::uint8_t* start;
  std::size_t length;
  if (!lengthPrefixed(maxBytes, start, length)) return false;
  value.assign(start, start + length);
  return true;
}

// ---- calls ------------------------------------------------------------------------------

namespace {

struct KeyEntry {
  std::uint8_t code;  // 0xff: none
  const char* name;
};

// The file's key codes. A key the game learns to read gets the next free code here;
// the compiler warns of a key left out.
KeyEntry keyEntry(Key key) {
  // These codes go into files, not the enum's positions: reordering Key is harmless, but giving a
  // code to another key changes what existing recordings say.
  switch (key) {
    case Key::Escape: return {0, "Escape"};
    case Key::Enter: return {1, "Enter"};
    case Key::Space: return {2, "space"};
    case Key::W: return {3, "W"};
    case Key::A: return {4, "A"};
    case Key::S: return {5, "S"};
    case Key::D: return {6, "D"};
    case Key::F2: return {7, "F2"};
    case Key::F3: return {8, "F3"};
    case Key::F4: return {9, "F4"};
    case Key::F5: return {10, "F5"};
    case Key::F6: return {11, "F6"};
    case Key::F7: return {12, "F7"};
    case Key::F8: return {13, "F8"};
    case Key::F9: return {14, "F9"};
    case Key::Digit1: return {15, "1"};
    case Key::Digit2: return {16, "2"};
    case Key::Digit3: return {17, "3"};
    case Key::Digit4: return {18, "4"};
    case Key::Digit5: return {19, "5"};
    case Key::P: return {20, "P"};
    case Key::M: return {21, "M"};
    case Key::Tab: return {22, "Tab"};
    case Key::O: return {23, "O"};
    case Key::Up: return {24, "Up"};
    case Key::Down: return {25, "Down"};
    case Key::Left: return {26, "Left"};
    case Key::Right: return {27, "Right"};
  }
  // Reached for numbers that name no key, which keyOfCode() tries on purpose.
  return {0xff, nullptr};
}

// Keys are numbered from 0 without gaps; this many cover every key there may be.
constexpr int kKeySearchLimit = 128;

}  // namespace

std::uint8_t keyCode(Key key) { return keyEntry(key).code; }

bool keyOfCode(std::uint8_t code, Key& key) {
  // Searches the switch backwards, so there is no second table to keep in step. Numbers without a
  // key yield 0xff, and a `code` of 0xff is kept from matching them. A Key numbered at or above
  // the limit would not be found.
  for (int i = 0; i < kKeySearchLimit; ++i)
    if (code != 0xff && keyEntry(static_cast<Key>(i)).code == code) {
      key = static_cast<Key>(i);
      return true;
    }
  return false;
}

// Key calls start at FirstKey: W, with code 3, is FirstKey + 3.
Call keyCall(Key key) { return static_cast<Call>(static_cast<std::uint8_t>(Call::FirstKey) + keyCode(key)); }

// Accepts the range from CloseFlag to NetworkPoll, and from FirstKey up just the codes that belong
// to a key. decodeFrame() asks this before it turns a byte from the file into a Call.
bool isKnownCall(std::uint8_t code) {
  Key key;
  if (code >= static_cast<std::uint8_t>(Call::FirstKey))
    return keyOfCode(static_cast<std::uint8_t>(code - static_cast<std::uint8_t>(Call::FirstKey)), key);
  return code >= static_cast<std::uint8_t>(Call::CloseFlag) && code <= static_cast<std::uint8_t>(Call::NetworkPoll);
}

std::string describeCall(Call call) {
  switch (call) {
    case Call::CloseFlag: return "asks for the close flag";
    case Call::PollEvents: return "polls the window's events";
    case Call::Time: return "reads the timer";
    case Call::FireButton: return "asks for the fire button";
    case Call::Cursor: return "reads the cursor";
    case Call::DrawingArea: return "asks for the drawing area's size";
    case Call::SetTime: return "sets the timer";
    case Call::ForgetLatchedKeys: return "forgets the latched keys";
    case Call::CaptureCursor: return "captures the cursor";
    case Call::FreeCursor: return "frees the cursor";
    case Call::RequestClose: return "asks the window to close";
    case Call::Checkpoint: return "ends a second of game time";
    case Call::NetworkPoll: return "takes in what arrived from the network";
    // FirstKey is also the call for Escape, whose key code is 0, so it is left to the key lookup
    // below.
    case Call::FirstKey: break;
  }
  Key key;
  const auto code = static_cast<std::uint8_t>(call);
  if (code >= static_cast<std::uint8_t>(Call::FirstKey) &&
      keyOfCode(static_cast<std::uint8_t>(code - static_cast<std::uint8_t>(Call::FirstKey)), key))
    return std::string("asks for key ") + keyEntry(key).name;
  return "makes call " + std::to_string(code);
}

// ---- header -----------------------------------------------------------------------------

std::vector<std::uint8_t> encodeHeader(const RecordingHeader& header) {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  // Nothing labels the fields: their order here is the format, and decodeHeader() must read them
  // in the same one.
  out.text(header.gameVersion);
  out.u32(header.levelModelCrc);
  out.u32(header.levelWorldCrc);
  out.signedVarint(header.options.windowWidth);
  out.signedVarint(header.options.windowHeight);
  out.varint(header.options.fullscreen ? 1 : 0);
  out.signedVarint(header.options.refreshRate);
  out.varint(header.commandLineLines.size());
  for (const std::string& line : header.commandLineLines) out.text(line);
  // The tail may be absent, the shared match alone, or the match and then the settings. Settings
  // without a match are preceded by an empty text, or the reader would take their count for the
  // match's length.
  if (!header.sharedMatch.empty() || !header.playSettings.empty()) out.text(header.sharedMatch);
  if (!header.playSettings.empty()) {
    out.varint(header.playSettings.size());
    for (const std::string& line : header.playSettings) out.text(line);
  }
  return bytes;
}

namespace {

bool readInt(ByteReader& in, int& value) {
  std::int64_t wide;
  // The file can carry 64 bits; a value that does not fit an int is refused instead of being cut
  // down.
  if (!in.signedVarint(wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
  value = static_cast<int>(wide);
  return true;
}

}  // namespace

bool decodeHeader(const std::uint8_t* data, std::size_t size, RecordingHeader& header) {
  ByteReader in(data, size);
  std::uint64_t fullscreen = 0, lines = 0;
  if (!in.text(header.gameVersion, kMaxTextBytes) || !in.u32(header.levelModelCrc) ||
      !in.u32(header.levelWorldCrc) || !readInt(in, header.options.windowWidth) ||
      !readInt(in, header.options.windowHeight) || !in.varint(fullscreen) || fullscreen > 1 ||
      !readInt(in, header.options.refreshRate) || !in.varint(lines) || lines > kMaxLines)
    return false;
  header.options.fullscreen = fullscreen == 1;
  // `lines` is within kMaxLines by now, so a garbled count cannot ask for a huge allocation.
  header.commandLineLines.assign(static_cast<std::size_t>(lines), std::string());
  for (std::string& line : header.commandLineLines)
    if (!in.text(line, kMaxTextBytes)) return false;
  header.sharedMatch.clear();
  header.playSettings.clear();
  // Ending here is valid: the header has neither a shared match nor settings.
  if (in.atEnd()) return true;
  if (!in.text(header.sharedMatch, kMaxTextBytes)) return false;
  // A mode written only to come before settings: then the settings follow, at least one.
  if (in.atEnd()) return !header.sharedMatch.empty();
  std::uint64_t settings = 0;
  if (!in.varint(settings) || settings == 0 || settings > kMaxLines) return false;
  header.playSettings.assign(static_cast<std::size_t>(settings), std::string());
  for (std::string& line : header.playSettings)
    if (!in.text(line, kMaxTextBytes)) return false;
  // Bytes left after the last setting make the header invalid.
  return in.atEnd();
}

// ---- fingerprints -----------------------------------------------------------------------

bool operator==(const StateFingerprint& a, const StateFingerprint& b) {
  // Floats are compared by their bits, as a replay has to match exactly: 0.0 and -0.0 count as
  // different, while a NaN equals another with the same bits.
  if (a.points != b.points || a.painted != b.painted || a.liveShots != b.liveShots) return false;
  if (a.paint.size() != b.paint.size()) return false;
  for (std::size_t i = 0; i < a.paint.size(); ++i)
    if (floatBits(a.paint[i]) != floatBits(b.paint[i])) return false;
  for (int i = 0; i < 3; ++i)
    if (floatBits(a.position[i]) != floatBits(b.position[i])) return false;
  return true;
}

namespace {

std::string nameOr(const std::vector<std::string>& names, std::size_t i, const char* kind) {
  return i < names.size() ? names[i] : std::string(kind) + " " + std::to_string(i);
}

std::string number(double value) {
  // Nine significant digits are enough to tell any two different finite floats apart, so a
  // difference in the last bit still shows in the text.
  std::ostringstream text;
  text.precision(9);
  text << value;
  return text.str();
}

std::string place(const float (&position)[3]) {
  return "(" + number(position[0]) + ", " + number(position[1]) + ", " + number(position[2]) + ")";
}

}  // namespace

std::string describeDifference(const StateFingerprint& replayed, const StateFingerprint& recorded,
                               const StateNames& names) {
  // Reports the first difference found and checks the same fields as operator==, so equal states
  // give an empty text. Sizes are compared before elements because the loops index both sides by
  // the replayed one's size.
  if (replayed.points != recorded.points)
    return "points " + std::to_string(replayed.points) + ", recorded " + std::to_string(recorded.points);
  if (replayed.paint.size() != recorded.paint.size())
    return std::to_string(replayed.paint.size()) + " colours, recorded " + std::to_string(recorded.paint.size());
  for (std::size_t i = 0; i < replayed.paint.size(); ++i)
    if (floatBits(replayed.paint[i]) != floatBits(recorded.paint[i]))
      return nameOr(names.paints, i, "colour") + " paint " + number(replayed.paint[i]) + ", recorded " +
             number(recorded.paint[i]);
  if (replayed.painted.size() != recorded.painted.size())
    return std::to_string(replayed.painted.size()) + " meshes, recorded " + std::to_string(recorded.painted.size());
  for (std::size_t i = 0; i < replayed.painted.size(); ++i)
    if (replayed.painted[i] != recorded.painted[i])
      return nameOr(names.meshes, i, "mesh") + (replayed.painted[i] ? " painted, recorded unpainted"
                                                                    : " unpainted, recorded painted");
  for (int i = 0; i < 3; ++i)
    if (floatBits(replayed.position[i]) != floatBits(recorded.position[i]))
      return "player at " + place(replayed.position) + ", recorded " + place(recorded.position);
  if (replayed.liveShots != recorded.liveShots)
    return "live shots " + std::to_string(replayed.liveShots) + ", recorded " + std::to_string(recorded.liveShots);
  return {};
}

namespace {

// `bytes` must be the very buffer `out` writes to: the packed mesh bits are pushed into it
// directly, between values that go through the writer.
void encodeFingerprint(const StateFingerprint& state, ByteWriter& out, std::vector<std::uint8_t>& bytes) {
  out.signedVarint(state.points);
  out.varint(state.paint.size());
  for (const float amount : state.paint) out.u32(floatBits(amount));
  out.varint(state.painted.size());
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < state.painted.size(); ++i) {
    // Eight meshes share a byte, lowest bit first. Of ten meshes with 0 and 9 painted, the bytes
    // are 0x01 and 0x02; the second goes out part-filled because the list ends.
    if (state.painted[i]) bits |= static_cast<std::uint8_t>(1u << (i % 8));
    if (i % 8 == 7 || i + 1 == state.painted.size()) {
      bytes.push_back(bits);
      bits = 0;
    }
  }
  for (const float coordinate : state.position) out.u32(floatBits(coordinate));
  out.varint(state.liveShots);
}

bool decodeFingerprint(ByteReader& in, StateFingerprint& state) {
  std::int64_t points;
  std::uint64_t paints, meshes;
  if (!in.signedVarint(points) || points < INT32_MIN || points > INT32_MAX) return false;
  state.points = static_cast<std::int32_t>(points);
  // Checked before the list is sized, so the file cannot demand more memory than the limit allows.
  if (!in.varint(paints) || paints > kMaxPaints) return false;
  state.paint.assign(static_cast<std::size_t>(paints), 0.0f);
  for (float& amount : state.paint) {
    std::uint32_t bits;
    if (!in.u32(bits)) return false;
    amount = floatOfBits(bits);
  }
  if (!in.varint(meshes) || meshes > kMaxMeshes) return false;
  state.painted.assign(static_cast<std::size_t>(meshes), false);
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < state.painted.size(); ++i) {
    // A new byte is fetched at meshes 0, 8, 16 and so on. Spare bits in the last byte are ignored.
    if (i % 8 == 0 && !in.byte(bits)) return false;
    state.painted[i] = (bits >> (i % 8)) & 1;
  }
  for (float& coordinate : state.position) {
    std::uint32_t raw;
    if (!in.u32(raw)) return false;
    coordinate = floatOfBits(raw);
  }
  return in.varint(state.liveShots) && state.liveShots <= kMaxLiveShots;
}

}  // namespace

// ---- frame records ----------------------------------------------------------------------

void FrameRecord::clear() {
  // Clearing keeps the vectors' capacity, so a record reused frame after frame need not allocate
  // its lists anew each time.
  calls.clear();
  answers.clear();
  checkpoints.clear();
  endMilliseconds = 0;
  last = false;
}

namespace {

bool isFlagCall(Call call) {
  return call == Call::CloseFlag || call == Call::FireButton ||
         static_cast<std::uint8_t>(call) >= static_cast<std::uint8_t>(Call::FirstKey);
}

// Whether the answer differs from what the context predicts, and so is written out.
// Actions have no answer worth keeping; a checkpoint is always written.
bool isListed(Call call, const Answer& answer, const FrameContext& context) {
  // A flag is predicted false, so being listed already says true and no value has to follow.
  if (isFlagCall(call)) return answer.flag;
  switch (call) {
    case Call::PollEvents: return answer.count != 0;
    case Call::Time: return answer.x != context.time;
    case Call::Cursor: return answer.x != context.cursorX || answer.y != context.cursorY;
    case Call::DrawingArea: return answer.x != context.width || answer.y != context.height;
    case Call::Checkpoint: return true;
    case Call::NetworkPoll: return !answer.messages.empty();
    default: return false;
  }
}

// The context's values that a call's answer carries (x, then y), or none for a call
// whose answer the context does not follow. `Context` is FrameContext, const or not.
template <typename Context>
std::array<decltype(&std::declval<Context&>().time), 2> followedValues(Call call, Context& context) {
  // The pointers are const or not as `context` is, so predicted() reads and follow() writes
  // through the same table. An unused place is null, and both callers test for that.
  if (call == Call::Time) return {&context.time, nullptr};
  if (call == Call::Cursor) return {&context.cursorX, &context.cursorY};
  if (call == Call::DrawingArea) return {&context.width, &context.height};
  return {nullptr, nullptr};
}

// The answer the context predicts, for a call that was not written out.
Answer predicted(Call call, const FrameContext& context) {
  // Only followed values are filled in; the rest stays as in a fresh Answer. This must agree with
  // isListed(), which omits an answer just when it is the predicted one.
  Answer answer;
  const auto [x, y] = followedValues(call, context);
  if (x) answer.x = *x;
  if (y) answer.y = *y;
  return answer;
}

// Makes the answer the next prediction. Encoder and decoder must both do this after each call, or
// later differences would be added to the wrong base.
void follow(Call call, const Answer& answer, FrameContext& context) {
  const auto [x, y] = followedValues(call, context);
  if (x) *x = answer.x;
  if (y) *y = answer.y;
}

bool addWithin(std::int64_t base, std::int64_t delta, std::int64_t& sum) {
  // Two values within the limit differ by at most twice the limit, so a larger difference cannot
  // be genuine. Refusing it before the addition keeps a huge one from overflowing the sum.
  if (delta > 2 * kMaxMagnitude || delta < -2 * kMaxMagnitude) return false;
  sum = base + delta;
  return sum <= kMaxMagnitude && sum >= -kMaxMagnitude;
}

bool decodeValue(ByteReader& in, Call call, const FrameContext& context, FrameRecord& frame, Answer& answer) {
  if (isFlagCall(call)) {
    answer.flag = true;
    return true;
  }
  std::uint64_t a, b;
  std::int64_t dx, dy;
  switch (call) {
    case Call::PollEvents:
      // A listed poll has at least one wheel step, as a count of 0 is the predicted answer and is
      // not listed.
      if (!in.varint(a) || a == 0 || a > kMaxWheelSteps) return false;
      answer.count = static_cast<std::int64_t>(a);
      return true;
    case Call::Time:
      return in.signedVarint(dx) && addWithin(context.time, dx, answer.x);
    case Call::Cursor:
      return in.signedVarint(dx) && in.signedVarint(dy) && addWithin(context.cursorX, dx, answer.x) &&
             addWithin(context.cursorY, dy, answer.y);
    case Call::DrawingArea:
      if (!in.varint(a) || !in.varint(b) || a > kMaxSide || b > kMaxSide) return false;
      answer.x = static_cast<std::int64_t>(a);
      answer.y = static_cast<std::int64_t>(b);
      return true;
    case Call::Checkpoint:
      // A checkpoint's answer is the index of its fingerprint in `frame.checkpoints`, taken before
      // the new entry is added: 0 for the first in the frame. encodeFrame() finds the fingerprint
      // through the same index.
      answer.count = static_cast<std::int64_t>(frame.checkpoints.size());
      frame.checkpoints.emplace_back();
      return decodeFingerprint(in, frame.checkpoints.back());
    case Call::NetworkPoll:
      // Grown message by message: a count that the bytes do not back allocates little.
      if (!in.varint(a) || a == 0 || a > kMaxMessagesPerPoll) return false;
      for (std::uint64_t i = 0; i < a; ++i)
        if (!in.bytes(answer.messages.emplace_back(), kMaxNetworkMessageBytes)) return false;
      return true;
    default:
      return false;  // an action never carries a value
  }
}

}  // namespace

void encodeFrame(const FrameRecord& frame, FrameContext& context, std::vector<std::uint8_t>& out) {
  ByteWriter writer(out);
  const bool sameCalls = frame.calls == context.calls;
  // The low bit marks the last frame. The rest is 0 for the same calls as the frame before, else
  // their number plus one, so that a new but empty list differs from a repeated one. Twelve new
  // calls in a frame that is not the last give 13 << 1 = 26; repeated calls give 0.
  writer.varint(((sameCalls ? 0 : frame.calls.size() + 1) << 1) | (frame.last ? 1 : 0));
  if (!sameCalls) {
    for (const Call call : frame.calls) out.push_back(static_cast<std::uint8_t>(call));
    context.calls = frame.calls;
  }
  // Whether an answer is predicted depends on the answers before it in the frame.
  std::vector<std::size_t> listed;
  // A trial run on a copy: the number of listed answers is written ahead of them, and the second
  // pass needs the context as it stood before the first answer.
  FrameContext walk = context;
  for (std::size_t i = 0; i < frame.calls.size(); ++i) {
    if (isListed(frame.calls[i], frame.answers[i], walk)) listed.push_back(i);
    follow(frame.calls[i], frame.answers[i], walk);
  }
  writer.varint(listed.size());
  std::size_t nextIndex = 0;
  for (const std::size_t i : listed) {
    // Stores the calls skipped since the last listed one, not the index: listed calls 2, 3 and 7
    // are written as 2, 0 and 3.
    writer.varint(i - nextIndex);
    nextIndex = i + 1;
    const Call call = frame.calls[i];
    const Answer& answer = frame.answers[i];
    switch (call) {
      case Call::PollEvents: writer.varint(static_cast<std::uint64_t>(answer.count)); break;
      // Just the change is stored: a timer going from 16650 to 16667 units gives 17, one byte
      // where the full value takes three.
      case Call::Time: writer.signedVarint(answer.x - context.time); break;
      case Call::Cursor:
        writer.signedVarint(answer.x - context.cursorX);
        writer.signedVarint(answer.y - context.cursorY);
        break;
      case Call::DrawingArea:
        // Sizes are written whole and unsigned, so they must not be negative; decodeValue()
        // refuses a side above kMaxSide.
        writer.varint(static_cast<std::uint64_t>(answer.x));
        writer.varint(static_cast<std::uint64_t>(answer.y));
        break;
      case Call::Checkpoint:
        encodeFingerprint(frame.checkpoints[static_cast<std::size_t>(answer.count)], writer, out);
        break;
      case Call::NetworkPoll:
        writer.varint(answer.messages.size());
        for (const std::vector<std::uint8_t>& message : answer.messages) writer.bytes(message);
        break;
      default: break;  // flags: being listed says true
    }
    follow(call, answer, context);  // an unlisted answer is the predicted one: it changes nothing
  }
  // Unsigned, so a frame must not end before the previous one: the difference would wrap to a huge
  // number.
  writer.varint(frame.endMilliseconds - context.milliseconds);
  context.milliseconds = frame.endMilliseconds;
}

bool decodeFrame(ByteReader& in, FrameContext& context, FrameRecord& frame) {
  // After a false return `frame` and `context` may be half updated. The context then fits no later
  // frame, so decoding must not go on from there.
  frame.clear();
  std::uint64_t head;
  if (!in.varint(head)) return false;
  frame.last = head & 1;
  const std::uint64_t listedCalls = head >> 1;
  if (listedCalls == 0) {
    frame.calls = context.calls;
  } else {
    // Takes back the encoder's plus one; 0 was handled above, so the subtraction cannot wrap.
    if (listedCalls - 1 > kMaxCallsPerFrame) return false;
    frame.calls.resize(static_cast<std::size_t>(listedCalls - 1));
    for (Call& call : frame.calls) {
      std::uint8_t code;
      if (!in.byte(code) || !isKnownCall(code)) return false;
      call = static_cast<Call>(code);
    }
    context.calls = frame.calls;
  }
  std::uint64_t remaining;
  if (!in.varint(remaining) || remaining > frame.calls.size()) return false;
  // An index the loop below does not reach, so with nothing listed each answer comes from the
  // context.
  std::uint64_t nextListed = frame.calls.size();  // none
  std::uint64_t gap;
  if (remaining > 0) {
    if (!in.varint(gap) || gap >= frame.calls.size()) return false;
    nextListed = gap;
  }
  frame.answers.resize(frame.calls.size());
  for (std::size_t i = 0; i < frame.calls.size(); ++i) {
    const Call call = frame.calls[i];
    Answer& answer = frame.answers[i];
    if (i == nextListed) {
      answer = Answer();
      if (!decodeValue(in, call, context, frame, answer)) return false;
      if (--remaining > 0) {
        // Checks the gap against the calls left, as i + 1 + gap could wrap for a huge gap. Of 10
        // calls with the listed one at index 2, 7 are left, so the gap may be at most 6, which
        // leads to index 9.
        if (!in.varint(gap) || gap >= frame.calls.size() - i - 1) return false;
        nextListed = i + 1 + gap;
      }
    } else {
      if (call == Call::Checkpoint) return false;  // a checkpoint always carries its fingerprint
      answer = predicted(call, context);
    }
    // Done for listed and predicted answers alike, so a second timer reading in the same frame is
    // decoded against the first.
    follow(call, answer, context);
  }
  if (remaining != 0) return false;
  std::uint64_t milliseconds;
  // Bounds how far one frame may move the recorded clock, so a garbled value cannot throw the
  // running total far off.
  if (!in.varint(milliseconds) || milliseconds > kMaxFrameMilliseconds) return false;
  context.milliseconds += milliseconds;
  frame.endMilliseconds = context.milliseconds;
  return in.ok();
}

}  // namespace vorn::recording
