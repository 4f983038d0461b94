#include "app/SharedMatch.h"

#include <iostream>

#include "app/GameRecording.h"
#include "base/Facts.h"
#include "physics/PhysicsManager.h"

namespace vorn {

namespace {

using Clock = std::chrono::steady_clock;

// The longest step a hosted server takes at once: a pass that stalled longer (a window
// being moved, a busy machine) lets the match lose that time rather than jump.
constexpr float kLongestServerStep = 0.25f;
// Room on a hosted server for a few peers more than the players, so that one more can
// be told the game is full.
constexpr std::size_t kSpareConnections = 4;
// How long leave() waits for the goodbye to go out.
constexpr auto kLeaveTime = std::chrono::milliseconds(200);

}  // namespace

std::unique_ptr<SharedMatch> SharedMatch::open(const NetOptions& options, const net::ServerIdentity& identity,
                                               std::string& problem) {
  std::unique_ptr<SharedMatch> match(new SharedMatch);
  net::MatchClient::Options joining;
  joining.identity = identity;
  joining.name = options.name;
  if (options.mode == NetMode::Host) {
    std::unique_ptr<PhysicsManager> world = net::loadLevelWorld();
    if (!world) {
      problem = "Cannot host: the level's physics world is missing";
      return nullptr;
    }
    std::unique_ptr<net::Transport> transport =
        net::Transport::listen(options.port, net::kMaxPlayers + kSpareConnections, {}, problem);
    if (!transport) {
      problem = "Cannot host on port " + std::to_string(options.port) + ": " + problem;
      return nullptr;
    }
    // The server's lines go to this game's console, as a headless server's go to its own.
    match->server = std::make_unique<net::MatchServer>(std::move(transport), std::move(world), identity,
                                                       facts::startPose.playerBody, std::cout);
    joining.host = "127.0.0.1";
    joining.port = match->server->port();
  } else {
    joining.host = options.address;
    joining.port = options.port;
  }
  match->mode = describeSharedGame(options);
  match->address = joining.host + ":" + std::to_string(joining.port);
  match->client = net::MatchClient::connect(joining, problem);
  if (!match->client) {
    problem = "Cannot join " + match->address + ": " + problem;
    return nullptr;
  }
  match->mirror = match->client.get();
  return match;
}

std::unique_ptr<SharedMatch> SharedMatch::replaying(const std::string& modeLine) {
  std::unique_ptr<SharedMatch> match(new SharedMatch);
  match->replayed = std::make_unique<net::MatchMirror>();
  match->mirror = match->replayed.get();
  match->mode = modeLine;
  return match;
}

SharedMatch::~SharedMatch() = default;

std::vector<net::Message> SharedMatch::takeIn(GameRecording* recording) {
  std::vector<net::Message> heard;
  if (replayed) {
    // What the recorded game heard: it decoded when it was heard, so it decodes again
    // unless the file was damaged, and then the replay has gone out of step anyway.
    for (const std::vector<std::uint8_t>& bytes : recording->replayNetworkPoll()) {
      std::optional<net::Message> message = net::decode(bytes);
      if (!message) continue;
      hearRecorded(*message);
      heard.push_back(std::move(*message));
    }
    return heard;
  }
  if (server) {
    const Clock::time_point now = Clock::now();
    const float seconds = std::chrono::duration<float>(now - lastStep).count();
    lastStep = now;
    server->step(seconds > kLongestServerStep ? kLongestServerStep : seconds);
  }
  // The wait for an answer counts from the first poll: loading the level before it
  // is no silence of the other side's.
  if (!firstPoll) firstPoll = Clock::now();
  heard = client->poll();
  if (recording && recording->recordsNetwork()) {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const net::Message& message : heard) bytes.push_back(net::encode(message));
    recording->recordNetworkPoll(bytes);
  }
  for (const net::Message& message : heard) noteNames(message);
  return heard;
}

void SharedMatch::hearRecorded(const net::Message& message) {
  if (!replayed) return;
  replayed->apply(message, {}, "");
  noteNames(message);
}

void SharedMatch::noteNames(const net::Message& message) {
  if (const net::Welcome* welcome = std::get_if<net::Welcome>(&message)) {
    for (const net::PlayerEntry& player : welcome->players) names[player.slot] = player.name;
    // The host's own player is the one whose Enter starts a match.
    if (server) server->letOnlyStart(welcome->you);
  } else if (const net::PlayerJoined* joined = std::get_if<net::PlayerJoined>(&message)) {
    names[joined->slot] = joined->name;
  }
}

std::string SharedMatch::problem() const {
  if (!client) return "";
  switch (client->status()) {
    case net::MatchMirror::Status::Playing: return "";
    case net::MatchMirror::Status::Refused:
    case net::MatchMirror::Status::Lost: return client->statusLine();
    case net::MatchMirror::Status::Connecting: break;
  }
  if (!firstPoll || Clock::now() - *firstPoll < kAnswerTime) return "";
  return "No answer from " + address + " within " + std::to_string(kAnswerTime.count()) + " seconds: giving up";
}

void SharedMatch::startMatch() {
  if (client) client->startMatch();
}
void SharedMatch::move(glm::vec3 eye, float yaw, float pitch) {
  if (client) client->move(eye, yaw, pitch);
}
void SharedMatch::fire(net::PaintIndex paint) {
  if (client) client->fire(paint);
}
void SharedMatch::select(net::PaintIndex paint) {
  if (client) client->select(paint);
}

void SharedMatch::leave() {
  if (!client) return;
  const double seconds = poseClock();
  const net::Transport& network = client->network();
  std::cout << "Network: sent " << network.bytesSent() << " bytes, received " << network.bytesReceived() << " bytes in "
            << static_cast<long>(seconds) << " s" << std::endl;
  client->leave();
  const Clock::time_point until = Clock::now() + kLeaveTime;
  while (Clock::now() < until && client->status() == net::MatchMirror::Status::Playing) {
    client->poll(std::chrono::milliseconds(10));
    if (server) server->step(0.0f);
  }
  // A host's match ends with its game: the others hear that its player left, then that
  // the server is gone, at once.
  if (server) {
    server->step(0.0f);
    server->close(kLeaveTime);
  }
}

std::string SharedMatch::nameOf(net::PlayerSlot slot) const {
  const auto name = names.find(slot);
  return name != names.end() ? name->second : "Player " + std::to_string(slot + 1);
}

double SharedMatch::poseClock() const { return std::chrono::duration<double>(Clock::now() - openedAt).count(); }

}  // namespace vorn
