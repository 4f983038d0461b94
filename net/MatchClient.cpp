/*
 * Turns transport events into the player's side of the conversation. connect() opens the
 * transport, and poll() then answers the connection with a hello and passes each accepted message
 * through MatchMirror::apply before returning it. Outgoing messages go through send(), which does
 * nothing until poll() has learnt the server's peer id, so nothing leaves, not even the hello,
 * unless poll() is called.
 */
#include "net/MatchClient.h"

namespace vorn::net {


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
        // Still Connecting here means that neither a welcome nor a refusal came. A Refused state
        // keeps its own line when the server hangs up afterwards.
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
        // Must come before the move below, which empties the message. When poll() returns, the
        // mirror already reflects the whole list.
        MatchMirror::apply(*message, options.identity, options.name);
        heard.push_back(std::move(*message));
        break;
      }
    }
  }
  return heard;
}

void MatchClient::send(const Message& message) {
  if (server) transport->send(*server, travelsUnreliably(message) ? Delivery::Unreliable : Delivery::Reliable, encode(message));
}

void MatchClient::startMatch() { send(StartMatch{}); }
// Numbers start at 1 and rise even when send() has no server; the server skips a move not numbered
// above the last it took.
void MatchClient::move(glm::vec3 position, float yaw, float pitch) { send(PlayerMove{++moves, position, yaw, pitch}); }
void MatchClient::select(PaintIndex paint) { send(SelectPaint{paint}); }
void MatchClient::fire(PaintIndex paint) { send(Fire{paint}); }

void MatchClient::leave() {
  if (server) transport->disconnect(*server);
}

}  // namespace vorn::net
