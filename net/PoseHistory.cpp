#include "net/PoseHistory.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/common.hpp>

namespace vorn::net {

namespace {

// The clock offset: each message's arrival (local time) minus its tick's time is the
// offset plus that message's transit, which varies from message to message. The
// estimate is a running mean, each message moving it by this share of its difference:
// jitter averages out over a second or so, a lasting change of the transit (or a server
// whose steps run off the nominal rate) is followed within a few seconds, and a single
// message moves the shown moment by a twentieth of its lateness (1 ms for 20 ms, a
// sixteenth of a frame). kDelay covers the jitter that remains.
constexpr double kOffsetSmoothing = 0.05;

constexpr double kFullTurn = 6.283185307179586;

// The turn from `from` to `to` the shorter way round, in [-pi, pi].
float shorterTurn(float from, float to) { return static_cast<float>(std::remainder(double(to) - from, kFullTurn)); }

}  // namespace

PlayerPose PoseHistory::poseAt(const std::deque<Sample>& samples, double moment) {
  if (samples.size() == 1 || moment <= samples.front().time) return samples.front().pose;
  auto later = std::upper_bound(samples.begin(), samples.end(), moment,
                                [](double time, const Sample& sample) { return time < sample.time; });
  if (later == samples.end()) {
    // Past the newest: the last two samples' motion goes on, for a while.
    --later;
    moment = std::min(moment, later->time + kMaxExtrapolation);
  }
  const Sample& a = *std::prev(later);
  const Sample& b = *later;
  const float f = static_cast<float>((moment - a.time) / (b.time - a.time));
  PlayerPose pose = f < 1.0f ? a.pose : b.pose;
  pose.position = glm::mix(a.pose.position, b.pose.position, f);
  pose.yaw = a.pose.yaw + f * shorterTurn(a.pose.yaw, b.pose.yaw);
  pose.pitch = glm::mix(a.pose.pitch, b.pose.pitch, f);
  return pose;
}

void PoseHistory::receive(const PlayerPoses& poses, double receivedAt) {
  if (newestTick && poses.tick <= *newestTick) return;
  const double time = poses.tick / kTicksPerSecond;
  const double offset = receivedAt - time;
  clockOffset = newestTick ? clockOffset + kOffsetSmoothing * (offset - clockOffset) : offset;
  newestTick = poses.tick;

  std::set<PlayerSlot> listed;
  for (const PlayerPose& pose : poses.players) {
    listed.insert(pose.slot);
    if (forgotten.count(pose.slot)) continue;
    std::deque<Sample>& samples = tracks[pose.slot];
    if (!samples.empty() && samples.back().time == time) {
      samples.back().pose = pose;  // a slot listed twice: the later entry stands
      continue;
    }
    samples.push_back({time, pose});
    if (samples.size() > kMaxSamples) samples.pop_front();
  }
  for (auto slot = forgotten.begin(); slot != forgotten.end();)
    slot = listed.count(*slot) ? std::next(slot) : forgotten.erase(slot);
  for (auto track = tracks.begin(); track != tracks.end();)
    track = time - track->second.back().time > kVanishAfter ? tracks.erase(track) : std::next(track);
}

std::vector<PlayerPose> PoseHistory::posesAt(double now) const {
  const double moment = now - kDelay - clockOffset;
  std::vector<PlayerPose> poses;
  for (const auto& [slot, samples] : tracks) poses.push_back(poseAt(samples, moment));
  return poses;
}

void PoseHistory::forget(PlayerSlot slot) {
  tracks.erase(slot);
  forgotten.insert(slot);
}

}  // namespace vorn::net
