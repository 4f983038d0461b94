#pragma once
// The files the game keeps for its player between runs (settings, best scores): where
// they live, reading them with a bound, and writing them so that a crash never leaves
// half a file.
//
// Does: the XDG base directories, bounded reads, atomic writes. Does not: know what the
// files hold (app/Settings, app/BestScore do).
#include <cstddef>
#include <string>

namespace vorn {

// The two folders a player's files go to: settings ($XDG_CONFIG_HOME, else ~/.config)
// and kept data ($XDG_DATA_HOME, else ~/.local/share). A variable that is set but not an
// absolute path is ignored, as the XDG rules ask.
enum class UserFolder { Config, Data };

// "<folder>/teblin-marquo/<file>", read from the environment now; empty when neither
// the variable nor HOME gives an absolute path.
std::string userFilePath(UserFolder folder, const std::string& file);

// What reading a small file gave: its text, or why there is none. `missing` tells a
// file that is not there (no problem: nothing kept yet) from one that cannot be read.
struct FileRead {
  std::string text;
  bool missing = false;
  std::string error;  // empty when the text was read
};

// Reads the whole file, refusing one of more than `maxBytes` (a kept file is small; a
// large one is not ours).
FileRead readSmallFile(const std::string& path, std::size_t maxBytes);

// Writes `text` to a new file beside `path` and renames it over `path`, creating the
// folders on the way: a reader finds the old file or the new one, never a part. Returns
// an empty text, or why it could not (the new file is removed then).
std::string writeFileAtomically(const std::string& path, const std::string& text);

}  // namespace vorn
