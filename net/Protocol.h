#pragma once
// The match protocol: every message that players and a match server exchange, how each
// is laid out in bytes, and the checks that every received message passes before use.
//
// Does: encode, decode, and refuse what is malformed (an unknown kind, a length that is
// not the kind's, a value out of range). Does not: send (net/Transport), decide anything
// about a match (the server), or trust a sender: a message that decodes is well formed,
// not true; the server still checks it against the match (a move too far, a fire
// without paint).
//
// Layout of a message: one kind byte, then its fields in the order declared below,
// little-endian; floats as IEEE-754 single precision; a text as a length byte and that
// many printable ASCII bytes (0x20 to 0x7E); a list as a count (one byte, or two where
// noted) and its items. A message is exactly as long as its fields: a byte more or less
// makes it malformed. docs/protocol.md describes each message and its channel.
//
// Sections: limits · messages from players · messages from the server · codec
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

namespace vorn::net {

// ---- limits ------------------------------------------------------------------------

inline constexpr std::uint16_t kProtocolVersion = 1;
inline constexpr std::uint16_t kDefaultPort = 27532;
inline constexpr std::size_t kMaxPlayers = 4;
inline constexpr std::size_t kMaxNameBytes = 16;
inline constexpr std::size_t kMaxVersionBytes = 32;
inline constexpr std::size_t kMaxDetailBytes = 64;
inline constexpr std::size_t kPaintCount = 5;           // blue, brown, green, red, yellow: the game's name order
inline constexpr std::size_t kMaxPaintedObjects = 512;  // in one welcome: more than a level has named bodies
inline constexpr float kMaxCoordinate = 100000.0f;     // no position or direction component lies beyond
inline constexpr std::uint16_t kNoObject = 0xFFFF;     // a shot that landed on no named object
// The longest message any kind can be: a welcome with every player and object.
inline constexpr std::size_t kMaxMessageBytes = 4096;

using PlayerSlot = std::uint8_t;  // 0 to kMaxPlayers - 1, given by the server on joining
using PaintIndex = std::uint8_t;  // 0 to kPaintCount - 1

// ---- messages from players -----------------------------------------------------------

// The first message of a connection. The server refuses a player of another protocol,
// game version or level (the fingerprint recordings carry: CRC-32 of the level's OBJ
// file and of its physics world file).
struct Hello {
  std::uint16_t protocolVersion = kProtocolVersion;
  std::string gameVersion;
  std::uint32_t levelModelCrc = 0;
  std::uint32_t levelWorldCrc = 0;
  std::string name;  // 1 to kMaxNameBytes printable characters
};
// Enter on "Press Enter to continue!": starts the match when none runs.
struct StartMatch {};
// Where the player is and looks, about 30 times a second (unreliable).
struct PlayerMove {
  std::uint32_t sequence = 0;  // grows by one per move sent; an older one than the last is stale
  glm::vec3 position{0.0f};
  float yaw = 0.0f;    // radians about +y, 0 looking along +z
  float pitch = 0.0f;  // radians, positive looking up
};
// The fire button, with the paint selected then.
struct Fire {
  PaintIndex paint = 0;
};
struct SelectPaint {
  PaintIndex paint = 0;
};

// ---- messages from the server --------------------------------------------------------

enum class Refusal : std::uint8_t { GameFull, ProtocolVersion, GameVersion, Level, Name, Malformed };
// Why a player cannot play; the connection ends after it. `detail` is the server's side
// of a mismatch (its game version, say).
struct Refused {
  Refusal reason = Refusal::Malformed;
  std::string detail;  // up to kMaxDetailBytes
};

struct PlayerEntry {
  PlayerSlot slot = 0;
  std::string name;
  std::int32_t points = 0;
  PaintIndex paint = 0;  // selected
};
struct PaintedObject {
  std::uint16_t object = 0;  // the body's place among the level's named bodies, in name order
  PaintIndex paint = 0;
  PlayerSlot owner = 0;
};
// The whole match to a player who joins: who plays, what is painted and by whom.
struct Welcome {
  PlayerSlot you = 0;
  bool matchRunning = false;
  std::uint16_t secondsLeft = 0;
  bool pickupTaken = false;
  std::vector<PlayerEntry> players;    // up to kMaxPlayers
  std::vector<PaintedObject> painted;  // up to kMaxPaintedObjects (two-byte count)
};
struct PlayerJoined {
  PlayerSlot slot = 0;
  std::string name;
};
struct PlayerLeft {
  PlayerSlot slot = 0;
};
struct PlayerPose {
  PlayerSlot slot = 0;
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  float pitch = 0.0f;
  PaintIndex paint = 0;
};
// Every player's place, several times a second (unreliable).
struct PlayerPoses {
  std::uint32_t tick = 0;  // the server's step count when taken
  std::vector<PlayerPose> players;  // up to kMaxPlayers
};
struct MatchStarted {
  std::uint16_t secondsLeft = 0;
};
struct Countdown {
  std::uint16_t secondsLeft = 0;
};
// A ball left a player's rifle (for drawing it and hearing the shot).
struct ShotFired {
  PlayerSlot shooter = 0;
  glm::vec3 from{0.0f};
  glm::vec3 direction{0.0f};  // unit length
  PaintIndex paint = 0;
};
enum class ShotOutcome : std::uint8_t { Scored, Taken, Refused, SpentOnPlayer };
// Where a ball ended and what it did; `object` is kNoObject for a ball spent on a player.
struct ShotLanded {
  PlayerSlot shooter = 0;
  std::uint16_t object = kNoObject;
  PaintIndex paint = 0;
  ShotOutcome outcome = ShotOutcome::Taken;
  glm::vec3 where{0.0f};
};
struct Points {
  PlayerSlot slot = 0;
  std::int32_t points = 0;
};
// A player's own paint stock, after each change.
struct PaintLeft {
  std::array<std::uint16_t, kPaintCount> amounts{};
};
struct PickedUp {
  PlayerSlot slot = 0;
};
// The final table, the winner first.
struct MatchEnded {
  std::vector<PlayerEntry> players;  // up to kMaxPlayers
};

// ---- codec -------------------------------------------------------------------------

// Every message; the kind byte is the alternative's index plus one.
using Message = std::variant<Hello, StartMatch, PlayerMove, Fire, SelectPaint, Refused, Welcome, PlayerJoined,
                             PlayerLeft, PlayerPoses, MatchStarted, Countdown, ShotFired, ShotLanded, Points,
                             PaintLeft, PickedUp, MatchEnded>;

// The message's bytes. A message whose texts or lists exceed their limits is encoded
// cut to them, so that what is sent always decodes.
std::vector<std::uint8_t> encode(const Message& message);

// The message in `bytes`, or nullopt when they are malformed; `why`, when given, then
// says what was wrong (for the server's log).
std::optional<Message> decode(const std::uint8_t* bytes, std::size_t size, std::string* why = nullptr);
inline std::optional<Message> decode(const std::vector<std::uint8_t>& bytes, std::string* why = nullptr) {
  return decode(bytes.data(), bytes.size(), why);
}

// Whether players send this kind (the others only the server does).
bool sentByPlayers(const Message& message);
// Whether this kind travels unreliably: positions, which the next one replaces.
bool travelsUnreliably(const Message& message);

// The unit direction a pose's or move's angles look along (yaw about +y, 0 along +z;
// pitch positive up), and the angles of a direction.
glm::vec3 viewDirection(float yaw, float pitch);
float yawOf(glm::vec3 direction);
float pitchOf(glm::vec3 direction);

// A port number as a player or a host writes it: 1 to 65535 in decimal digits alone; 0
// when it is anything else.
std::uint16_t readPort(const std::string& text);

// Whether a name may be shown to others: 1 to kMaxNameBytes printable ASCII characters.
bool isValidName(const std::string& name);

}  // namespace vorn::net
