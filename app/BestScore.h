#pragma once
// The player's best game alone: the most points, then the shortest time. Kept in
// best.txt in the XDG data folder between runs, shown on the won and lost screens.
//
// Does: the rule of which game is better, the file's text, reading it and keeping a new
// best (atomically, through base/UserFiles). Does not: decide which games count (app/
// GameFlow offers games alone, never a replay's or a shared match's) or draw.
#include <iosfwd>
#include <optional>
#include <string>

namespace vorn {

struct BestScore {
  int points = 0;
  int seconds = 0;  // the game's length, rounded as the result screen shows it
};

// Whether `game` beats `best`: more points, or as many in fewer seconds.
bool beats(const BestScore& game, const BestScore& best);

// best.txt's text, and back: nullopt for a text that is not one (damaged).
std::string bestScoreText(const BestScore& best);
std::optional<BestScore> readBestScoreText(const std::string& text);

// "Best: 3150 points in 55 seconds".
std::string bestScoreLine(const BestScore& best);

// best.txt as this run uses it: read once, kept whenever a game beats it.
class BestScoreFile {
 public:
  // Reads `path` (empty: nowhere to keep one). A missing file is no best yet; a damaged
  // one is said once on `console` and started afresh. One that cannot be read whole (not
  // a regular file, not readable, too large) is said once too, started afresh, and never
  // written this run: what it holds is not known, so it stays as it is.
  BestScoreFile(std::string path, std::ostream& console);

  const std::optional<BestScore>& best() const { return kept; }
  // A finished game alone: when it scored and beats the best so far, it is the best and
  // is written unless the file is left as it is (a file that cannot be written is said
  // once); returns whether it was the best.
  bool offer(const BestScore& game);

 private:
  std::string filePath;
  std::ostream& console;
  std::optional<BestScore> kept;
  bool mayWrite = true;
  bool failureSaid = false;
};

// Where best.txt lives for this user (see base/UserFiles).
std::string bestScoreFilePath();

}  // namespace vorn
