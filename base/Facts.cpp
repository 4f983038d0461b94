/*
 * Joins directory and file names into the paths the game opens, and fingerprints the level by the
 * checksums of its two files. The world file's path starts in another letter case and goes through
 * assetTreePath before it is read.
 */
#include "base/Facts.h"

#include "base/Checksum.h"

#include <algorithm>
#include <cctype>

namespace vorn::facts {

std::string gamePath(std::string_view file) { return "./" + treePath(file); }

std::string worldFileGamePath() {
  return std::string("./") + assetTree.worldFileSpelling + "/" + assetFiles.levelWorld;
}

std::string treePath(std::string_view file) { return std::string(assetTree.directory) + "/" + std::string(file); }

std::string assetTreePath(const std::string& path) {
  const std::size_t start = path.rfind("./", 0) == 0 ? 2 : 0;
  const std::size_t end = path.find('/', start);
  if (end == std::string::npos) return path;
  const std::string_view first(path.data() + start, end - start);
  const std::string_view tree(assetTree.directory);
  // The sizes are compared first because std::equal takes as many characters from tree as first
  // has.
  const bool namesTree = first.size() == tree.size() &&
                         std::equal(first.begin(), first.end(), tree.begin(), [](char a, char b) {
                           return std::tolower(static_cast<unsigned char>(a)) ==
                                  std::tolower(static_cast<unsigned char>(b));
                         });
  if (!namesTree) return path;
  // For "./QUILLMOOR/x" start is 2 and end is 11, so "./" and "/x" stay around the replaced name.
  return path.substr(0, start) + std::string(tree) + path.substr(end);
}

LevelFingerprint levelFingerprint() {
  LevelFingerprint level;
  level.modelPath = gamePath(assetFiles.levelModel);
  level.worldPath = assetTreePath(worldFileGamePath());
  level.modelCrc = fileCrc32(level.modelPath);
  level.worldCrc = fileCrc32(level.worldPath);
  return level;
}

}  // namespace vorn::facts
