/*
 * Holds the rules and state of one match: who sits where, points, paint left and who owns which
 * object. A match goes from Waiting to Running by start(), then to Ended by time or points, and
 * advance() begins the next one after a pause if anyone is seated. Firing, painting and picking up
 * need a running match; joining, moving and selecting do not. Two times are kept: clock runs
 * through every state and limits movement, while matchTime restarts with each match and drives the
 * countdown and the ranking.
 */
#include "net/Match.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "base/Facts.h"

namespace vorn::net {

namespace {

glm::vec3 colourOf(PaintIndex paint) { return facts::namedPaints[paint].colour; }

// Exact comparison of floats works here because paint() only stores a colour equal to the table's
// own; a colour not in the table gives no index.
std::optional<PaintIndex> paintIndexOf(glm::vec3 colour) {
  for (std::size_t i = 0; i < kPaintCount; ++i)
    if (facts::namedPaints[i].colour == colour) return static_cast<PaintIndex>(i);
  return std::nullopt;
}

constexpr PaintIndex kGreen = 2;
// Ties the index to the table, so reordering the paints stops the build instead of changing what
// the pick-up gives.
static_assert(std::string_view(facts::namedPaints[kGreen].name) == "green", "the pick-up's paint");

}  // namespace

Match::Match(std::vector<std::string> objectNames, glm::vec3 startPosition, MatchSettings settings)
    : settings(settings), startPosition(startPosition) {
  objects.reserve(objectNames.size());
  for (std::string& name : objectNames) {
    // Classified before the name is moved away below. An object's place in this list is the index
    // that paint() takes and welcomeFor() reports.
    const scene::MeshClass kind = scene::classifyMeshName(name);
    objects.push_back({std::move(name), kind.targetColour, scene::pointsForKind(kind.kind), {}});
  }
}

// ---- players ---------------------------------------------------------------------------

std::optional<PlayerSlot> Match::join(const std::string& requestedName, Refusal& refusal) {
  if (!isValidName(requestedName)) {
    refusal = Refusal::Name;
    return std::nullopt;
  }
  const auto free = std::find_if(players.begin(), players.end(), [](const Player& p) { return !p.seated; });
  if (free == players.end()) {
    refusal = Refusal::GameFull;
    return std::nullopt;
  }
  const auto taken = [this](const std::string& name) {
    return std::any_of(players.begin(), players.end(), [&](const Player& p) { return p.seated && p.name == name; });
  };
  std::string name = requestedName;
  // Tries "Ann 2", then "Ann 3", until no seated player has the name. The base is shortened to
  // leave room for the suffix within kMaxNameBytes.
  for (int number = 2; taken(name); ++number) {
    const std::string suffix = " " + std::to_string(number);
    std::string base = requestedName.substr(0, kMaxNameBytes - suffix.size());
    while (!base.empty() && base.back() == ' ') base.pop_back();
    name = base + suffix;
  }
  free->name = name;
  seat(*free);
  return static_cast<PlayerSlot>(free - players.begin());
}

glm::vec3 startOf(PlayerSlot slot, glm::vec3 levelStart) {
  const float yaw = glm::radians(facts::startPose.yawDegrees);
  // Slot 0 stands at the level's start and each further slot one spacing further back, against the
  // view direction: slot 2 is two spacings behind.
  return levelStart - viewDirection(yaw, 0.0f) * (kStartSpacing * static_cast<float>(slot));
}

void Match::seat(Player& player) {
  player.seated = true;
  player.points = 0;
  // Joining counts as reaching zero points now, so a newcomer ranks below those who have stood at
  // zero for longer.
  player.reachedAt = matchTime;
  player.paint.fill(settings.startingPaint);
  player.selected = kPaintCount - 1;
  // The slot is worked out from the address, so the player must be an element of players, not a
  // copy.
  player.position = startOf(static_cast<PlayerSlot>(&player - players.data()), startPosition);
  player.yaw = 0.0f;
  player.pitch = 0.0f;
  player.movedAt = clock;
}

void Match::leave(PlayerSlot slot) {
  // Only the seat is freed: objects keep their owner, and the name stays readable until the slot
  // is filled again.
  if (slot < kMaxPlayers) players[slot].seated = false;
}

bool Match::seated(PlayerSlot slot) const { return validSlot(slot); }

const std::string& Match::nameOf(PlayerSlot slot) const { return players.at(slot).name; }

std::size_t Match::playerCount() const {
  return static_cast<std::size_t>(std::count_if(players.begin(), players.end(), [](const Player& p) { return p.seated; }));
}

// ---- flow ------------------------------------------------------------------------------

bool Match::start() {
  if (state != State::Waiting) return false;
  beginMatch();
  return true;
}

void Match::beginMatch() {
  state = State::Running;
  matchTime = 0.0f;
  lastTick = 0;
  pickupTaken = false;
  for (Object& object : objects) object.state = {};
  // Positions, names and selected paints carry over from the last match; only points and paint
  // start afresh.
  for (Player& player : players) {
    if (!player.seated) continue;
    player.points = 0;
    player.reachedAt = 0.0f;
    player.paint.fill(settings.startingPaint);
  }
}

void Match::endMatch() {
  state = State::Ended;
  untilRestart = settings.restartDelaySeconds;
}

std::vector<Match::Happening> Match::advance(float seconds) {
  std::vector<Happening> happened;
  // Written as a negation so that NaN is turned away along with zero and negative steps, and the
  // clocks never run backwards.
  if (!(seconds > 0.0f)) return happened;
  clock += seconds;
  if (state == State::Running) {
    matchTime += seconds;
    // One tick however many whole seconds passed: after a stall the countdown says
    // where it is now, once.
    const int wholeSeconds = static_cast<int>(std::floor(matchTime));
    // With a length of 120, a step from 2.9 to 5.1 seconds gives a single Tick saying 115.
    if (wholeSeconds > lastTick) {
      lastTick = wholeSeconds;
      if (static_cast<float>(lastTick) >= settings.lengthSeconds) {
        endMatch();
        happened.push_back({Happening::Kind::Ended, 0});
      } else {
        happened.push_back({Happening::Kind::Tick, secondsLeft()});
      }
    }
  } else if (state == State::Ended) {
    untilRestart -= seconds;
    if (untilRestart <= 0.0f) {
      if (playerCount() > 0) {
        beginMatch();
        happened.push_back({Happening::Kind::Started, secondsLeft()});
      } else {
        state = State::Waiting;
      }
    }
  }
  return happened;
}

std::uint16_t Match::secondsLeft() const {
  if (state != State::Running) return state == State::Waiting ? static_cast<std::uint16_t>(settings.lengthSeconds) : 0;
  // Counted from the last tick, not from matchTime, so a player welcomed between ticks sees the
  // same number as the others.
  const float left = settings.lengthSeconds - static_cast<float>(lastTick);
  return static_cast<std::uint16_t>(std::max(0.0f, left));
}

// ---- play ------------------------------------------------------------------------------

bool Match::move(PlayerSlot slot, glm::vec3 position, float yaw, float pitch) {
  if (!validSlot(slot)) return false;
  Player& player = players[slot];
  // The view angles are taken even when the position is refused below.
  player.yaw = yaw;
  player.pitch = pitch;
  // The allowance grows from the last accepted move: at a speed of 10 with a slack of 1, half a
  // second allows 6 units. A refused move leaves movedAt alone, so the reach keeps growing until a
  // position fits.
  const float reach = settings.maxSpeed * (clock - player.movedAt) + settings.moveSlack;
  // The negated comparison also refuses a position containing NaN.
  if (!(glm::length(position - player.position) <= reach)) return false;
  player.position = position;
  player.movedAt = clock;
  return true;
}

bool Match::select(PlayerSlot slot, PaintIndex paint) {
  if (!validSlot(slot) || paint >= kPaintCount) return false;
  players[slot].selected = paint;
  return true;
}

bool Match::fire(PlayerSlot slot, PaintIndex paint) {
  if (state != State::Running || !validSlot(slot) || paint >= kPaintCount) return false;
  Player& player = players[slot];
  player.selected = paint;
  // Checked before the decrement, since the unsigned amount would wrap round from zero. The
  // selection above changes even when this paint has run out.
  if (player.paint[paint] == 0) return false;
  --player.paint[paint];
  return true;
}

ShotOutcome Match::paint(PlayerSlot shooter, std::uint16_t index, PaintIndex paint) {
  if (state != State::Running || index >= objects.size() || paint >= kPaintCount || shooter >= kMaxPlayers)
    return ShotOutcome::Taken;
  Object& object = objects[index];
  const glm::vec3 colour = colourOf(paint);
  // A target that another player took first is theirs, in their colour.
  if (object.state.owner && *object.state.owner != shooter && object.targetColour != scene::kNoTarget)
    return ShotOutcome::Refused;
  const scene::PaintState next = scene::offerColour(object.state.paint, object.targetColour, colour);
  // The object's state is untouched until here, so a refused shot changes nothing.
  if (!next.painted || next.colour != colour) return ShotOutcome::Refused;
  object.state.paint = next;
  // Points are given once per object, to its first painter. A later accepted shot may change the
  // colour, but the owner stays.
  if (object.state.owner) return ShotOutcome::Taken;
  object.state.owner = shooter;
  Player& player = players[shooter];
  // A ball can land after its player has left; the object is then owned by that slot, but no
  // points are added.
  if (player.seated) {
    player.points += object.points;
    player.reachedAt = matchTime;
    if (player.points >= settings.targetPoints) endMatch();
  }
  return ShotOutcome::Scored;
}

bool Match::pickUp(PlayerSlot slot) {
  if (state != State::Running || !validSlot(slot) || pickupTaken) return false;
  pickupTaken = true;
  players[slot].paint[kGreen] = static_cast<std::uint16_t>(players[slot].paint[kGreen] + settings.pickUpPaint);
  return true;
}

// ---- what players are told -------------------------------------------------------------

std::vector<PlayerEntry> Match::table() const {
  std::vector<PlayerSlot> order;
  for (PlayerSlot slot = 0; slot < kMaxPlayers; ++slot)
    if (players[slot].seated) order.push_back(slot);
  // Of two players with 30 points, the one who got there at 40 s ranks above the one at 55 s. If
  // the times match too, the stable sort keeps slot order.
  std::stable_sort(order.begin(), order.end(), [this](PlayerSlot a, PlayerSlot b) {
    if (players[a].points != players[b].points) return players[a].points > players[b].points;
    return players[a].reachedAt < players[b].reachedAt;
  });
  std::vector<PlayerEntry> entries;
  for (const PlayerSlot slot : order)
    entries.push_back({slot, players[slot].name, players[slot].points, players[slot].selected});
  return entries;
}

Welcome Match::welcomeFor(PlayerSlot you) const {
  Welcome welcome;
  welcome.you = you;
  welcome.matchRunning = state == State::Running;
  welcome.secondsLeft = secondsLeft();
  welcome.pickupTaken = pickupTaken;
  welcome.players = table();
  for (std::size_t i = 0; i < objects.size() && welcome.painted.size() < kMaxPaintedObjects; ++i) {
    const ObjectState& object = objects[i].state;
    const std::optional<PaintIndex> paint = paintIndexOf(object.paint.colour);
    // Objects nobody owns are left out, so the newcomer hears only of painted ones, in index order
    // up to the cap.
    if (object.owner && paint) welcome.painted.push_back({static_cast<std::uint16_t>(i), *paint, *object.owner});
  }
  return welcome;
}

std::int32_t Match::pointsOf(PlayerSlot slot) const { return validSlot(slot) ? players[slot].points : 0; }

PaintLeft Match::paintOf(PlayerSlot slot) const {
  PaintLeft left;
  if (validSlot(slot)) left.amounts = players[slot].paint;
  return left;
}

PlayerPose Match::poseOf(PlayerSlot slot) const {
  if (!validSlot(slot)) return {};
  const Player& p = players[slot];
  return {slot, p.position, p.yaw, p.pitch, p.selected};
}

PlayerPoses Match::poses(std::uint32_t tick) const {
  PlayerPoses poses;
  poses.tick = tick;
  for (PlayerSlot slot = 0; slot < kMaxPlayers; ++slot) {
    if (players[slot].seated) poses.players.push_back(poseOf(slot));
  }
  return poses;
}

}  // namespace vorn::net
