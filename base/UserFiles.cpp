#include "base/UserFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vorn {

namespace {

constexpr const char* kGameFolder = "teblin-marquo";

// The variable's value when it is an absolute path, else empty.
std::string absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : "";
}

std::string systemError(int error) { return std::strerror(error); }

// What an editor that marks its text as UTF-8 writes first.
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
// As many symbolic links as Linux follows in one path.
constexpr int kMostLinks = 40;
// The longest excerpt of a player's file on the console, "..." aside.
constexpr std::size_t kMostShownCharacters = 40;

// What a file that is not a regular file is, for the player.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "a special file";
}

// The file that the symbolic links from `path` lead to (`path` itself when it is none):
// what a write replaces. A link's relative target is taken from the link's folder, as
// the system takes it.
std::filesystem::path linkedFile(const std::string& path, std::string& problem) {
  std::filesystem::path file(path);
  for (int links = 0;; ++links) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) return file;
    if (links == kMostLinks) {
      problem = systemError(ELOOP);
      return {};
    }
    const std::filesystem::path next = std::filesystem::read_symlink(file, error);
    if (error) {
      problem = error.message();
      return {};
    }
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
}

}  // namespace

// HOME is consulted only when the XDG variable gives no absolute path. With XDG_CONFIG_HOME unset
// and HOME=/home/p, the settings file a.txt becomes /home/p/.config/teblin-marquo/a.txt.
std::string userFilePath(UserFolder folder, const std::string& file) {
  const bool config = folder == UserFolder::Config;
  std::string base = absoluteVariable(config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
  if (base.empty()) {
    const std::string home = absoluteVariable("HOME");
    if (home.empty()) return "";
    base = home + (config ? "/.config" : "/.local/share");
  }
  return base + "/" + kGameFolder + "/" + file;
}

FileRead readSmallFile(const std::string& path, std::size_t maxBytes) {
  FileRead read;
  // Without O_NONBLOCK, opening a FIFO waits for a writer; O_NOCTTY keeps a terminal
  // named so from becoming the game's.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    read.missing = errno == ENOENT;
    read.error = systemError(errno);
    return read;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) read.error = systemError(errno);
  else if (!S_ISREG(status.st_mode)) read.error = kindOf(status.st_mode) + ", not a regular file";
  char buffer[4096];
  // One byte past the bound tells a file of exactly `maxBytes` from a larger one.
  while (read.error.empty() && read.text.size() <= maxBytes) {
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, maxBytes + 1 - read.text.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read.error = systemError(errno);
    if (got <= 0) break;
    read.text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  if (!read.error.empty()) {
    read.text.clear();
  } else if (read.text.size() > maxBytes) {
    read.error = "larger than " + std::to_string(maxBytes) + " bytes";
    const std::size_t lastLineEnd = read.text.rfind('\n', maxBytes);
    read.text.erase(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
  }
  if (read.text.rfind(kByteOrderMark, 0) == 0) read.text.erase(0, std::strlen(kByteOrderMark));
  return read;
}

std::string writeFileAtomically(const std::string& path, const std::string& text) {
  std::string problem;
  const std::filesystem::path target = linkedFile(path, problem);
  if (!problem.empty()) return problem;
  std::error_code madeFolders;
  std::filesystem::create_directories(target.parent_path(), madeFolders);
  if (madeFolders) return "cannot make the folder " + target.parent_path().string() + ": " + madeFolders.message();

  // The new file beside the old one, so that the rename stays on one file system.
  const std::string newPath = target.string() + ".new-" + std::to_string(getpid());
  struct stat old {};
  const bool replacing = stat(target.c_str(), &old) == 0;
  const int fd = open(newPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return systemError(errno);
  // Whoever may read the old file may read the new one, and no one else.
  if (replacing && fchmod(fd, old.st_mode & 0777) != 0) problem = systemError(errno);
  for (std::size_t written = 0; written < text.size() && problem.empty();) {
    const ssize_t put = write(fd, text.data() + written, text.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) problem = systemError(errno);
    else written += static_cast<std::size_t>(put);
  }
  // On disk before it takes the old file's place: a crash then leaves one or the other.
  if (problem.empty() && fsync(fd) != 0) problem = systemError(errno);
  if (close(fd) != 0 && problem.empty()) problem = systemError(errno);
  if (problem.empty() && rename(newPath.c_str(), target.c_str()) != 0) problem = systemError(errno);
  if (!problem.empty()) unlink(newPath.c_str());
  return problem;
}

std::string printableExcerpt(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    char piece[5] = {c, '\0'};
    if (byte < 0x20 || byte > 0x7e) std::snprintf(piece, sizeof piece, "\\x%02x", byte);
    if (shown.size() + std::strlen(piece) > kMostShownCharacters) return shown + "...";
    shown += piece;
  }
  return shown;
}

}  // namespace vorn
