/*
 * Turns each Message into bytes and back, with one put and one get per kind. encode writes the
 * kind byte and lets std::visit choose the put; decode checks the size, reads the kind byte, then
 * tries the variant's alternatives in turn until one matches and runs its get. The put and get of
 * a kind must name the same fields in the same order, since nothing in the bytes identifies a
 * field. Writing cuts long texts and lists silently, while reading records the first fault in the
 * Reader, and that alone decides whether decode returns a message.
 */
#include "net/Protocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace vorn::net {

namespace {

// ---- writing -------------------------------------------------------------------------

class Writer {
 public:
  void u8(std::uint8_t v) { bytes.push_back(v); }
  void u16(std::uint16_t v) {
    // Shifting sends the low byte first whatever the host's own byte order: 0x1234 goes out as 34
    // 12.
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f32(float v) {
    std::uint32_t bits;
    // Copies the float's bit pattern; a cast of the value would convert the number, and reading
    // through a cast pointer would break the aliasing rules.
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
  }
  void vec3(const glm::vec3& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
  }
  void text(const std::string& s, std::size_t limit) {
    // The length must fit the single byte written next, so `limit` may not exceed 255; the largest
    // limit passed here is kMaxDetailBytes, 64.
    const std::size_t size = std::min(s.size(), limit);
    u8(static_cast<std::uint8_t>(size));
    bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(size));
  }
  std::vector<std::uint8_t> bytes;
};

// ---- reading -------------------------------------------------------------------------

// Reads fields in order; the first fault sticks (every later read fails too) and says why.
class Reader {
 public:
  Reader(const std::uint8_t* bytes, std::size_t size) : bytes(bytes), size(size) {}

  // An empty reason is what marks success, so fail() must be given a non-empty text to have an
  // effect.
  bool ok() const { return why.empty(); }
  const std::string& fault() const { return why; }
  void fail(const std::string& reason) {
    // Keeps the first reason, because later faults are often mere consequences of it.
    if (why.empty()) why = reason;
  }
  // True when every byte was read and nothing failed.
  bool finished() {
    // The subtraction cannot wrap: `at` moves only after a check that the bytes are there, so it
    // never passes `size`.
    if (ok() && at != size) fail(std::to_string(size - at) + " bytes past the message's end");
    return ok();
  }

  std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  float f32(const char* what) {
    const std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // After an earlier fault the bits are 0, which reads as 0.0 and passes this test.
    if (!std::isfinite(v)) fail(std::string(what) + " is not a finite number");
    return v;
  }
  float coordinate(const char* what) {
    const float v = f32(what);
    if (ok() && std::fabs(v) > kMaxCoordinate) fail(std::string(what) + " lies beyond the level's reach");
    return v;
  }
  glm::vec3 vec3(const char* what) {
    // Declarators in one declaration are evaluated left to right, so x, y and z are read in wire
    // order. As arguments of a function call their order would be unspecified.
    const float x = coordinate(what), y = coordinate(what), z = coordinate(what);
    return {x, y, z};
  }
  std::string text(std::size_t limit, const char* what) {
    const std::size_t length = u8();
    if (length > limit) fail(std::string(what) + " is longer than " + std::to_string(limit) + " bytes");
    // Tested before the string is built, so a length byte of 200 with 10 bytes left never reads
    // outside the buffer. If the length was already refused above, that earlier reason stands.
    if (!ok() || size - at < length) {
      fail(std::string(what) + " runs past the message's end");
      return {};
    }
    std::string s(reinterpret_cast<const char*>(bytes + at), length);
    at += length;
    // Bytes from 0x80 up are refused whether char is signed or not: signed, they are negative and
    // fall below 0x20; unsigned, they exceed 0x7E.
    for (const char c : s)
      if (c < 0x20 || c > 0x7E) fail(std::string(what) + " holds a character that is not printable");
    return s;
  }
  bool flag(const char* what) {
    const std::uint8_t v = u8();
    if (v > 1) fail(std::string(what) + " is neither 0 nor 1");
    return v == 1;
  }
  // Returns the value even when it is out of range. Callers need not test it, because decodeKind
  // discards the whole message once a fault is recorded; paint() and choice() work the same way.
  PlayerSlot slot() {
    const std::uint8_t v = u8();
    if (v >= kMaxPlayers) fail("player slot " + std::to_string(v) + " is past the last player");
    return v;
  }
  PaintIndex paint() {
    const std::uint8_t v = u8();
    if (v >= kPaintCount) fail("paint " + std::to_string(v) + " is past the five paints");
    return v;
  }
  // `last` must be the enum's highest value, with the values running from 0 without gaps. An
  // enumerator added after it is refused until the caller's `last` is changed too.
  template <class Enum>
  Enum choice(Enum last, const char* what) {
    const std::uint8_t v = u8();
    if (v > static_cast<std::uint8_t>(last)) fail(std::string(what) + " " + std::to_string(v) + " is unknown");
    return static_cast<Enum>(v);
  }
  // A count of items, each at least `itemBytes` long: refused before anything is
  // allocated when it exceeds `limit` or the bytes left.
  std::size_t count(std::size_t value, std::size_t limit, std::size_t itemBytes, const char* what) {
    if (value > limit) fail(std::string(what) + ": " + std::to_string(value) + " is more than " + std::to_string(limit));
    // The product cannot overflow, since a value above `limit` has already failed. Four poses need
    // 4 * 22 = 88 bytes left; with 87 the count is refused and 0 returned, so the caller's list
    // stays empty.
    if (ok() && value * itemBytes > size - at) fail(std::string(what) + " run past the message's end");
    return ok() ? value : 0;
  }

 private:
  // Joins `n` bytes, lowest first, so 34 12 gives 0x1234; `n` may be at most 8. After a fault it
  // returns 0 and leaves `at` where it was, which lets a get run to its end without checking each
  // field.
  std::uint64_t take(std::size_t n) {
    if (!ok()) return 0;
    // Compares with what is left instead of computing at + n, which could not be trusted near the
    // top of size_t's range.
    if (size - at < n) {
      fail("the message ends inside a field");
      return 0;
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
    at += n;
    return v;
  }

  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t at = 0;
  std::string why;
};

// ---- each message's fields, one function a direction ------------------------------------
// A player entry is at least slot, name length, points and paint: 7 bytes; a painted
// object 4; a pose 22.
constexpr std::size_t kPlayerEntryBytes = 7, kPaintedObjectBytes = 4, kPoseBytes = 22;

void put(Writer& w, const PlayerEntry& p) {
  w.u8(p.slot);
  w.text(p.name, kMaxNameBytes);
  w.i32(p.points);
  w.u8(p.paint);
}
PlayerEntry getPlayerEntry(Reader& r) {
  PlayerEntry p;
  p.slot = r.slot();
  p.name = r.text(kMaxNameBytes, "a player's name");
  p.points = r.i32();
  p.paint = r.paint();
  return p;
}
void putPlayers(Writer& w, const std::vector<PlayerEntry>& players) {
  // The count byte and the loop share this cut number, so a longer list still gives a message
  // whose count matches its items.
  const std::size_t n = std::min(players.size(), kMaxPlayers);
  w.u8(static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < n; ++i) put(w, players[i]);
}
std::vector<PlayerEntry> getPlayers(Reader& r) {
  std::vector<PlayerEntry> players(r.count(r.u8(), kMaxPlayers, kPlayerEntryBytes, "players"));
  for (PlayerEntry& p : players) p = getPlayerEntry(r);
  return players;
}

void put(Writer& w, const Hello& m) {
  w.u16(m.protocolVersion);
  w.text(m.gameVersion, kMaxVersionBytes);
  w.u32(m.levelModelCrc);
  w.u32(m.levelWorldCrc);
  w.text(m.name, kMaxNameBytes);
}
void get(Reader& r, Hello& m) {
  m.protocolVersion = r.u16();
  m.gameVersion = r.text(kMaxVersionBytes, "the game version");
  m.levelModelCrc = r.u32();
  m.levelWorldCrc = r.u32();
  m.name = r.text(kMaxNameBytes, "the name");
}
// The kind byte is the whole message; finished() refuses even one byte after it.
void put(Writer&, const StartMatch&) {}
void get(Reader&, StartMatch&) {}
void put(Writer& w, const PlayerMove& m) {
  w.u32(m.sequence);
  w.vec3(m.position);
  w.f32(m.yaw);
  w.f32(m.pitch);
}
// The angles need only be finite, whereas each component of the position must also lie within
// kMaxCoordinate.
void get(Reader& r, PlayerMove& m) {
  m.sequence = r.u32();
  m.position = r.vec3("the position");
  m.yaw = r.f32("the yaw");
  m.pitch = r.f32("the pitch");
}
void put(Writer& w, const Fire& m) { w.u8(m.paint); }
void get(Reader& r, Fire& m) { m.paint = r.paint(); }
void put(Writer& w, const SelectPaint& m) { w.u8(m.paint); }
void get(Reader& r, SelectPaint& m) { m.paint = r.paint(); }
void put(Writer& w, const Refused& m) {
  w.u8(static_cast<std::uint8_t>(m.reason));
  w.text(m.detail, kMaxDetailBytes);
}
void get(Reader& r, Refused& m) {
  // Malformed is the last Refusal, so the values 0 to 5 are accepted.
  m.reason = r.choice(Refusal::Malformed, "refusal");
  m.detail = r.text(kMaxDetailBytes, "the refusal's detail");
}
// The longest form stays below kMaxMessageBytes: 6 bytes up to the pick-up flag, 1 + 4 * 23 for
// the players and 2 + 512 * 4 for the objects, 2149 in all. Raising a limit means working this out
// again, as decode refuses anything longer than kMaxMessageBytes.
void put(Writer& w, const Welcome& m) {
  w.u8(m.you);
  w.u8(m.matchRunning ? 1 : 0);
  w.u16(m.secondsLeft);
  w.u8(m.pickupTaken ? 1 : 0);
  putPlayers(w, m.players);
  const std::size_t n = std::min(m.painted.size(), kMaxPaintedObjects);
  // Two bytes, because kMaxPaintedObjects (512) does not fit in one.
  w.u16(static_cast<std::uint16_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    w.u16(m.painted[i].object);
    w.u8(m.painted[i].paint);
    w.u8(m.painted[i].owner);
  }
}
void get(Reader& r, Welcome& m) {
  m.you = r.slot();
  m.matchRunning = r.flag("match running");
  m.secondsLeft = r.u16();
  m.pickupTaken = r.flag("pick-up taken");
  m.players = getPlayers(r);
  m.painted.resize(r.count(r.u16(), kMaxPaintedObjects, kPaintedObjectBytes, "painted objects"));
  for (PaintedObject& p : m.painted) {
    p.object = r.u16();
    p.paint = r.paint();
    p.owner = r.slot();
  }
}
void put(Writer& w, const PlayerJoined& m) {
  w.u8(m.slot);
  w.text(m.name, kMaxNameBytes);
}
void get(Reader& r, PlayerJoined& m) {
  m.slot = r.slot();
  m.name = r.text(kMaxNameBytes, "the name");
}
void put(Writer& w, const PlayerLeft& m) { w.u8(m.slot); }
void get(Reader& r, PlayerLeft& m) { m.slot = r.slot(); }
void put(Writer& w, const PlayerPoses& m) {
  w.u32(m.tick);
  const std::size_t n = std::min(m.players.size(), kMaxPlayers);
  w.u8(static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const PlayerPose& p = m.players[i];
    w.u8(p.slot);
    w.vec3(p.position);
    w.f32(p.yaw);
    w.f32(p.pitch);
    w.u8(p.paint);
  }
}
void get(Reader& r, PlayerPoses& m) {
  m.tick = r.u32();
  // kPoseBytes must follow the fields read below: slot 1, position 12, yaw 4, pitch 4, paint 1,
  // together 22.
  m.players.resize(r.count(r.u8(), kMaxPlayers, kPoseBytes, "poses"));
  for (PlayerPose& p : m.players) {
    p.slot = r.slot();
    p.position = r.vec3("a position");
    p.yaw = r.f32("a yaw");
    p.pitch = r.f32("a pitch");
    p.paint = r.paint();
  }
}
void put(Writer& w, const MatchStarted& m) { w.u16(m.secondsLeft); }
void get(Reader& r, MatchStarted& m) { m.secondsLeft = r.u16(); }
void put(Writer& w, const Countdown& m) { w.u16(m.secondsLeft); }
void get(Reader& r, Countdown& m) { m.secondsLeft = r.u16(); }
void put(Writer& w, const ShotFired& m) {
  w.u8(m.shooter);
  w.vec3(m.from);
  w.vec3(m.direction);
  w.u8(m.paint);
}
void get(Reader& r, ShotFired& m) {
  m.shooter = r.slot();
  m.from = r.vec3("the shot's start");
  m.direction = r.vec3("the shot's direction");
  m.paint = r.paint();
}
void put(Writer& w, const ShotLanded& m) {
  w.u8(m.shooter);
  w.u16(m.object);
  w.u8(m.paint);
  w.u8(static_cast<std::uint8_t>(m.outcome));
  w.vec3(m.where);
}
void get(Reader& r, ShotLanded& m) {
  m.shooter = r.slot();
  // Any value passes: kNoObject is legal here, and the codec does not know how many named bodies
  // the level has.
  m.object = r.u16();
  m.paint = r.paint();
  m.outcome = r.choice(ShotOutcome::SpentOnPlayer, "shot outcome");
  m.where = r.vec3("where the shot landed");
}
void put(Writer& w, const Points& m) {
  w.u8(m.slot);
  w.i32(m.points);
}
void get(Reader& r, Points& m) {
  m.slot = r.slot();
  m.points = r.i32();
}
void put(Writer& w, const PaintLeft& m) {
  // No count is sent, as both sides take kPaintCount amounts, 10 bytes for five paints; changing
  // that constant changes the layout.
  for (const std::uint16_t amount : m.amounts) w.u16(amount);
}
void get(Reader& r, PaintLeft& m) {
  for (std::uint16_t& amount : m.amounts) amount = r.u16();
}
void put(Writer& w, const PickedUp& m) { w.u8(m.slot); }
void get(Reader& r, PickedUp& m) { m.slot = r.slot(); }
void put(Writer& w, const MatchEnded& m) { putPlayers(w, m.players); }
void get(Reader& r, MatchEnded& m) { m.players = getPlayers(r); }

// Decodes the alternative of index I when `kind` names it, else the next one.
template <std::size_t I = 0>
std::optional<Message> decodeKind(std::uint8_t kind, Reader& r) {
  // Past the last alternative, which ends the recursion. Kind 0 also arrives here, since no
  // alternative has it.
  if constexpr (I == std::variant_size_v<Message>) {
    r.fail("kind " + std::to_string(kind) + " is unknown");
    return std::nullopt;
  } else {
    // Kind 3, for example, passes over I = 0 and 1 and stops at I = 2, PlayerMove.
    if (kind != I + 1) return decodeKind<I + 1>(kind, r);
    std::variant_alternative_t<I, Message> message;
    get(r, message);
    // Catches both a fault inside get and bytes left over after the last field.
    if (!r.finished()) return std::nullopt;
    return Message(std::move(message));
  }
}

}  // namespace

std::vector<std::uint8_t> encode(const Message& message) {
  Writer w;
  // Hello is 1 and MatchEnded 18. The numbers come from the variant's order, so inserting or
  // moving an alternative renumbers the kinds after it.
  w.u8(static_cast<std::uint8_t>(message.index() + 1));
  std::visit([&w](const auto& m) { put(w, m); }, message);
  // A member of a local object is not moved on return by itself; without std::move the bytes would
  // be copied.
  return std::move(w.bytes);
}

std::optional<Message> decode(const std::uint8_t* bytes, std::size_t size, std::string* why) {
  Reader r(bytes, size);
  std::optional<Message> message;
  if (size > kMaxMessageBytes) {
    r.fail("the message is longer than " + std::to_string(kMaxMessageBytes) + " bytes");
  } else {
    const std::uint8_t kind = r.u8();
    // An empty buffer has already failed in u8(), so no kind is looked up for it.
    if (r.ok()) message = decodeKind(kind, r);
  }
  if (!r.ok()) {
    if (why) *why = r.fault();
    return std::nullopt;
  }
  return message;
}

// A kind missing from this list counts as the server's, so a new player message must be added here
// as well as to the variant.
bool sentByPlayers(const Message& message) {
  return std::holds_alternative<Hello>(message) || std::holds_alternative<StartMatch>(message) ||
         std::holds_alternative<PlayerMove>(message) || std::holds_alternative<Fire>(message) ||
         std::holds_alternative<SelectPaint>(message);
}

bool travelsUnreliably(const Message& message) {
  return std::holds_alternative<PlayerMove>(message) || std::holds_alternative<PlayerPoses>(message);
}

std::uint16_t readPort(const std::string& text) {
  // Runs before std::stol, which would accept a sign or leading spaces and throw on text without
  // digits or on a number too large. Five digits reach at most 99999, which fits a long.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const long port = std::stol(text);
  return port >= 1 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

// Stricter than Reader::text, which lets an empty text through: a Hello with no name decodes but
// fails here.
bool isValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  for (const char c : name)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Angles 0 and 0 give (0, 0, 1), and a yaw of pi/2 gives (1, 0, 0). Scaling the horizontal part by
// cos(pitch) keeps the length at 1.
glm::vec3 viewDirection(float yaw, float pitch) {
  return {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}
// x comes first because yaw is measured from +z towards +x. The result lies in [-pi, pi], and the
// direction's length does not matter.
float yawOf(glm::vec3 direction) { return std::atan2(direction.x, direction.z); }
// Expects a unit vector. The clamp absorbs rounding: a y slightly above 1 would otherwise make
// asin return NaN.
float pitchOf(glm::vec3 direction) { return std::asin(std::clamp(direction.y, -1.0f, 1.0f)); }

}  // namespace vorn::net
