#include "net/Transport.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <mutex>

namespace vorn::net {

namespace {

constexpr std::size_t kChannels = 2;  // one per Delivery, numbered by its value

// ENet's global set-up, held while any transport lives.
std::mutex enetUsersMutex;
int enetUsers = 0;

bool acquireEnet() {
  std::lock_guard<std::mutex> lock(enetUsersMutex);
  if (enetUsers == 0 && enet_initialize() != 0) return false;
  ++enetUsers;
  return true;
}

void releaseEnet() {
  std::lock_guard<std::mutex> lock(enetUsersMutex);
  if (--enetUsers == 0) enet_deinitialize();
}

// A host ready for untrusted peers: messages and waiting data bounded, every datagram
// checksummed so that damage in transit is dropped, not delivered.
ENetHost* createHost(const ENetAddress* address, std::size_t peers, const TransportLimits& limits) {
  ENetHost* host = enet_host_create(address, peers, kChannels, 0, 0);
  if (host == nullptr) return nullptr;
  host->maximumPacketSize = limits.maxMessageBytes;
  host->maximumWaitingData = limits.maxWaitingBytesPerPeer;
  host->checksum = enet_crc32;
  return host;
}

// ENet's own timeout ends a connection whose reliable message stays unacknowledged that
// long. On a lossy link its resends back off (0.5, 1, 2, 4 s ...), so a peer that is
// plainly alive (sending its moves) could lose a connection to one unlucky message at
// the silence bound; ENet gets three times that, and silence is this transport's call.
constexpr int kReliableTimeoutFactor = 3;

void limitTimeout(ENetPeer* peer, const TransportLimits& limits) {
  const auto ms = static_cast<enet_uint32>(limits.peerTimeout.count() * kReliableTimeoutFactor);
  enet_peer_timeout(peer, 0, ms, ms);
}

}  // namespace

Transport::Transport(ENetHost* host, const TransportLimits& limits) : host(host), limits(limits) {}

Transport::~Transport() {
  enet_host_destroy(host);
  releaseEnet();
}

std::unique_ptr<Transport> Transport::listen(std::uint16_t port, std::size_t maxPeers, const TransportLimits& limits,
                                             std::string& error) {
  if (!acquireEnet()) {
    error = "the network library could not start";
    return nullptr;
  }
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  ENetHost* host = createHost(&address, maxPeers, limits);
  if (host == nullptr) {
    releaseEnet();
    error = "port " + std::to_string(port) + " cannot be opened (is it in use?)";
    return nullptr;
  }
  return std::unique_ptr<Transport>(new Transport(host, limits));
}

std::unique_ptr<Transport> Transport::connect(const std::string& hostName, std::uint16_t port,
                                              const TransportLimits& limits, std::string& error,
                                              std::optional<Impairment> impairment) {
  if (!acquireEnet()) {
    error = "the network library could not start";
    return nullptr;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, hostName.c_str()) != 0) {
    releaseEnet();
    error = "the address " + hostName + " cannot be resolved";
    return nullptr;
  }
  address.port = port;
  ENetHost* host = createHost(nullptr, 1, limits);
  if (host == nullptr) {
    releaseEnet();
    error = "no network socket could be opened";
    return nullptr;
  }
  std::unique_ptr<Transport> transport(new Transport(host, limits));
  if (impairment) {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = address.host;  // ENet keeps it in network order
    server.sin_port = htons(address.port);
    transport->relay = std::make_unique<ImpairedRelay>(server, *impairment);
    if (!transport->relay->ok()) {
      error = "the impaired network could not be set up";
      return nullptr;
    }
    enet_address_set_host(&address, "127.0.0.1");
    address.port = transport->relay->playerFacingPort();
  }
  ENetPeer* peer = enet_host_connect(host, &address, kChannels, 0);
  if (peer == nullptr) {
    error = "no connection could be started";
    return nullptr;
  }
  limitTimeout(peer, limits);
  return transport;
}

std::uint16_t Transport::port() const {
  ENetAddress bound{};
  if (enet_socket_get_address(host->socket, &bound) != 0) return 0;
  return bound.port;
}

bool Transport::send(PeerId id, Delivery delivery, const std::vector<std::uint8_t>& bytes) {
  if (id >= host->peerCount || bytes.size() > limits.maxMessageBytes) return false;
  ENetPeer* peer = &host->peers[id];
  if (peer->state != ENET_PEER_STATE_CONNECTED) return false;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                          delivery == Delivery::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (packet == nullptr) return false;
  if (enet_peer_send(peer, static_cast<enet_uint8>(delivery), packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

std::vector<TransportEvent> Transport::poll(std::chrono::milliseconds wait) {
  std::vector<TransportEvent> events;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    serviceRelay();
    // With a relay to pump, wait in short slices so that held datagrams leave on time.
    auto slice = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!events.empty() || slice.count() < 0) slice = std::chrono::milliseconds(0);
    if (relay) slice = std::min(slice, std::chrono::milliseconds(2));
    ENetEvent event;
    const int got = enet_host_service(host, &event, static_cast<enet_uint32>(slice.count()));
    if (got < 0) break;
    if (got == 0) {
      if (!events.empty() || std::chrono::steady_clock::now() >= deadline) break;
      continue;
    }
    TransportEvent out;
    out.peer = static_cast<PeerId>(event.peer - host->peers);
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        limitTimeout(event.peer, limits);
        heardAt.resize(host->peerCount);
        heardAt[out.peer] = enet_time_get();
        out.kind = TransportEvent::Kind::Connected;
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        out.kind = TransportEvent::Kind::Disconnected;
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (out.peer < heardAt.size()) heardAt[out.peer] = enet_time_get();
        out.kind = TransportEvent::Kind::Received;
        out.delivery = event.channelID == 0 ? Delivery::Reliable : Delivery::Unreliable;
        out.bytes.assign(event.packet->data, event.packet->data + event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_NONE:
        continue;
    }
    events.push_back(std::move(out));
  }
  dropSilentPeers(events);
  enet_host_flush(host);
  serviceRelay();
  return events;
}

void Transport::dropSilentPeers(std::vector<TransportEvent>& events) {
  // A live peer is heard often: its messages (a player's moves, the server's poses) and
  // ENet's acknowledgements and pings. ENet's own timeout counts from the first
  // unanswered reliable packet and is checked only when a resend falls due, which can be
  // seconds late; this bound is kept to the time asked for.
  const enet_uint32 now = enet_time_get();
  const auto limit = static_cast<enet_uint32>(limits.peerTimeout.count());
  for (std::size_t i = 0; i < host->peerCount && i < heardAt.size(); ++i) {
    ENetPeer* peer = &host->peers[i];
    const bool ending = peer->state == ENET_PEER_STATE_DISCONNECT_LATER || peer->state == ENET_PEER_STATE_DISCONNECTING;
    if (peer->state != ENET_PEER_STATE_CONNECTED && !ending) continue;
    // ENet notes the time of the last acknowledgement it received (0 before the first);
    // heardAt, the last message or the connection itself.
    enet_uint32 heard = heardAt[i];
    if (peer->lastReceiveTime != 0 && ENET_TIME_LESS(heard, peer->lastReceiveTime)) heard = peer->lastReceiveTime;
    if (ENET_TIME_DIFFERENCE(now, heard) <= limit) continue;
    enet_peer_reset(peer);
    // A connection this end was ending (a refused player who went without a word) only
    // gives its slot back: whoever asked for its end expects no more of it.
    if (ending) continue;
    TransportEvent gone;
    gone.kind = TransportEvent::Kind::Disconnected;
    gone.peer = static_cast<PeerId>(i);
    events.push_back(std::move(gone));
  }
}

void Transport::disconnect(PeerId id) {
  // After what is queued for the peer has gone out (a refusal, say).
  if (id < host->peerCount) enet_peer_disconnect_later(&host->peers[id], 0);
}

std::uint64_t Transport::bytesSent() const { return host->totalSentData; }
std::uint64_t Transport::bytesReceived() const { return host->totalReceivedData; }

ImpairmentStats Transport::impairmentStats() const { return relay ? relay->stats() : ImpairmentStats{}; }

void Transport::serviceRelay() {
  if (relay) relay->pump();
}

}  // namespace vorn::net
