#include "app/BestScore.h"

#include <charconv>
#include <ostream>

#include "base/UserFiles.h"

namespace vorn {

namespace {

constexpr const char* kFileName = "best.txt";
constexpr std::size_t kMaxFileBytes = 4096;
// Far beyond any game (3000 wins, a game lasts 200 s), so that a number past them is a
// damaged file rather than a score.
constexpr int kMostPoints = 1000000;
constexpr int kMostSeconds = 100000;

// The whole of `text` as a whole number from 0 to `most`.
bool readCount(const std::string& text, int most, int& value) {
  // from_chars skips no leading space, takes no plus sign and reports a number too large for int
  // as an error; stop must reach the end, so "12x" is refused. It does accept a minus, hence the
  // check against 0. A refused text may still have changed value.
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end && value >= 0 && value <= most;
}

}  // namespace

bool beats(const BestScore& game, const BestScore& best) {
  return game.points > best.points || (game.points == best.points && game.seconds < best.seconds);
}

std::string bestScoreText(const BestScore& best) {
  // The keys, with their spaces, must match the prefixes readBestScoreText looks for, and the
  // first line needs its # to be skipped there.
  return "# Teblin Marquo: your best game alone (most points, then the shortest time)\n"
         "points = " + std::to_string(best.points) + "\nseconds = " + std::to_string(best.seconds) + "\n";
}

std::optional<BestScore> readBestScoreText(const std::string& text) {
  BestScore best;
  bool points = false, seconds = false;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // A key counts once: a second "points = " line fails here, then fails as seconds too, and the
    // whole text is refused. A bad number goes the same way.
    const auto take = [&line](const std::string& key, int most, int& value, bool& seen) {
      if (seen || line.rfind(key, 0) != 0) return false;
      seen = readCount(line.substr(key.size()), most, value);
      return seen;
    };
    if (!take("points = ", kMostPoints, best.points, points) && !take("seconds = ", kMostSeconds, best.seconds, seconds))
      return std::nullopt;
  }
  if (!points || !seconds) return std::nullopt;
  return best;
}

std::string bestScoreLine(const BestScore& best) {
  return "Best: " + std::to_string(best.points) + " points in " + std::to_string(best.seconds) + " seconds";
}

BestScoreFile::BestScoreFile(std::string path, std::ostream& console) : filePath(std::move(path)), console(console) {
  if (filePath.empty()) return;
  const FileRead file = readSmallFile(filePath, kMaxFileBytes);
  if (file.missing) return;
  if (!file.mayReplace()) {
    mayWrite = false;
    console << kFileName << " cannot be read (" << filePath << ": " << file.error
            << "); the best game starts afresh and is not kept this run, so that the file stays as it is" << std::endl;
    return;
  }
  kept = readBestScoreText(file.text);
  if (!kept)
    console << kFileName << " cannot be read (" << filePath << ": damaged); the best game starts afresh" << std::endl;
}

bool BestScoreFile::offer(const BestScore& game) {
  if (game.points <= 0 || (kept && !beats(game, *kept))) return false;
  kept = game;
  if (filePath.empty() || !mayWrite) return true;
  const std::string problem = writeFileAtomically(filePath, bestScoreText(game));
  if (!problem.empty() && !failureSaid) {
    failureSaid = true;
    console << "Cannot keep the best game in " << filePath << ": " << problem << std::endl;
  }
  return true;
}

std::string bestScoreFilePath() { return userFilePath(UserFolder::Data, kFileName); }

}  // namespace vorn
