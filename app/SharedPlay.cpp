#include "app/SharedPlay.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "app/GameConfig.h"
#include "app/GameRecording.h"
#include "app/GameState.h"
#include "app/Overlay.h"
#include "app/PlayerFigures.h"
#include "app/SharedMatch.h"
#include "base/Console.h"
#include "base/Facts.h"
#include "physics/PickUpCube.h"
#include "render/CubeMotion.h"

namespace vorn {

namespace {

// Moves go out at most this often: the server checks them against walking speed, and
// more would only cost bandwidth.
constexpr double kMoveInterval = 1.0 / 30.0;

const glm::vec3 kWhite{1.0f, 1.0f, 1.0f};

glm::vec3 paintColour(net::PaintIndex paint) {
  return paint < std::size(facts::namedPaints) ? facts::namedPaints[paint].colour : kWhite;
}

// The paint index of a colour the game selected or fired: the colours are the paints'.
net::PaintIndex paintOf(glm::vec3 colour) {
  for (std::size_t i = 0; i < std::size(facts::namedPaints); ++i)
    if (facts::namedPaints[i].colour == colour) return static_cast<net::PaintIndex>(i);
  return net::kPaintCount - 1;
}

// The player's name when neither the command line nor the settings give one: the login
// name, when it can be shown to others.
std::string defaultName() {
  const char* login = std::getenv("USER");
  const std::string name = login ? login : "";
  return net::isValidName(name) ? name : "Player";
}

void paintObject(Game& game, std::uint16_t object, net::PaintIndex paint) {
  const std::vector<int>& meshes = game.shared->meshOfObject;
  if (object >= meshes.size() || meshes[object] < 0) return;
  game.scene.level->meshes[meshes[object]].setColour(paintColour(paint));
}

// The floating cube where the server has it: from its start, glided for the seconds the
// match has run (to the second the countdown tells; the cube glides a unit a second).
void glideCubeAsTheServer(Scene& scene, const net::MatchMirror& match) {
  constexpr float kGlideStep = 1.0f / 60.0f;  // the server's world step
  scene::Cube& cube = *scene.bigCube;
  cube.modelMatrix = glm::scale(bigCubeStartTransform(), glm::vec3(kBigCubeScale));
  cube.movingForward = true;
  const float elapsed = match.matchRunning ? static_cast<float>(rules::gameLengthSeconds - match.secondsLeft) : 0.0f;
  for (float glided = 0.0f; glided < elapsed; glided += kGlideStep)
    scene::advanceOscillation(cube.modelMatrix, cube.movingForward, kGlideStep);
}

// The level as the copy of the match has it: every mesh unpainted, then the painted
// ones in their colours; the player's own points; the cube where the server has it.
void showTheMatch(Game& game) {
  const net::MatchMirror& match = game.shared->copy();
  glideCubeAsTheServer(game.scene, match);
  game.scene.pickupActive = !match.pickupTaken;
  for (scene::Mesh& mesh : game.scene.level->meshes) mesh.setColour(kWhite);
  for (const auto& [object, painted] : match.painted) paintObject(game, object, painted.paint);
  int points = 0;
  if (match.you) {
    const auto you = match.players.find(*match.you);
    if (you != match.players.end()) points = you->second.points;
  }
  game.scene.ownPoints = points;
}

void showPaintStock(Game& game, const net::PaintLeft& left) {
  for (std::size_t i = 0; i < net::kPaintCount; ++i)
    game.scene.playerState->setAmount(facts::namedPaints[i].name, static_cast<float>(left.amounts[i]));
}

// Into the running match from the title: the countdown is the server's.
void joinTheRunningMatch(Game& game) {
  game.loop.titleScreen = false;
  game.loop.sharedResultShown = false;
  game.loop.paused = false;
  game.loop.targetPoints = rules::pointsToWin;
  game.loop.countdown = game.shared->copy().secondsLeft;
  showTheMatch(game);
}

bool isMine(const Game& game, net::PlayerSlot slot) { return game.shared->copy().you == slot; }

void notice(Game& game, const std::string& text) {
  game.shared->notices.push_back({text, game.shared->poseClock() + SharedMatch::kNoticeSeconds});
  // A hosting game's console has the server's own line for it.
  if (!game.shared->hosting()) std::cout << text << std::endl;
}

void hearShotLanded(Game& game, const net::ShotLanded& landed) {
  if (landed.outcome != net::ShotOutcome::Refused && landed.outcome != net::ShotOutcome::SpentOnPlayer)
    paintObject(game, landed.object, landed.paint);
  const glm::vec3 colour = paintColour(landed.paint);
  if (!isMine(game, landed.shooter)) {
    game.events.push_back({GameEvent::Kind::OthersPaint, landed.where, colour});
    return;
  }
  switch (landed.outcome) {
    case net::ShotOutcome::Scored: game.events.push_back({GameEvent::Kind::PaintScored, landed.where, colour}); break;
    case net::ShotOutcome::Refused: game.events.push_back({GameEvent::Kind::PaintRefused, landed.where, colour}); break;
    case net::ShotOutcome::Taken:
    case net::ShotOutcome::SpentOnPlayer:
      game.events.push_back({GameEvent::Kind::PaintTaken, landed.where, colour});
      break;
  }
}

void hear(Game& game, const net::Message& message) {
  Scene& scene = game.scene;
  const net::MatchMirror& match = game.shared->copy();
  if (const auto* welcome = std::get_if<net::Welcome>(&message)) {
    // Each player starts at a place of their own, where the server expects them.
    const glm::vec3 start = net::startOf(welcome->you, facts::startPose.playerBody);
    scene.physics->placePlayer(start);
    scene.camera->setPosition(start);
    scene.playerPosition = start;
    showTheMatch(game);
  } else if (const auto* joined = std::get_if<net::PlayerJoined>(&message)) {
    notice(game, joined->name + " joined");
  } else if (const auto* left = std::get_if<net::PlayerLeft>(&message)) {
    notice(game, game.shared->nameOf(left->slot) + " left");
    game.shared->poses.forget(left->slot);
  } else if (const auto* poses = std::get_if<net::PlayerPoses>(&message)) {
    game.shared->poses.receive(*poses, game.shared->poseClock());
  } else if (const auto* started = std::get_if<net::MatchStarted>(&message)) {
    // A new match: the level unpainted, the cube back at its start with its paint.
    showTheMatch(game);
    game.loop.countdown = started->secondsLeft;
  } else if (const auto* countdown = std::get_if<net::Countdown>(&message)) {
    game.loop.countdown = countdown->secondsLeft;
  } else if (const auto* fired = std::get_if<net::ShotFired>(&message)) {
    // This player's own balls left the rifle already; the others' fly here as they do
    // on the server, to be seen (F6), never to paint.
    if (isMine(game, fired->shooter)) return;
    scene.physics->launchShot(fired->from, fired->direction);
    rememberShotColour(*scene.physics, paintColour(fired->paint));
  } else if (const auto* landed = std::get_if<net::ShotLanded>(&message)) {
    hearShotLanded(game, *landed);
  } else if (const auto* points = std::get_if<net::Points>(&message)) {
    if (isMine(game, points->slot)) scene.ownPoints = points->points;
  } else if (const auto* left = std::get_if<net::PaintLeft>(&message)) {
    showPaintStock(game, *left);
  } else if (const auto* picked = std::get_if<net::PickedUp>(&message)) {
    scene.pickupActive = false;
    if (isMine(game, picked->slot))
      game.events.push_back({GameEvent::Kind::PickedUp, glm::vec3(scene.bigCube->modelMatrix[3]), facts::paint.green});
  } else if (std::holds_alternative<net::MatchEnded>(message)) {
    // Whoever is in the match sees its result; a player still on the title waits for the next.
    if (game.loop.titleScreen || game.loop.sharedResultShown) return;
    game.loop.sharedResultShown = true;
    game.loop.sharedWon = !match.finalTable.empty() && isMine(game, match.finalTable.front().slot);
    game.loop.paused = false;
  }
}

std::vector<TableRow> tableRows(const Game& game, const std::vector<net::PlayerEntry>& players) {
  std::vector<TableRow> rows;
  for (const net::PlayerEntry& player : players)
    rows.push_back({player.name, player.points, isMine(game, player.slot)});
  return rows;
}

// The players now, the leader first (most points; the server's table breaks ties).
std::vector<net::PlayerEntry> standings(const net::MatchMirror& match) {
  std::vector<net::PlayerEntry> players;
  for (const auto& entry : match.players) players.push_back(entry.second);
  std::stable_sort(players.begin(), players.end(),
                   [](const net::PlayerEntry& a, const net::PlayerEntry& b) { return a.points > b.points; });
  return players;
}

std::vector<FigureView> otherFigures(Game& game) {
  const net::MatchMirror& match = game.shared->copy();
  std::vector<FigureView> figures;
  for (const net::PlayerPose& pose : game.shared->poses.posesAt(game.shared->poseClock())) {
    if (match.you == pose.slot || !match.players.count(pose.slot)) continue;
    figures.push_back({pose.position, pose.yaw, pose.pitch, paintColour(pose.paint), game.shared->nameOf(pose.slot)});
  }
  return figures;
}

}  // namespace

// ---- opening ------------------------------------------------------------------------------

std::unique_ptr<SharedMatch> openSharedMatch(const Invocation& invocation, GameRecording& recording) {
  const std::string replayed = recording.replayedSharedMatch();
  if (!replayed.empty()) return SharedMatch::replaying(replayed);
  if (invocation.net.mode == NetMode::Solo || isPlayback(invocation.mode)) return nullptr;
  NetOptions options = invocation.net;
  if (options.name.empty()) options.name = defaultName();
  const facts::LevelFingerprint level = facts::levelFingerprint();
  std::string problem;
  std::unique_ptr<SharedMatch> match =
      SharedMatch::open(options, net::ServerIdentity{TM_GAME_VERSION, level.modelCrc, level.worldCrc}, problem);
  if (match) return match;
  std::cout << problem << std::endl;
  exitFatal();
}

void enterSharedMatch(Game& game) {
  if (!game.shared) return;
  game.loop.shared = true;
  game.scene.figures = std::make_unique<PlayerFigures>(*game.scene.sceneProgram);
  // The server numbers the level's named bodies in their names' order.
  for (const auto& entry : game.scene.physics->getBodiesByName()) {
    const auto mesh = game.scene.meshIndexByName.find(entry.first);
    game.shared->meshOfObject.push_back(mesh != game.scene.meshIndexByName.end() ? mesh->second : -1);
  }
  const std::string title = std::string(facts::names.windowTitle) + " \u2014 " + game.shared->modeLine();
  game.platform.setTitle(title.c_str());
}

// ---- each pass ----------------------------------------------------------------------------

void hearTheMatch(Game& game) {
  if (!game.shared) return;
  for (const net::Message& message : game.shared->takeIn(game.recording)) hear(game, message);
  const double now = game.shared->poseClock();
  while (!game.shared->notices.empty() && game.shared->notices.front().until <= now) game.shared->notices.pop_front();
  if (game.shared->failure.empty() && !(game.shared->failure = game.shared->problem()).empty()) {
    std::cout << game.shared->failure << std::endl;
    game.platform.requestClose();
  }
}

void tellTheMatch(Game& game, Screen screen) {
  if (!game.shared || (screen != Screen::Game && screen != Screen::Paused)) return;
  Scene& scene = game.scene;
  const glm::vec3 look = scene.camera->direction;
  const auto moveNow = [&] { game.shared->move(scene.playerPosition, net::yawOf(look), net::pitchOf(look)); };
  bool moved = false;
  for (const GameEvent& event : game.events) {
    if (event.kind == GameEvent::Kind::Shot) {
      // The server fires from where it last saw the player: a fresh move goes first.
      if (!moved) moveNow();
      moved = true;
      game.shared->fire(paintOf(event.colour));
    } else if (event.kind == GameEvent::Kind::ColourSelected) {
      game.shared->select(paintOf(event.colour));
    }
  }
  const double now = game.shared->poseClock();
  if (!moved && now - game.shared->lastMoveSent < kMoveInterval) return;
  if (!moved) moveNow();
  game.shared->lastMoveSent = now;
}

void runSharedTitle(Game& game, bool enterHeld) {
  if (game.shared->copy().matchRunning) return joinTheRunningMatch(game);
  if (enterHeld) game.shared->startMatch();
}

void leaveSharedResult(Game& game) {
  game.loop.sharedResultShown = false;
  game.loop.titleScreen = true;
}

int sharedMatchStatus(const Game& game) { return game.shared && !game.shared->failure.empty() ? 1 : 0; }

// ---- drawing ------------------------------------------------------------------------------

std::vector<FigureView> drawOtherPlayers(Game& game) {
  if (!game.shared) return {};
  const std::vector<FigureView> others = otherFigures(game);
  // The lit pass ends with the overlay's lines, in the overlay's program.
  glUseProgram(game.scene.sceneProgram->program);
  game.scene.figures->draw(others);
  return others;
}

void drawSharedGameTexts(Game& game, const std::vector<FigureView>& others, bool tableShown) {
  if (!game.shared) return;
  const int width = windowSize.windowWidth, height = windowSize.windowHeight;
  HUD& overlay = *game.scene.overlay;
  PlayerFigures::drawNames(overlay, others, game.renderer.viewProjection, width, height, game.settings.colourSymbols);
  std::vector<std::string> lines;
  for (const SharedMatch::Notice& notice : game.shared->notices) lines.push_back(notice.text);
  drawTexts(overlay, noticeTexts(lines, width, height));
  if (tableShown)
    drawTexts(overlay, matchTableTexts(tableRows(game, standings(game.shared->copy())),
                                       game.shared->copy().secondsLeft, true, width, height));
}

void drawPlayersLine(Game& game) {
  if (!game.shared) return;
  std::vector<std::string> names;
  for (const auto& entry : game.shared->copy().players) names.push_back(entry.second.name);
  drawTexts(*game.scene.overlay, playersLine(names, windowSize.windowWidth, windowSize.windowHeight));
}

void drawFinalTable(Game& game) {
  if (!game.shared) return;
  drawTexts(*game.scene.overlay, matchTableTexts(tableRows(game, game.shared->copy().finalTable), 0, false,
                                                 windowSize.windowWidth, windowSize.windowHeight));
}

}  // namespace vorn
