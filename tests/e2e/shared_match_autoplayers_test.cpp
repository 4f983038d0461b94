// A whole shared match as two people play it on a headless match server: two automated
// players, each with its own game on its own private display, join the real server
// program, play the match to its end and leave from their result screens. One wins and
// the other loses, and both result screens and the server's console tell the same final
// table.
#include <gtest/gtest.h>


#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/LocalPorts.h"

namespace {

using tm_test::GameProcess;
using tm_test::Seconds;
using Clock = std::chrono::steady_clock;

// What follows `prefix` on the last line of `process` that starts with it; `found`
// says whether there was one.
std::string after(const GameProcess& process, const std::string& prefix, bool* found = nullptr) {
  if (found) *found = false;
  const std::vector<std::string>& lines = process.lines();
  for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    if (line->rfind(prefix, 0) == 0) {
      if (found) *found = true;
      return line->substr(prefix.size());
    }
  return {};
}

// One automated player's account of the match, from its console.
struct Account {
  std::string name;
  int status = -1;
  bool won = false;
  std::string table;     // "Ana 3100, Ben 1450" as read on its result screen
  std::string ownRow;    // the row drawn as its own
  int summaryPoints = -1;  // the result screen's "N points in S seconds"
};

Account accountOf(const std::string& name, const GameProcess& player, int status) {
  Account account;
  account.name = name;
  account.status = status;
  after(player, "[autoplayer] won in ", &account.won);
  // [autoplayer] the final table reads "Ana 3100, Ben 1450"; its own row is "Ana"
  const std::string table = after(player, "[autoplayer] the final table reads \"");
  const size_t close = table.find("\"; its own row is ");
  if (close != std::string::npos) {
    account.table = table.substr(0, close);
    const std::string own = table.substr(close + std::string("\"; its own row is ").size());
    if (own.size() >= 2 && own.front() == '"' && own.back() == '"') account.ownRow = own.substr(1, own.size() - 2);
  }
  // [autoplayer] the result screen reads "...", then "3100 points in 107 seconds"
  const std::string result = after(player, "[autoplayer] the result screen reads ");
  const size_t then = result.find(", then \"");
  if (then != std::string::npos) std::sscanf(result.c_str() + then + 8, "%d points in", &account.summaryPoints);
  return account;
}

// "Ana 3100, Ben 1450" as (name, points) rows.
std::vector<std::pair<std::string, int>> rowsOf(const std::string& table) {
  std::vector<std::pair<std::string, int>> rows;
  size_t from = 0;
  while (from < table.size()) {
    size_t end = table.find(", ", from);
    if (end == std::string::npos) end = table.size();
    const std::string row = table.substr(from, end - from);
    const size_t space = row.rfind(' ');
    if (space != std::string::npos) rows.emplace_back(row.substr(0, space), std::atoi(row.c_str() + space + 1));
    from = end + 2;
  }
  return rows;
}

// The automated player's command line for a shared match: the usage names the options,
// and a name without a match to take it to is refused, as the game refuses it.
TEST(SharedMatch, TheAutomatedPlayerSaysHowToJoinAndWantsAMatchForAName) {
  GameProcess::Options options;
  options.program = TM_AUTOPLAYER_BINARY;
  options.display.clear();
  options.arguments = {"--help"};
  GameProcess help(options);
  ASSERT_EQ(help.waitForExit(Seconds(30)), 0) << help.transcript();
  for (const char* option : {"--join ADDRESS[:PORT]", "--name NAME"})
    EXPECT_NE(help.transcript().find(option), std::string::npos) << option << " is not in the usage:\n"
                                                                 << help.transcript();
  options.arguments = {"--name", "Ana"};
  GameProcess nameAlone(options);
  EXPECT_EQ(nameAlone.waitForExit(Seconds(30)), 1);
  EXPECT_TRUE(nameAlone.lines().empty()) << "it played:\n" << nameAlone.transcript();
  EXPECT_EQ(nameAlone.errorText().rfind("teblin-autoplayer: option '--name' needs '--join'\n", 0), 0u)
      << nameAlone.errorText();
}

TEST(SharedMatch, TwoAutomatedPlayersPlayAMatchToItsEndAndAgreeOnTheFinalTable) {
  const auto began = Clock::now();
  const auto secondsSince = [](Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
  };
  const std::uint16_t port = tm_test::freeUdpPort();
  GameProcess::Options serverOptions;
  serverOptions.program = TM_SERVER_BINARY;
  serverOptions.arguments = {"--port", std::to_string(port)};
  GameProcess server(serverOptions);
  ASSERT_GE(server.waitForLineStartingWith("Teblin Marquo " TM_GAME_VERSION " server on UDP port " +
                                               std::to_string(port), Seconds(60)),
            0)
      << server.transcript();

  std::string folder = (std::filesystem::temp_directory_path() / "tm-shared-match-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::vector<std::string> names = {"Ana", "Ben"};
  std::vector<std::unique_ptr<GameProcess>> players;
  for (const std::string& name : names) {
    GameProcess::Options options;
    options.program = TM_AUTOPLAYER_BINARY;
    // Both keep the title sequence: without it the first player starts the match the
    // moment it can, and on a busy machine the second either joins a match already under
    // way or misses its end and plays the next one alone.
    options.arguments = {"--join", "127.0.0.1:" + std::to_string(port), "--name", name, "--screenshots",
                         folder + "/" + name};
    options.display.clear();  // each starts a private display of its own
    players.push_back(std::make_unique<GameProcess>(options));
    // One game starting at a time: a busy machine brings each to its title sooner.
    const auto patience = Clock::now() + std::chrono::minutes(3);
    while (server.waitForExactLine(name + " joined", Seconds(0.2)) < 0 && players.back()->running() &&
           Clock::now() < patience)
      players.back()->pump(Seconds(0.2));
    ASSERT_GE(server.waitForExactLine(name + " joined", Seconds(1)), 0)
        << server.transcript() << "\n--- " << name << "\n" << players.back()->transcript();
  }
  const double joined = secondsSince(began);

  // Every output is read as it comes, so that no player waits on a full pipe: the match
  // runs up to 200 s, and each game is slow on a busy machine.
  const auto deadline = began + std::chrono::minutes(20);
  double started = -1.0, ended = -1.0;
  while (Clock::now() < deadline && (players[0]->running() || players[1]->running())) {
    for (auto& player : players) player->pump(Seconds(0.1));
    server.pump(Seconds(0.05));
    if (started < 0 && server.waitForLine([](const std::string& line) {
          return line.find(" started the match") != std::string::npos;
        }, Seconds(0)) >= 0)
      started = secondsSince(began);
    if (ended < 0 && server.waitForLineStartingWith("the match ended", Seconds(0)) >= 0) ended = secondsSince(began);
  }
  std::vector<Account> accounts;
  for (size_t i = 0; i < players.size(); ++i)
    accounts.push_back(accountOf(names[i], *players[i], players[i]->waitForExit(Seconds(5))));
  const auto transcripts = [&] {
    std::string text = "screenshots are in " + folder + "\n--- server\n" + server.transcript();
    for (size_t i = 0; i < players.size(); ++i) {
      // The players' own lines and the games' notable ones: the frame lines say little.
      text += "--- " + names[i] + "\n";
      for (const std::string& line : players[i]->lines())
        if (line.rfind("frametime:", 0) != 0 && line.rfind("Number of Culled Objects", 0) != 0) text += line + "\n";
      text += players[i]->errorText();
    }
    return text;
  };

  // Both played to a result screen and left it as a player does: the game's status 0.
  for (const Account& account : accounts) EXPECT_EQ(account.status, 0) << account.name << "\n" << transcripts();
  ASSERT_NE(accounts[0].won, accounts[1].won) << "one must win, the other lose\n" << transcripts();

  // The server's table, the winner first: most points.
  bool serverTold = false;
  const std::string serverTable = after(server, "the match ended: ", &serverTold);
  ASSERT_TRUE(serverTold) << server.transcript();
  const std::vector<std::pair<std::string, int>> rows = rowsOf(serverTable);
  ASSERT_EQ(rows.size(), 2u) << serverTable;
  EXPECT_GE(rows[0].second, rows[1].second) << serverTable;
  const Account& winner = accounts[0].won ? accounts[0] : accounts[1];
  const Account& loser = accounts[0].won ? accounts[1] : accounts[0];
  EXPECT_EQ(rows[0].first, winner.name) << serverTable;
  // The match ends at 3000 points or when the countdown runs out.
  if (rows[0].second < 3000)
    std::cout << "the countdown ended the match: " << serverTable << std::endl;

  // Each result screen: the same table as the server's, its own row marked, and its
  // summary line with its own points.
  for (const Account& account : accounts) {
    EXPECT_EQ(account.table, serverTable) << account.name << "'s result screen";
    EXPECT_EQ(account.ownRow, account.name) << account.name << "'s result screen";
    const int ownPoints = rows[0].first == account.name ? rows[0].second : rows[1].second;
    EXPECT_EQ(account.summaryPoints, ownPoints) << account.name << "'s result screen";
  }

  // One of them started the match, and both left once it ended.
  const int start = server.waitForLine(
      [](const std::string& line) { return line == "Ana started the match" || line == "Ben started the match"; },
      Seconds(0));
  EXPECT_GE(start, 0) << server.transcript();
  for (const std::string& name : names) EXPECT_GE(server.waitForExactLine(name + " left", Seconds(10)), 0) << name;
  kill(server.pid(), SIGTERM);
  EXPECT_GE(server.waitForExactLine("Server stopped", Seconds(10)), 0);
  EXPECT_EQ(server.waitForExit(Seconds(10)), 0);

  for (size_t i = 0; i < players.size(); ++i)
    for (const std::string said : {"the skyline puts it at ", "won in ", "did not win in "}) {
      bool found = false;
      const std::string rest = after(*players[i], "[autoplayer] " + said, &found);
      if (found) std::cout << names[i] << ": " << said << rest << std::endl;
    }
  std::cout << "shared match: " << winner.name << " won over " << loser.name << ", \"" << serverTable
            << "\"; both joined after " << joined << " s, the match started at " << started << " s and ended at "
            << ended << " s, both players were done at " << secondsSince(began) << " s" << std::endl;
  // Kept when something failed: the screenshots show what each player saw.
  if (!HasFailure()) std::filesystem::remove_all(folder);
  else std::cout << "screenshots are in " << folder << std::endl;
}

}  // namespace
