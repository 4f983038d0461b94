#pragma once
// The other players' poses as a player's game shows them: the server's PlayerPoses,
// which arrive about 20 times a second over the unreliable channel (some lost, each
// late by its own amount), turned into a pose for every known slot at any moment of
// the local clock, moving smoothly.
//
// Does: keep a short history per slot, place every message in time by the server step
// it was taken at (not by when it happened to arrive), and answer each slot's pose
// kDelay seconds in the past: positions and pitch linear between the two samples
// around that moment, yaw along the shorter arc. Drops stale and repeated messages,
// and slots that the server stopped listing or that the caller forgot.
// Does not: read the network, know which slot is the local player (the caller skips
// its own), draw, or check a pose against the level.
//
// Times: the caller's local clock in seconds (any origin, never going back), the same
// clock for receive() and posesAt(). Angles in radians as in the protocol.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "net/Protocol.h"

namespace vorn::net {

class PoseHistory {
 public:
  // How far behind the server's newest news the poses are shown: two pose intervals,
  // so that the sample after the shown moment has usually arrived, late or not.
  static constexpr double kDelay = 0.1;
  // The server's steps a second: a message's tick over this is when it was taken.
  static constexpr double kTicksPerSecond = 60.0;
  // Past its newest sample a slot keeps its last motion this long (server seconds), so
  // that a lost message or two does not stop it and then jump; then it holds.
  static constexpr double kMaxExtrapolation = 0.1;
  // A slot missing from the messages for this long (server seconds) has left.
  static constexpr double kVanishAfter = 0.5;
  // The samples kept per slot: 0.8 s at 20 a second, well beyond the kDelay that
  // posesAt reaches back.
  static constexpr std::size_t kMaxSamples = 16;

  // Takes a message that arrived at local time `receivedAt`. One whose tick is not newer
  // than the newest taken so far is stale or repeated, and changes nothing.
  void receive(const PlayerPoses& poses, double receivedAt);

  // Every known slot's pose at local time `now`, in slot order: the pose it had kDelay
  // earlier, the server's ticks mapped onto the local clock by their mean arrival (so a
  // message's own lateness does not move it). A slot's first sample shows at once; past
  // a slot's newest sample the motion goes on for at most kMaxExtrapolation, then
  // holds. Yaw is not wrapped into any range; the paint is that of the sample at or
  // before the moment.
  std::vector<PlayerPose> posesAt(double now) const;

  // The player has left: the slot disappears at once and stays away while messages
  // still list it (poses travel apart from the leave, and may come after it); once a
  // message no longer lists it, the slot is free for whoever joins next.
  void forget(PlayerSlot slot);

 private:
  struct Sample {
    double time = 0.0;  // server seconds: tick / kTicksPerSecond
    PlayerPose pose;
  };
  // The pose `samples` (oldest first, times strictly growing, at least one) show at
  // server time `moment`.
  static PlayerPose poseAt(const std::deque<Sample>& samples, double moment);

  std::map<PlayerSlot, std::deque<Sample>> tracks;  // oldest sample first
  std::set<PlayerSlot> forgotten;                   // ignored until a message leaves them out
  std::optional<std::uint32_t> newestTick;
  double clockOffset = 0.0;  // local seconds minus server seconds, smoothed
};

}  // namespace vorn::net
