/*
 * Finds where a player's settings and data files go, reads one whole up to a size limit, and
 * replaces one in a single rename. The functions share no state: a caller gets a path from
 * userFilePath and passes it to the reader or the writer. Failures come back as text, so callers
 * have to look at it.
 */
#include "base/UserFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    read.missing = errno == ENOENT;
    read.error = systemError(errno);
    return read;
  }
  struct stat status {};
  // A folder can be opened for reading too, so the type is checked on the open descriptor.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    read.error = "not a file";
  } else {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        read.error = systemError(errno);
        break;
      }
      if (got == 0) break;
      // Tested before appending, so the text never outgrows the limit: with maxBytes 5000, chunks
      // of 4096 and 904 pass, and one more byte is refused.
      if (read.text.size() + static_cast<std::size_t>(got) > maxBytes) {
        read.error = "larger than " + std::to_string(maxBytes) + " bytes";
        break;
      }
      read.text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  // A failure after some chunks must not hand out part of a file.
  if (!read.error.empty()) read.text.clear();
  return read;
}

std::string writeFileAtomically(const std::string& path, const std::string& text) {
  const std::filesystem::path target(path);
  std::error_code madeFolders;
  std::filesystem::create_directories(target.parent_path(), madeFolders);
  if (madeFolders) return "cannot make the folder " + target.parent_path().string() + ": " + madeFolders.message();

  // The new file beside the old one, so that the rename stays on one file system.
  const std::string newPath = path + ".new-" + std::to_string(getpid());
  const int fd = open(newPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return systemError(errno);
  std::string problem;
  // write may take fewer bytes than asked, so each turn goes on from what was written.
  for (std::size_t written = 0; written < text.size() && problem.empty();) {
    const ssize_t put = write(fd, text.data() + written, text.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) problem = systemError(errno);
    else written += static_cast<std::size_t>(put);
  }
  // On disk before it takes the old file's place: a crash then leaves one or the other.
  if (problem.empty() && fsync(fd) != 0) problem = systemError(errno);
  // Closed even after a failure; the first problem is the one reported.
  if (close(fd) != 0 && problem.empty()) problem = systemError(errno);
  if (problem.empty() && rename(newPath.c_str(), path.c_str()) != 0) problem = systemError(errno);
  if (!problem.empty()) unlink(newPath.c_str());
  return problem;
}

}  // namespace vorn
