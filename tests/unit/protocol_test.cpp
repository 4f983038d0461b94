/*
 * Drives the encode and decode pair from one shared set of sample messages, listed in the order of
 * the Message variant. The tests encode a sample, damage or cut its bytes where needed, and pass
 * them to decode, which yields either a message or nothing and a reason. Round trips are judged by
 * encoding the decoded message again and comparing bytes. The malformed cases rest on byte offsets
 * worked out by hand, so a change of layout must be followed there. The last test applies the name
 * rule on its own, without a message around it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "net/Protocol.h"

// The match protocol's bytes: every kind survives the trip, anything malformed is refused
// with a reason, and no input, however mangled, does more than that.
namespace {

using namespace vorn::net;
using Bytes = std::vector<std::uint8_t>;

// One message of every kind, with values off the defaults.
std::vector<Message> everyKind() {
  const PlayerEntry ana{0, "Ana", 1450, 2}, ben{3, "Ben 2", -0, 4};
  return {
      Hello{kProtocolVersion, "1.1.0", 0xDEADBEEF, 0x01020304, "Ana"},
      StartMatch{},
      PlayerMove{77, {-134.5f, 4.0f, -45.25f}, 2.9f, -0.4f},
      Fire{3},
      SelectPaint{4},
      Refused{Refusal::GameVersion, "1.2.0"},
      Welcome{1, true, 143, true, {ana, ben}, {{0, 2, 0}, {95, 1, 3}}},
      PlayerJoined{2, "Cleo"},
      PlayerLeft{3},
      PlayerPoses{9000, {{0, {1, 2, 3}, 0.5f, 0.1f, 2}, {1, {-1, -2, -3}, -0.5f, -0.1f, 0}}},
      MatchStarted{200},
      Countdown{10},
      ShotFired{1, {1, 2, 3}, {0, 0, -1}, 3},
      ShotLanded{2, 17, 0, ShotOutcome::Refused, {4, 5, 6}},
      Points{1, 3150},
      PaintLeft{{50, 49, 60, 0, 12}},
      PickedUp{0},
      MatchEnded{{ben, ana}},
  };
}

TEST(Protocol, EveryKindSurvivesTheTripAndTellsItsDirectionAndChannel) {
  const std::vector<Message> messages = everyKind();
  // A kind added to the variant without an example fails here; one put in the wrong place fails
  // the index check in the loop.
  ASSERT_EQ(messages.size(), std::variant_size_v<Message>) << "one example of each kind";
  for (std::size_t i = 0; i < messages.size(); ++i) {
    ASSERT_EQ(messages[i].index(), i);
    const Bytes bytes = encode(messages[i]);
    // Kinds start at 1 on the wire: Hello has index 0 and kind byte 1, which leaves 0 free to be
    // refused.
    EXPECT_EQ(bytes.front(), i + 1) << "the kind byte";
    std::string why;
    const std::optional<Message> back = decode(bytes, &why);
    ASSERT_TRUE(back) << "kind " << i + 1 << ": " << why;
    EXPECT_EQ(back->index(), i);
    EXPECT_EQ(encode(*back), bytes) << "kind " << i + 1;
    // The five kinds that players send must stay first in the variant, Hello to SelectPaint at
    // indices 0 to 4.
    EXPECT_EQ(sentByPlayers(messages[i]), i < 5) << "kind " << i + 1;
    EXPECT_EQ(travelsUnreliably(messages[i]), std::holds_alternative<PlayerMove>(messages[i]) ||
                                                  std::holds_alternative<PlayerPoses>(messages[i]));
  }
  // Equal bytes would not show two fields swapped alike in both directions, so a few values are
  // read by name. Positions 6 and 2 follow the variant's order, and std::get throws if they shift.
  const Welcome welcome = std::get<Welcome>(*decode(encode(messages[6])));
  ASSERT_EQ(welcome.players.size(), 2u);
  EXPECT_EQ(welcome.players[1].name, "Ben 2");
  EXPECT_EQ(welcome.painted[1].object, 95);
  EXPECT_EQ(welcome.painted[1].owner, 3);
  const PlayerMove move = std::get<PlayerMove>(*decode(encode(messages[2])));
  EXPECT_EQ(move.position, glm::vec3(-134.5f, 4.0f, -45.25f));
  EXPECT_EQ(move.sequence, 77u);
}

TEST(Protocol, TextsAndListsPastTheirLimitsAreSentCutSoThatTheyStillDecode) {
  Welcome big;
  // Slots wrap round to stay in range (4 becomes 0, 5 becomes 1), so only the length of the list
  // is past its limit.
  for (std::uint8_t s = 0; s < 6; ++s) big.players.push_back({static_cast<PlayerSlot>(s % kMaxPlayers), "x", 0, 0});
  big.painted.assign(kMaxPaintedObjects + 10, PaintedObject{});
  const std::optional<Message> welcome = decode(encode(big));
  ASSERT_TRUE(welcome);
  EXPECT_EQ(std::get<Welcome>(*welcome).players.size(), kMaxPlayers);
  EXPECT_EQ(std::get<Welcome>(*welcome).painted.size(), kMaxPaintedObjects);
  // With both lists cut to their limits, the Welcome must still fit the bound on a whole message.
  EXPECT_LE(encode(big).size(), kMaxMessageBytes);
  const std::optional<Message> hello = decode(encode(Hello{kProtocolVersion, "1", 0, 0, "A name far too long"}));
  ASSERT_TRUE(hello);
  EXPECT_EQ(std::get<Hello>(*hello).name, "A name far too l");
}

// Works on a copy, so one valid message serves several cases. The float goes in with the machine's
// own byte order, and the caller keeps at + 4 within the message.
Bytes withFloatAt(Bytes bytes, std::size_t at, float value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
  return bytes;
}
Bytes withByteAt(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

TEST(Protocol, MalformedMessagesAreRefusedWithTheirReason) {
  const Bytes move = encode(PlayerMove{1, {0, 0, 0}, 0, 0});   // kind, sequence 1-4, x 5-8, y, z, yaw 17-20
  // Offset 17 depends on the five characters of 1.1.0; a version text of another length moves the
  // name.
  const Bytes hello = encode(Hello{kProtocolVersion, "1.1.0", 1, 2, "Ana"});  // name length at 17
  const Bytes welcome = encode(Welcome{0, false, 0, false, {{0, "A", 0, 0}}, {}});  // players count at 6
  const Bytes fire = encode(Fire{0});
  Bytes tooLong(kMaxMessageBytes + 1, 0);
  // Kind 2 is StartMatch, a known kind, so the length is what gets this one refused.
  tooLong[0] = 2;
  // With no painted objects the two-byte count ends the message, so size - 2 is its first byte.
  Bytes manyObjects = welcome;
  manyObjects[manyObjects.size() - 2] = 0xFF;  // the painted count's low byte: 255 objects, no bytes
  struct Case {
    const char* what;
    Bytes bytes;
    // Part of the expected reason, searched for within the full text.
    const char* reason;
  };
  // Most cases change one thing in a valid message, so the reason shows which check caught it.
  // Order matters too: only three bytes follow hello's name length, yet 17 must be refused as
  // longer than 16, while 10 is within the limit and runs past the end.
  const Case cases[] = {
      {"nothing at all", {}, "ends inside"},
      {"kind 0", {0}, "unknown"},
      {"a kind past the last", {static_cast<std::uint8_t>(std::variant_size_v<Message> + 1)}, "unknown"},
      {"cut inside a field", Bytes(move.begin(), move.end() - 1), "ends inside"},
      {"a byte too many", [&] { Bytes b = fire; b.push_back(0); return b; }(), "past the message's end"},
      {"longer than any message", tooLong, "longer than"},
      {"a sixth paint", withByteAt(fire, 1, 5), "past the five paints"},
      {"a fifth player", withByteAt(encode(PlayerLeft{0}), 1, 4), "past the last player"},
      {"a position that is not a number", withFloatAt(move, 5, std::nanf("")), "not a finite number"},
      {"an infinite yaw", withFloatAt(move, 17, std::numeric_limits<float>::infinity()), "not a finite number"},
      {"a position far off", withFloatAt(move, 9, 1e6f), "beyond the level's reach"},
      {"a name longer than 16", withByteAt(hello, 17, 17), "longer than 16"},
      {"a name with a control character", withByteAt(hello, 18, '\n'), "not printable"},
      {"a name past the end", withByteAt(hello, 17, 10), "past the message's end"},
      {"five players", withByteAt(welcome, 6, 5), "more than 4"},
      {"more objects than bytes", manyObjects, "past the message's end"},
      {"a flag of 2", withByteAt(welcome, 2, 2), "neither 0 nor 1"},
      {"an unknown refusal", withByteAt(encode(Refused{}), 1, 6), "unknown"},
      {"an unknown outcome", withByteAt(encode(ShotLanded{}), 5, 4), "unknown"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(decode(c.bytes, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST(Protocol, EveryCutOfEveryKindIsRefused) {
  for (const Message& message : everyKind()) {
    const Bytes bytes = encode(message);
    // The rest of the message stays in memory behind the cut, so a decoder that ignored size would
    // accept it and fail here. The full length is left out, being valid.
    for (std::size_t size = 0; size < bytes.size(); ++size)
      EXPECT_FALSE(decode(bytes.data(), size)) << "kind " << int(bytes[0]) << " cut to " << size << " bytes";
  }
}

// Random and mangled input: nothing crashes or reads out of bounds (the sanitizer build
// runs this too), and whatever decodes is canonical: it encodes to the very same bytes.
TEST(Protocol, AHundredThousandRandomAndMangledMessagesDecodeToNothingOrToThemselves) {
  // A fixed seed repeats the same sequence with the same standard library, so a failing message
  // number can be found again.
  std::mt19937 random(20261218);
  const std::vector<Message> messages = everyKind();
  std::uniform_int_distribution<int> byte(0, 255), way(0, 5);
  int decoded = 0;
  for (int i = 0; i < 100000; ++i) {
    Bytes bytes = encode(messages[static_cast<std::size_t>(i) % messages.size()]);
    switch (way(random)) {
      case 0:  // random bytes of a random length
        bytes.resize(std::uniform_int_distribution<std::size_t>(0, 64)(random));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
        break;
      case 1:  // a few bytes changed
        // An encoded message has at least its kind byte, so size() - 1 cannot wrap. A XOR with 0
        // changes nothing, and the message may then still decode.
        for (int n = 0; n < 3; ++n) bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)] ^= static_cast<std::uint8_t>(byte(random));
        break;
      case 2:  // cut anywhere
        // The upper bound is included, so some messages stay whole.
        bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(random));
        break;
      case 3:  // grown by random bytes
        // Adds one to eight bytes: a draw of 15 gives n = 7, and the loop runs down through 0.
        for (int n = byte(random) % 8; n >= 0; --n) bytes.push_back(static_cast<std::uint8_t>(byte(random)));
        break;
      case 4:  // another kind's body
        // With 18 kinds this draws 0 to 19: every valid kind, and the unknown ones on either side,
        // 0 and 19.
        bytes[0] = static_cast<std::uint8_t>(byte(random) % (std::variant_size_v<Message> + 2));
        break;
      default:  // far too long
        bytes.resize(kMaxMessageBytes + 1 + static_cast<std::size_t>(byte(random)), static_cast<std::uint8_t>(byte(random)));
        break;
    }
    const std::optional<Message> message = decode(bytes);
    if (!message) continue;
    ++decoded;
    // Holds only if decode refuses every second spelling of a value, such as a flag of 2, which
    // would come back as other bytes.
    ASSERT_EQ(encode(*message), bytes) << "message " << i << " decoded to something else";
  }
  // Without this, a decoder that refused everything would pass the loop.
  EXPECT_GT(decoded, 0) << "some mangled messages still decode, and then to themselves";
}

TEST(Protocol, NamesAreOneToSixteenPrintableCharacters) {
  for (const char* good : {"A", "Ana", "Ben 2", "sixteen chars ok"}) EXPECT_TRUE(isValidName(good)) << good;
  // One fault each: empty, 17 characters, a control character, and bytes outside ASCII in a name
  // short enough to pass on length.
  for (const std::string& bad : {std::string(), std::string("seventeen chars!!"), std::string("tab\there"),
                                 std::string("caf\xc3\xa9")})
    EXPECT_FALSE(isValidName(bad)) << bad;
}

}  // namespace
