#pragma once
// A shared match as this game takes part in it: hosting one (the match server runs in
// this process, and this player joins it over the loopback like anyone else) or joining
// one, the player's copy of the match, the other players' smoothed poses, and the
// notices of who joined and left. In a replay the same messages come from the recording
// instead of the network, so the replayed game meets the very same match.
//
// Does: open and keep the link, take in what arrived once a pass, send the player's
// moves, fires and selections, and tell when a live game cannot go on (refused, lost,
// no answer). Does not: draw, play sound or change the game's state: the game reacts
// to the messages (app/SharedPlay).
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "net/MatchClient.h"
#include "net/MatchMirror.h"
#include "net/MatchServer.h"
#include "net/PoseHistory.h"

namespace vorn {

class GameRecording;

class SharedMatch {
 public:
  // A live game: hosts on `options.port` (the server's own world loaded from the asset
  // tree) and joins it, or joins `options.address`. Null with `problem` set when the port
  // cannot be opened or the address cannot be used. `identity` is this game's version
  // and level, which a server must share.
  static std::unique_ptr<SharedMatch> open(const NetOptions& options, const net::ServerIdentity& identity,
                                           std::string& problem);
  // A replay of a shared game: no network; every poll's messages come from the recording.
  static std::unique_ptr<SharedMatch> replaying(const std::string& title);
  ~SharedMatch();

  // Takes in what arrived since the last pass (stepping a hosted server first), records
  // it into, or in a replay reads it from, `recording`; returns the server's messages
  // in the order they came, the copy already up to date with them.
  std::vector<net::Message> takeIn(GameRecording* recording);
  // A replay's message, taken in as if it had just arrived (a benchmark's too).
  void hearRecorded(const net::Message& message);
  // Why a live game cannot go on (a refusal, a lost connection, no answer within
  // kAnswerTime); empty while it can. A replay never fails here.
  std::string problem() const;

  // ---- what the player does (nothing is sent in a replay)
  void startMatch();
  void move(glm::vec3 eye, float yaw, float pitch);
  void fire(net::PaintIndex paint);
  void select(net::PaintIndex paint);
  // Leaves politely, waiting a moment for the leave to go out (a host also ends every
  // other player's connection), after a console line of
  // the traffic this player's connection carried ("Network: sent N bytes, received M
  // bytes in S s", ENet's headers included).
  void leave();

  const net::MatchMirror& copy() const { return *mirror; }
  bool hosting() const { return server != nullptr; }
  // What the window's title adds: "hosting on port 27532", "playing on host:27532".
  const std::string& modeLine() const { return mode; }
  // The name the server knows a slot by, also after it left (for "NAME left").
  std::string nameOf(net::PlayerSlot slot) const;

  net::PoseHistory poses;  // the others', on the local clock of poseClock()
  // The local clock the poses are placed on, in seconds.
  double poseClock() const;

  // A notice on the screen ("Ben joined") and how long it still shows.
  struct Notice {
    std::string text;
    double until = 0.0;  // on poseClock()
  };
  std::deque<Notice> notices;

  // Kept for the game's side (app/SharedPlay): the level mesh of each object the server
  // numbers (-1 for a body without one), when the last move went out (poseClock()), and
  // why the game could not go on.
  std::vector<int> meshOfObject;
  double lastMoveSent = -1.0;
  std::string failure;

  // How long a connection may go unanswered before the game gives up.
  static constexpr std::chrono::seconds kAnswerTime{10};
  // How long a notice shows.
  static constexpr double kNoticeSeconds = 5.0;

 private:
  SharedMatch() = default;
  // Keeps the names of who joined, so that "NAME left" can name them.
  void noteNames(const net::Message& message);

  std::unique_ptr<net::MatchServer> server;   // hosting only
  std::unique_ptr<net::MatchClient> client;   // a live game only
  std::unique_ptr<net::MatchMirror> replayed;  // a replay only
  net::MatchMirror* mirror = nullptr;         // the client or the replay's copy
  std::string mode;
  std::string address;                        // host:port, for the lines that name it
  std::map<net::PlayerSlot, std::string> names;
  std::chrono::steady_clock::time_point openedAt = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastStep = openedAt;
  std::optional<std::chrono::steady_clock::time_point> firstPoll;  // a live game's first takeIn()
};

}  // namespace vorn
