// The other players' poses as a game shows them: smooth through loss and jitter, the
// short way round in yaw, deaf to stale news, rid of players who left.
#include "net/PoseHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

namespace {

using vorn::net::PlayerPose;
using vorn::net::PlayerPoses;
using vorn::net::PoseHistory;

constexpr double kFrame = 1.0 / 60.0;
constexpr std::uint32_t kTicksPerPose = 3;

PlayerPoses posesAt(std::uint32_t tick, std::vector<PlayerPose> players) { return {tick, std::move(players)}; }

PlayerPose pose(std::uint8_t slot, glm::vec3 position, float yaw = 0.0f, float pitch = 0.0f) {
  PlayerPose p;
  p.slot = slot;
  p.position = position;
  p.yaw = yaw;
  p.pitch = pitch;
  return p;
}

std::vector<int> slotsOf(const std::vector<PlayerPose>& poses) {
  std::vector<int> slots;
  for (const PlayerPose& p : poses) slots.push_back(p.slot);
  return slots;
}

// A player runs at a steady speed while the server sends its poses every three steps;
// each message is lost with 5% chance and otherwise arrives after 40 ms +- 20 ms. The
// game shows the player every frame at 60 frames a second, on a clock of its own
// origin. Once the first pose's hold is over, every frame's step stays near a 60th of
// the speed (no stall, no catch-up jump), and the figure trails the true path by
// about the delay and the mean transit.
TEST(PoseHistory, SteadyMotionStaysSmoothThroughLossAndJitter) {
  const glm::vec3 velocity(3.0f, 0.0f, -1.5f);
  const float speed = glm::length(velocity);
  const glm::vec3 start(-134.0f, 4.0f, -45.0f);
  const auto truth = [&](double serverTime) { return start + velocity * static_cast<float>(serverTime); };
  constexpr double kLocalOrigin = 5000.0;  // local clock minus server clock
  constexpr double kMeanTransit = 0.04;
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.02, 0.02);
    std::bernoulli_distribution lost(0.05);
    struct Arrival {
      double at;
      PlayerPoses poses;
    };
    std::vector<Arrival> arrivals;
    for (std::uint32_t tick = kTicksPerPose; tick <= 60 * 12; tick += kTicksPerPose) {
      const double sent = tick / PoseHistory::kTicksPerSecond;
      if (lost(random)) continue;
      arrivals.push_back({kLocalOrigin + sent + kMeanTransit + jitter(random), posesAt(tick, {pose(2, truth(sent))})});
    }
    std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.at < b.at; });

    PoseHistory history;
    size_t next = 0;
    double largest = 0.0, smallest = 1e9, farthestFromPath = 0.0;
    glm::vec3 previous(0.0f);
    for (double now = arrivals.front().at; now < arrivals.back().at; now += kFrame) {
      for (; next < arrivals.size() && arrivals[next].at <= now; ++next)
        history.receive(arrivals[next].poses, arrivals[next].at);
      const std::vector<PlayerPose> shown = history.posesAt(now);
      ASSERT_EQ(shown.size(), 1u);
      ASSERT_EQ(shown[0].slot, 2);
      if (now > arrivals.front().at + 0.5) {
        const double step = glm::length(shown[0].position - previous);
        largest = std::max(largest, step);
        smallest = std::min(smallest, step);
        const double path = now - kLocalOrigin - PoseHistory::kDelay - kMeanTransit;
        farthestFromPath = std::max(farthestFromPath, double(glm::length(shown[0].position - truth(path))));
      }
      previous = shown[0].position;
    }
    const double perFrame = speed * kFrame;
    EXPECT_LT(largest, 1.2 * perFrame);
    EXPECT_GT(smallest, 0.8 * perFrame);
    EXPECT_LT(farthestFromPath, speed * 0.02) << "more than the jitter's 20 ms off the delayed path";
  }
}

// The first pose shows at once; later ones are shown kDelay behind, interpolated in
// position, pitch and yaw, the yaw the short way across +-pi; the paint changes with
// the sample at or before the shown moment. Past the newest sample the motion goes on
// for kMaxExtrapolation, then holds.
TEST(PoseHistory, InterpolatesTheShortWayRoundAndHoldsPastTheNewest) {
  PoseHistory history;
  PlayerPose first = pose(1, {0, 4, 0}, 3.0f, 0.0f);
  PlayerPose second = pose(1, {3, 4, 0}, -3.0f, 0.6f);  // 0.283 rad further round, through pi
  second.paint = 4;
  history.receive(posesAt(300, {first}), 10.0);
  ASSERT_EQ(history.posesAt(10.0).size(), 1u);
  EXPECT_EQ(history.posesAt(10.0)[0].position, first.position) << "the first pose waits for nothing";
  history.receive(posesAt(303, {second}), 10.05);

  // Server time 5.0 shows at local 10.1, 5.05 at local 10.15.
  const PlayerPose middle = history.posesAt(10.125)[0];
  EXPECT_NEAR(middle.position.x, 1.5f, 1e-4f);
  EXPECT_NEAR(middle.pitch, 0.3f, 1e-4f);
  EXPECT_NEAR(std::cos(middle.yaw), -1.0f, 1e-4f) << "turned through pi, not back through 0";
  EXPECT_EQ(middle.paint, 0);
  EXPECT_EQ(history.posesAt(10.15)[0].paint, 4);

  const double beyond = 10.15 + PoseHistory::kMaxExtrapolation;
  const float perSecond = 3.0f / 0.05f;
  EXPECT_NEAR(history.posesAt(beyond - 0.05)[0].position.x, 3.0f + perSecond * 0.05f, 1e-3f);
  EXPECT_NEAR(history.posesAt(beyond + 1.0)[0].position.x, 3.0f + perSecond * PoseHistory::kMaxExtrapolation, 1e-3f);
}

// A message whose tick is not newer than the newest is stale or repeated: it changes no
// pose, and being late it does not pull the clock either.
TEST(PoseHistory, StaleAndRepeatedTicksChangeNothing) {
  PoseHistory history;
  history.receive(posesAt(600, {pose(0, {0, 4, 0})}), 20.0);
  history.receive(posesAt(603, {pose(0, {1, 4, 0})}), 20.05);
  const auto before = [&](double now) { return history.posesAt(now)[0].position.x; };
  const float at = before(20.125), late = before(20.5);
  history.receive(posesAt(603, {pose(0, {9, 4, 9})}), 20.06);   // repeated
  history.receive(posesAt(601, {pose(0, {-9, 4, 9})}), 21.0);   // older, and very late
  history.receive(posesAt(0, {pose(3, {5, 4, 5})}), 21.0);      // older, and a new slot
  EXPECT_EQ(before(20.125), at);
  EXPECT_EQ(before(20.5), late);
  EXPECT_EQ(slotsOf(history.posesAt(21.0)), std::vector<int>{0});
}

// A player who left disappears: at once when forgotten, even while messages sent before
// the leave still list the slot; the slot is free again once a message leaves it out.
// One the server stops listing disappears after kVanishAfter, not on a single gap.
TEST(PoseHistory, PlayersWhoLeftDisappear) {
  PoseHistory history;
  std::uint32_t tick = 900;
  double now = 30.0;
  const auto send = [&](std::vector<PlayerPose> players) {
    tick += kTicksPerPose;
    now += kTicksPerPose / PoseHistory::kTicksPerSecond;
    history.receive(posesAt(tick, std::move(players)), now);
    return slotsOf(history.posesAt(now));
  };
  const PlayerPose a = pose(0, {0, 4, 0}), b = pose(1, {5, 4, 0}), c = pose(2, {9, 4, 0});
  EXPECT_EQ(send({a, b, c}), (std::vector<int>{0, 1, 2}));

  history.forget(1);
  EXPECT_EQ(slotsOf(history.posesAt(now)), (std::vector<int>{0, 2}));
  EXPECT_EQ(send({a, b, c}), (std::vector<int>{0, 2})) << "a pose sent before the leave";
  EXPECT_EQ(send({a, c}), (std::vector<int>{0, 2}));
  EXPECT_EQ(send({a, b, c}), (std::vector<int>{0, 1, 2})) << "someone new in the slot";

  // Slot 2 goes missing: it stays through a gap shorter than kVanishAfter, and goes
  // once the gap is longer.
  const std::uint32_t lastListed = tick;
  const auto gap = [&](std::uint32_t at) { return (at - lastListed) / PoseHistory::kTicksPerSecond; };
  while (gap(tick + kTicksPerPose) < 0.8 * PoseHistory::kVanishAfter)
    EXPECT_EQ(send({a, b}), (std::vector<int>{0, 1, 2}));
  std::vector<int> shown;
  while (gap(tick) < 1.2 * PoseHistory::kVanishAfter) shown = send({a, b});
  EXPECT_EQ(shown, (std::vector<int>{0, 1}));
}

}  // namespace
