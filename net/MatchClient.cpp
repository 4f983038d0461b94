#include "net/MatchClient.h"

namespace vorn::net {

namespace {

std::string refusalLine(const Refused& refused, const ServerIdentity& mine, const std::string& name) {
  switch (refused.reason) {
    case Refusal::GameFull: return "The game is full (" + std::to_string(kMaxPlayers) + " players)";
    case Refusal::ProtocolVersion:
      return "The server speaks protocol version " + refused.detail + ", this game " + std::to_string(kProtocolVersion);
    case Refusal::GameVersion: return "The server runs game version " + refused.detail + ", this is " + mine.gameVersion;
    case Refusal::Level: return "The server plays another level";
    case Refusal::Name: return "The server refused the name \"" + name + "\"";
    case Refusal::Malformed: break;
  }
  return "The server refused this game";
}

}  // namespace

std::unique_ptr<MatchClient> MatchClient::connect(const Options& options, std::string& error) {
  std::unique_ptr<Transport> transport =
      Transport::connect(options.host, options.port, options.limits, error, options.impairment);
  if (!transport) return nullptr;
  return std::unique_ptr<MatchClient>(new MatchClient(std::move(transport), options));
}

MatchClient::MatchClient(std::unique_ptr<Transport> transport, Options options)
    : transport(std::move(transport)), options(std::move(options)) {}

std::vector<Message> MatchClient::poll(std::chrono::milliseconds wait) {
  std::vector<Message> heard;
  for (TransportEvent& event : transport->poll(wait)) {
    switch (event.kind) {
      case TransportEvent::Kind::Connected:
        server = event.peer;
        send(Hello{kProtocolVersion, options.identity.gameVersion, options.identity.levelModelCrc,
                   options.identity.levelWorldCrc, options.name});
        break;
      case TransportEvent::Kind::Disconnected:
        server.reset();
        if (state == Status::Connecting) line = "No answer from " + options.host + ":" + std::to_string(options.port);
        if (state == Status::Connecting || state == Status::Playing) {
          if (state == Status::Playing) line = "The connection to the server was lost";
          state = Status::Lost;
        }
        break;
      case TransportEvent::Kind::Received: {
        // The server is trusted no further than its messages decode.
        std::optional<Message> message = decode(event.bytes);
        if (!message || sentByPlayers(*message)) continue;
        apply(*message);
        heard.push_back(std::move(*message));
        break;
      }
    }
  }
  return heard;
}

void MatchClient::apply(const Message& message) {
  if (const Welcome* welcome = std::get_if<Welcome>(&message)) {
    state = Status::Playing;
    you = welcome->you;
    matchRunning = welcome->matchRunning;
    secondsLeft = welcome->secondsLeft;
    pickupTaken = welcome->pickupTaken;
    players.clear();
    for (const PlayerEntry& player : welcome->players) players[player.slot] = player;
    painted.clear();
    for (const PaintedObject& object : welcome->painted) painted[object.object] = object;
  } else if (const Refused* refused = std::get_if<Refused>(&message)) {
    state = Status::Refused;
    line = refusalLine(*refused, options.identity, options.name);
  } else if (const PlayerJoined* joined = std::get_if<PlayerJoined>(&message)) {
    players[joined->slot] = PlayerEntry{joined->slot, joined->name, 0, kPaintCount - 1};
  } else if (const PlayerLeft* left = std::get_if<PlayerLeft>(&message)) {
    players.erase(left->slot);
  } else if (const PlayerPoses* poses = std::get_if<PlayerPoses>(&message)) {
    for (const PlayerPose& pose : poses->players) {
      const auto player = players.find(pose.slot);
      if (player != players.end()) player->second.paint = pose.paint;
    }
  } else if (const MatchStarted* started = std::get_if<MatchStarted>(&message)) {
    matchRunning = true;
    secondsLeft = started->secondsLeft;
    pickupTaken = false;
    painted.clear();
    for (auto& entry : players) entry.second.points = 0;
  } else if (const Countdown* countdown = std::get_if<Countdown>(&message)) {
    secondsLeft = countdown->secondsLeft;
  } else if (const ShotLanded* landed = std::get_if<ShotLanded>(&message)) {
    if (landed->object == kNoObject || landed->outcome == ShotOutcome::Refused) return;
    const auto known = painted.find(landed->object);
    // A repaint changes the colour; the object stays its first painter's.
    const PlayerSlot owner = known != painted.end() ? known->second.owner : landed->shooter;
    painted[landed->object] = PaintedObject{landed->object, landed->paint, owner};
  } else if (const Points* points = std::get_if<Points>(&message)) {
    const auto player = players.find(points->slot);
    if (player != players.end()) player->second.points = points->points;
  } else if (const PaintLeft* left = std::get_if<PaintLeft>(&message)) {
    paint = *left;
  } else if (std::holds_alternative<PickedUp>(message)) {
    pickupTaken = true;
  } else if (const MatchEnded* ended = std::get_if<MatchEnded>(&message)) {
    matchRunning = false;
    secondsLeft = 0;
    finalTable = ended->players;
    for (const PlayerEntry& player : ended->players) players[player.slot] = player;
  }
}

void MatchClient::send(const Message& message) {
  if (server) transport->send(*server, travelsUnreliably(message) ? Delivery::Unreliable : Delivery::Reliable, encode(message));
}

void MatchClient::startMatch() { send(StartMatch{}); }
void MatchClient::move(glm::vec3 position, float yaw, float pitch) { send(PlayerMove{++moves, position, yaw, pitch}); }
void MatchClient::select(PaintIndex paint) { send(SelectPaint{paint}); }
void MatchClient::fire(PaintIndex paint) { send(Fire{paint}); }

void MatchClient::leave() {
  if (server) transport->disconnect(*server);
}

}  // namespace vorn::net
