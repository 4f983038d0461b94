#pragma once
// The files the game keeps for its player between runs (settings, best scores): where
// they live, reading them with a bound and without waiting, writing them so that a crash
// never leaves half a file, and quoting them on the console.
//
// Does: the XDG base directories, bounded non-blocking reads, atomic writes through
// symbolic links, printable excerpts. Does not: know what the files hold, nor decide
// whether one is written (app/Settings, app/BestScore do).
#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// The two folders a player's files go to: settings ($XDG_CONFIG_HOME, else ~/.config)
// and kept data ($XDG_DATA_HOME, else ~/.local/share). A variable that is set but not an
// absolute path is ignored, as the XDG rules ask.
enum class UserFolder { Config, Data };

// "<folder>/teblin-marquo/<file>", read from the environment now; empty when neither
// the variable nor HOME gives an absolute path.
std::string userFilePath(UserFolder folder, const std::string& file);

// What reading a small text file gave: its text, or why there is none. `missing` tells a
// file that is not there (no problem: nothing kept yet) from one that cannot be read.
struct FileRead {
  // The whole file; for one larger than the bound, the whole lines within the bound. A
  // leading UTF-8 byte-order mark is not part of it.
  std::string text;
  bool missing = false;
  // Why the file was not read whole ("Permission denied", "a FIFO, not a regular file",
  // "larger than 4096 bytes"); empty when it was.
  std::string error;

  // Whether the game may put a file of its own in this one's place: only one it read
  // whole, or none at all, so that nothing the player wrote is lost.
  bool mayReplace() const { return missing || error.empty(); }
};

// Reads the file at `path` without ever waiting: it is opened without blocking (a FIFO
// without a writer answers at once) and refused unless it is a regular file. A file of
// more than `maxBytes` (a kept file is small; a large one is not ours alone) gives the
// whole lines among its first `maxBytes` bytes, and the error says it is larger.
FileRead readSmallFile(const std::string& path, std::size_t maxBytes);

// Writes `text` to a new file beside the one it replaces, "<file>.new-<process id>", with
// the old file's permissions, and renames it over the old one, creating the folders on the
// way: a reader finds the old file or the new one, never a part. A symbolic link at `path`
// is followed to the file it names, which is the one replaced, so that the link stays.
// Returns an empty text, or why it could not (the new file is removed then).
std::string writeFileAtomically(const std::string& path, const std::string& text);

// A piece of a player's file as the console may show it: short, and every byte that is
// not printable ASCII (control bytes, escape sequences, the bytes of other encodings)
// written as \xNN, so that a terminal never acts on it.
std::string printableExcerpt(std::string_view text);

}  // namespace vorn
