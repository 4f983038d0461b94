#pragma once
// What a player's kept file (settings.ini, best.txt) may be instead of a plain file the
// game wrote, for the tests of both: made in place, told apart before and after a run,
// and read without the test hanging when the game would wait on it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace tm_test {

// What is at `path`, as far as a write could change it: the kind and permissions, the
// inode (a file renamed into its place has another), size, time of change, and where a
// symbolic link points.
inline std::string fileSnapshot(const std::filesystem::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return "nothing";
  std::string shot = std::to_string(status.st_mode) + " " + std::to_string(status.st_ino) + " " +
                     std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
                     std::to_string(status.st_mtim.tv_nsec);
  if (S_ISLNK(status.st_mode)) shot += " -> " + std::filesystem::read_symlink(path).string();
  return shot;
}

// Runs `body` as a player who is not root. Root reads a file of mode 000, and the tests
// run as root under CI: there `body` runs in a child process that has become the user
// "nobody" first, and the child's failures fail the test.
inline void asAPlayerWhoIsNotRoot(const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  constexpr uid_t kNobody = 65534;
  EXPECT_EXIT(
      {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) std::exit(2);
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "")
      << "the case failed as the user nobody (status 2: could not become nobody)";
}

// Runs `read` (the game opening a player's file) and tells whether it finished without
// waiting. A read that waits, as opening a FIFO without a writer does, is let go after
// ten seconds by opening the FIFO's other end, so that the test ends either way.
inline bool finishesWithoutWaiting(const std::filesystem::path& path, const std::function<void()>& read) {
  std::future<void> reading = std::async(std::launch::async, read);
  if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
  const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) close(writer);
  reading.wait();
  return false;
}

// The console's lines, with "PATH" in `expected` standing for `path`: what to compare.
inline std::vector<std::string> consoleLines(const std::string& console) {
  std::vector<std::string> lines;
  std::istringstream output(console);
  for (std::string line; std::getline(output, line);) lines.push_back(line);
  return lines;
}
inline std::vector<std::string> linesAbout(const std::filesystem::path& path, std::vector<std::string> expected) {
  for (std::string& line : expected)
    if (const std::size_t at = line.find("PATH"); at != std::string::npos) line.replace(at, 4, path.string());
  return expected;
}

// The names of files below `folder` that an atomic write made and did not rename: there
// should be none.
inline std::vector<std::string> newFilesLeft(const std::filesystem::path& folder) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().filename().string().find(".new-") != std::string::npos) left.push_back(entry.path().string());
  return left;
}

// Makers of the player's file at a path whose folder exists.
using FileMaker = std::function<void(const std::filesystem::path&)>;
// A file of `text`, byte for byte.
inline FileMaker fileOf(const std::string& text) {
  return [text](const std::filesystem::path& path) { std::ofstream(path, std::ios::binary) << text; };
}
// A relative symbolic link to a file of `text` in a folder beside the path's folder, as
// dotfiles kept in a repository are linked into place.
inline FileMaker linkToDotfile(const std::string& text) {
  return [text](const std::filesystem::path& path) {
    const std::filesystem::path dotfiles = path.parent_path().parent_path() / "dotfiles";
    std::filesystem::create_directories(dotfiles);
    std::ofstream(dotfiles / path.filename(), std::ios::binary) << text;
    std::filesystem::create_symlink(std::filesystem::path("..") / "dotfiles" / path.filename(), path);
  };
}
// Things the game cannot read.
inline void makeFifo(const std::filesystem::path& path) { mkfifo(path.c_str(), 0644); }
inline void makeFolder(const std::filesystem::path& path) { std::filesystem::create_directory(path); }
// A symbolic link to itself: opening it fails with ELOOP, for root too.
inline void makeLinkToItself(const std::filesystem::path& path) {
  std::filesystem::create_symlink(path.filename(), path);
}

// A player's file made by `make` in a scratch folder of its own, at
// "<scratch>/teblin-marquo/<fileName>", and what it was before the game met it.
class PlayersFileAt {
 public:
  PlayersFileAt(const std::string& fileName, const FileMaker& make)
      : scratch_("tm-players-file"), path_(scratch_.path() / "teblin-marquo" / fileName) {
    std::filesystem::create_directories(path_.parent_path());
    make(path_);
    before_ = fileSnapshot(path_);
    kind_ = std::filesystem::symlink_status(path_).type();
  }
  const std::filesystem::path& path() const { return path_; }

  // After the game: the same kind of file at the path (a link is still a link), no new
  // file left unrenamed, and, unless the game may have `written` it, the file untouched.
  void expectKeptItsPlace(bool written) const {
    EXPECT_EQ(std::filesystem::symlink_status(path_).type(), kind_) << "the file was replaced by another kind";
    if (!written) {
      EXPECT_EQ(fileSnapshot(path_), before_) << "a file the game could not read whole was changed";
    }
    EXPECT_TRUE(newFilesLeft(scratch_.path()).empty());
  }

 private:
  ScratchDir scratch_;
  std::filesystem::path path_;
  std::string before_;
  std::filesystem::file_type kind_{};
};

}  // namespace tm_test
