/*
 * Runs a shared match over a transport and a Bullet world. step() takes in messages, lets the
 * rules' clock run, then simulates and reports what the balls touched. A peer gets a slot through
 * its hello, and that slot then indexes its body and its way back to the peer. A shot leaves
 * fire() as a tagged ball, and landShots() or spendShotsOnPlayers() reads the tag to learn who
 * fired it. The rules decide each outcome; tell(), sendTo() and broadcast() carry it to the
 * players.
 */
#include "net/MatchServer.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "base/Facts.h"
#include "physics/PhysicsManager.h"
#include "physics/PickUpCube.h"
#include "render/CubeMotion.h"

namespace vorn::net {

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
// Bullet simulates at most 10/60 s, about 0.17 s, in one call and discards the rest, so step() has
// to be called more often than that for balls to keep pace with the countdown.
constexpr int kMaxSubSteps = 10;
// A player touches the cube's pick-up box (half extent 0.1, scaled with the cube) when
// its sphere reaches the box's centre within this much.
constexpr float kPickUpReach = 2.0f + 0.1f * vorn::kBigCubeScale;

// The scale is applied on the right, so the translation column stays the cube's centre, which
// moveCube() reads.
glm::mat4 cubeAtStart() { return glm::scale(vorn::bigCubeStartTransform(), glm::vec3(vorn::kBigCubeScale)); }

// A ball's tag on its body: who fired it and in which paint.
int shotTag(PlayerSlot slot, PaintIndex paint) { return static_cast<int>(slot) * 8 + paint; }
// Undoes shotTag(): slot 2 with paint 3 gives 19, and 19 / 8 is 2, 19 % 8 is 3. This holds only
// while paint indices stay below 8.
PlayerSlot shooterOf(int tag) { return static_cast<PlayerSlot>(tag / 8); }
PaintIndex paintOf(int tag) { return static_cast<PaintIndex>(tag % 8); }

// Bullet calls addSingleResult for the contact points it finds; only the fact that there was one
// is kept. The flag is never cleared, so each test needs a new Touch.
struct Touch : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                           int, int) override {
    touched = true;
    return 0;
  }
  bool touched = false;
};

const char* refusalLine(Refusal reason) {
  switch (reason) {
    case Refusal::GameFull: return "the game is full";
    case Refusal::ProtocolVersion: return "another protocol version";
    case Refusal::GameVersion: return "another game version";
    case Refusal::Level: return "another level";
    case Refusal::Name: return "a name that cannot be shown";
    case Refusal::Malformed: break;
  }
  return "a malformed hello";
}

}  // namespace

// Null when the loads leave no named body, since a match would then have nothing to paint; the
// caller has to check.
std::unique_ptr<PhysicsManager> loadLevelWorld() {
  auto physics = std::make_unique<PhysicsManager>();
  physics->addObject('p', 0.0f, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.5f, 0.0f)), glm::vec3(0.0f));
  physics->addObject('w', 0.0f, glm::mat4(1.0f), glm::vec3(0.0f));
  if (physics->getBodiesByName().empty()) return nullptr;
  return physics;
}

// The `physics` parameter is already moved from when `rules` is built, so the lambda reads the
// member through `this`. That member must therefore stay declared before `rules`.
MatchServer::MatchServer(std::unique_ptr<Transport> transport, std::unique_ptr<PhysicsManager> physics,
                         ServerIdentity identity, glm::vec3 startPosition, std::ostream& log, MatchSettings settings)
    : transport(std::move(transport)),
      physics(std::move(physics)),
      playerShape(std::make_unique<btSphereShape>(facts::startPose.playerRadius)),
      identity(std::move(identity)),
      log(log),
      rules(
          [this] {
            std::vector<std::string> names;
            for (const auto& entry : this->physics->getBodiesByName()) names.push_back(entry.first);
            return names;
          }(),
          startPosition, settings) {
  cube = cubeAtStart();
  // Walks the same container in the same order as the names handed to `rules`, so an index means
  // the same object in both and in the messages.
  for (const auto& entry : this->physics->getBodiesByName()) {
    objectOf[entry.first] = static_cast<std::uint16_t>(objectNames.size());
    objectNames.push_back(entry.first);
  }
  for (btRigidBody*& body : playerBodies) {
    body = new btRigidBody(0.0f, nullptr, playerShape.get());
    // Kinematic, because the accepted moves place these bodies and the simulation must not. There
    // is one per slot for the server's whole life, outside the world until its player is first
    // placed.
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
  }
}

MatchServer::~MatchServer() {
  // The world keeps plain pointers, so a body has to be taken out before it is deleted. Members
  // are destroyed after this runs, so the world still exists here.
  for (btRigidBody* body : playerBodies) {
    if (body->isInWorld()) physics->getWorld().removeRigidBody(body);
    delete body;
  }
}

// ---- taking in ---------------------------------------------------------------------

void MatchServer::step(float seconds, std::chrono::milliseconds wait) {
  // Messages come before time passes, so a move or shot in this batch already counts in this
  // step's simulation.
  for (TransportEvent& event : transport->poll(wait)) {
    switch (event.kind) {
      case TransportEvent::Kind::Connected:
        peers[event.peer] = Peer{std::chrono::steady_clock::now()};
        break;
      case TransportEvent::Kind::Disconnected:
        leave(event.peer);
        break;
      case TransportEvent::Kind::Received:
        // A peer dropped earlier in this batch can still have messages queued; receive() looks it
        // up with [], which would create it anew.
        if (peers.count(event.peer)) receive(event.peer, event.bytes);
        break;
    }
  }
  const auto now = std::chrono::steady_clock::now();
  // Collected first, because drop() erases from `peers` and would break the loop over it.
  std::vector<PeerId> silent;
  for (const auto& [id, peer] : peers)
    if (!peer.seated && now - peer.connectedAt > kHelloTime) silent.push_back(id);
  for (const PeerId id : silent) drop(id, "no hello within " + std::to_string(kHelloTime.count()) + " s");

  tell(rules.advance(seconds));
  // Written as a negation so that NaN stops here too. A zero step still takes in messages but
  // leaves the world alone.
  if (!(seconds > 0.0f)) return;
  stepWorld(seconds);
  // Whole fixed steps since the start: a worldTime of 0.51 s gives tick 30.
  const auto tick = static_cast<std::uint32_t>(worldTime / kFixedStep);
  if (tick >= nextPoseTick) {
    // Counted from the present tick, not from the one that was due, so a long step sends one set
    // of poses and no backlog.
    nextPoseTick = tick + kStepsPerPose;
    const Message poses = rules.poses(tick);
    for (PlayerSlot slot = 0; slot < kMaxPlayers; ++slot)
      if (rules.seated(slot)) transport->send(peerOfSlot[slot], Delivery::Unreliable, encode(poses));
  }
}

void MatchServer::close(std::chrono::milliseconds grace) {
  // Asks every peer to disconnect, then waits up to `grace` for the transport to confirm. Other
  // events are thrown away meanwhile, and no PlayerLeft is sent.
  for (const auto& entry : peers) transport->disconnect(entry.first);
  const auto until = std::chrono::steady_clock::now() + grace;
  while (!peers.empty() && std::chrono::steady_clock::now() < until)
    for (TransportEvent& event : transport->poll(std::chrono::milliseconds(10)))
      if (event.kind == TransportEvent::Kind::Disconnected) peers.erase(event.peer);
}

void MatchServer::receive(PeerId id, const std::vector<std::uint8_t>& bytes) {
  std::string why;
  const std::optional<Message> message = decode(bytes, &why);
  if (!message) return drop(id, "malformed message (" + why + ")");
  if (!sentByPlayers(*message)) return drop(id, "a message only the server sends");
  // This reference lasts only until drop() or a refused greeting erases the entry, so each of
  // those calls returns at once.
  Peer& peer = peers[id];
  if (const Hello* hello = std::get_if<Hello>(&*message)) {
    if (peer.seated) return drop(id, "a second hello");
    return greet(id, peer, *hello);
  }
  if (!peer.seated) return drop(id, "a message before its hello");
  if (std::holds_alternative<StartMatch>(*message)) {
    // When `starter` is set, only that slot may start the match. start() is asked last because it
    // changes the match.
    if ((!starter || *starter == peer.slot) && rules.start()) {
      log << rules.nameOf(peer.slot) << " started the match" << std::endl;
      // start() returns only a bool, so the happening is made here and a manual start takes the
      // same path as a restart.
      tell({{Match::Happening::Kind::Started, rules.secondsLeft()}});
    }
  } else if (const PlayerMove* move = std::get_if<PlayerMove>(&*message)) {
    // Moves travel unreliably: one older than the last taken is stale.
    if (peer.moved && move->sequence <= peer.lastMove) return;
    // The first move counts whatever its number. The number is recorded even if the rules then
    // refuse the position, so after 7 a late 6 or a second 7 is ignored either way.
    peer.moved = true;
    peer.lastMove = move->sequence;
    rules.move(peer.slot, move->position, move->yaw, move->pitch);
  } else if (const Fire* shot = std::get_if<Fire>(&*message)) {
    fire(peer, shot->paint);
  } else if (const SelectPaint* select = std::get_if<SelectPaint>(&*message)) {
    rules.select(peer.slot, select->paint);
  }
}

// Versions and level are compared before join(), so a game that does not match never occupies a
// slot. join() writes its own reason into `refused` when it fails.
void MatchServer::greet(PeerId id, Peer& peer, const Hello& hello) {
  Refused refused;
  if (hello.protocolVersion != kProtocolVersion) {
    refused = {Refusal::ProtocolVersion, std::to_string(kProtocolVersion)};
  } else if (hello.gameVersion != identity.gameVersion) {
    refused = {Refusal::GameVersion, identity.gameVersion};
  } else if (hello.levelModelCrc != identity.levelModelCrc || hello.levelWorldCrc != identity.levelWorldCrc) {
    refused = {Refusal::Level, ""};
  } else if (const std::optional<PlayerSlot> slot = rules.join(hello.name, refused.reason)) {
    peer.seated = true;
    peer.slot = *slot;
    // Must be set before the first sendTo(), which finds the peer through its slot.
    peerOfSlot[*slot] = id;
    log << rules.nameOf(*slot) << " joined" << std::endl;
    sendTo(*slot, rules.welcomeFor(*slot));
    sendTo(*slot, rules.paintOf(*slot));
    for (PlayerSlot other = 0; other < kMaxPlayers; ++other)
      if (other != *slot && rules.seated(other)) sendTo(other, PlayerJoined{*slot, rules.nameOf(*slot)});
    return;
  } else if (refused.reason == Refusal::GameFull) {
    refused.detail = std::to_string(kMaxPlayers);
  }
  // A refused peer has no slot, so the answer goes by peer id.
  transport->send(id, Delivery::Reliable, encode(refused));
  log << "refused a player: " << refusalLine(refused.reason) << std::endl;
  transport->disconnect(id);
  // Erased at once, so the disconnection reported later finds nothing to do in leave().
  peers.erase(id);
}

// The name is read before leave() frees the slot. Calling leave() here tells the others
// immediately; the transport's later Disconnected event finds no entry and is ignored.
void MatchServer::drop(PeerId id, const std::string& why) {
  const auto peer = peers.find(id);
  const std::string who = peer != peers.end() && peer->second.seated ? rules.nameOf(peer->second.slot) : "a player";
  log << "dropped " << who << ": " << why << std::endl;
  transport->disconnect(id);
  leave(id);
}

void MatchServer::leave(PeerId id) {
  const auto found = peers.find(id);
  if (found == peers.end()) return;
  // A copy, because the erase destroys the entry while the slot is still needed.
  const Peer peer = found->second;
  peers.erase(found);
  if (!peer.seated) return;
  log << rules.nameOf(peer.slot) << " left" << std::endl;
  rules.leave(peer.slot);
  // Balls must stop hitting a player who has gone. The body itself is kept for the slot's next
  // player.
  if (playerBodies[peer.slot]->isInWorld()) physics->getWorld().removeRigidBody(playerBodies[peer.slot]);
  broadcast(PlayerLeft{peer.slot});
}

// ---- play ------------------------------------------------------------------------------

void MatchServer::fire(Peer& peer, PaintIndex paint) {
  // Takes the unit of paint before any ball exists; when the rules say no, the shot ends here and
  // nobody is told. The position used next is the last accepted one.
  if (!rules.fire(peer.slot, paint)) return;
  const PlayerPose pose = rules.poseOf(peer.slot);
  // As the solo game fires: a unit in front of the eye, pushed along the view.
  const glm::vec3 direction = viewDirection(pose.yaw, pose.pitch);
  const glm::vec3 from = pose.position + direction;
  btRigidBody* ball = physics->launchShot(from, direction);
  ball->setUserIndex(shotTag(peer.slot, paint));
  ball->setIgnoreCollisionCheck(playerBodies[peer.slot], true);  // it starts inside its shooter
  broadcast(ShotFired{peer.slot, from, direction, paint});
  sendTo(peer.slot, rules.paintOf(peer.slot));
}

void MatchServer::placePlayerBodies() {
  for (const PlayerPose& pose : rules.poses(0).players) {
    btRigidBody* body = playerBodies[pose.slot];
    const btTransform placed(btMatrix3x3::getIdentity(), btVector3(pose.position.x, pose.position.y, pose.position.z));
    body->setWorldTransform(placed);
    // Added only once its transform is set, so a new player's body never enters the world at the
    // origin or at its predecessor's place.
    if (!body->isInWorld()) physics->getWorld().addRigidBody(body);
  }
}

void MatchServer::moveCube(float seconds) {
  if (!rules.running()) return;
  scene::advanceOscillation(cube, cubeMovingForward, seconds);
  const glm::vec3 centre(cube[3]);
  for (const PlayerPose& pose : rules.poses(0).players) {
    // Distance is tested first because pickUp() takes the cube when it succeeds. With two players
    // in reach, the first in the list gets it and the other's call returns false.
    if (glm::length(pose.position - centre) > kPickUpReach || !rules.pickUp(pose.slot)) continue;
    log << rules.nameOf(pose.slot) << " picked up the cube" << std::endl;
    broadcast(PickedUp{pose.slot});
    sendTo(pose.slot, rules.paintOf(pose.slot));
  }
}

void MatchServer::stepWorld(float seconds) {
  // The cube and the bodies are placed first, so that contacts are found against the latest
  // accepted positions. Objects are settled before players, so a ball that touched both still gets
  // its paint counted.
  moveCube(seconds);
  placePlayerBodies();
  physics->getWorld().stepSimulation(seconds, kMaxSubSteps, kFixedStep);
  worldTime += seconds;
  landShots();
  spendShotsOnPlayers();
}

void MatchServer::landShots() {
  for (const ShotContact& contact : physics->takeShotContacts()) {
    // A ball that lands after the match ended paints nothing, and nobody is told it did.
    if (contact.shotTag < 0 || !rules.running()) continue;
    const PlayerSlot shooter = shooterOf(contact.shotTag);
    const PaintIndex paint = paintOf(contact.shotTag);
    // Throws for a body that had no name in the world when the server was built.
    const std::uint16_t object = objectOf.at(*contact.bodyName);
    // Read before paint(), whose points can reach the target and end the match. The remaining
    // contacts are then skipped by the test above, so the end is told once.
    const bool wasRunning = rules.running();
    const ShotOutcome outcome = rules.paint(shooter, object, paint);
    broadcast(ShotLanded{shooter, object, paint, outcome, contact.position});
    if (outcome == ShotOutcome::Scored) broadcast(Points{shooter, rules.pointsOf(shooter)});
    endIfOver(wasRunning);
  }
}

void MatchServer::spendShotsOnPlayers() {
  // Goes from the back because removeShot() shortens the list; the indices still to be visited
  // stay valid.
  for (int i = physics->getShotSpheres().size() - 1; i >= 0; --i) {
    btRigidBody* ball = physics->getShotSpheres()[i];
    const int tag = ball->getUserIndex();
    for (PlayerSlot slot = 0; slot < kMaxPlayers; ++slot) {
      if (!rules.seated(slot) || slot == shooterOf(tag) || !playerBodies[slot]->isInWorld()) continue;
      Touch touch;
      physics->getWorld().contactPairTest(playerBodies[slot], ball, touch);
      if (!touch.touched) continue;
      // The position is read before the ball is removed. The loop over slots must then stop, as
      // the ball is gone; it is spent on one player, the lowest slot it touches.
      const btVector3 at = ball->getWorldTransform().getOrigin();
      broadcast(ShotLanded{shooterOf(tag), kNoObject, paintOf(tag), ShotOutcome::SpentOnPlayer, {at.x(), at.y(), at.z()}});
      physics->removeShot(i);
      break;
    }
  }
}

// ---- telling ---------------------------------------------------------------------------

void MatchServer::tell(const std::vector<Match::Happening>& happened) {
  for (const Match::Happening& h : happened) {
    switch (h.kind) {
      case Match::Happening::Kind::Started:
        // A new match: last match's balls are gone, every stock is full again, the cube
        // floats from its start.
        while (physics->getShotSpheres().size() > 0) physics->removeShot(0);
        cube = cubeAtStart();
        cubeMovingForward = true;
        // The result is dropped on purpose: contacts left over from the old balls would otherwise
        // paint objects in the new match.
        physics->takeShotContacts();
        broadcast(MatchStarted{h.secondsLeft});
        for (PlayerSlot slot = 0; slot < kMaxPlayers; ++slot)
          if (rules.seated(slot)) sendTo(slot, rules.paintOf(slot));
        break;
      case Match::Happening::Kind::Tick:
        broadcast(Countdown{h.secondsLeft});
        break;
      case Match::Happening::Kind::Ended:
      {
        // One table serves both the message and the log, leader first.
        const std::vector<PlayerEntry> table = rules.table();
        broadcast(MatchEnded{table});
        log << "the match ended:";
        for (std::size_t i = 0; i < table.size(); ++i)
          log << (i == 0 ? " " : ", ") << table[i].name << " " << table[i].points;
        log << std::endl;
      }
        break;
    }
  }
}

// Covers an end brought about by points, such as a shot that reaches targetPoints; an end by the
// countdown comes from advance() instead.
void MatchServer::endIfOver(bool wasRunning) {
  if (!wasRunning || rules.running()) return;
  tell({{Match::Happening::Kind::Ended, 0}});
}

void MatchServer::sendTo(PlayerSlot slot, const Message& message) {
  // leave() does not clear peerOfSlot, so an empty slot may still name its former peer; the seated
  // test keeps messages from going there.
  if (rules.seated(slot)) transport->send(peerOfSlot[slot], Delivery::Reliable, encode(message));
}

void MatchServer::broadcast(const Message& message) {
  // Encoded once for all receivers. Peers that have not yet been greeted hold no slot and hear
  // nothing.
  const std::vector<std::uint8_t> bytes = encode(message);
  for (PlayerSlot slot = 0; slot < kMaxPlayers; ++slot)
    if (rules.seated(slot)) transport->send(peerOfSlot[slot], Delivery::Reliable, bytes);
}

}  // namespace vorn::net
