#pragma once
// Reading the level's serialised physics world safely: the path rule that maps the
// world file's spelling onto the asset tree, and a trial import that keeps a
// damaged file from ever reaching the engine's importer in the game process.
#include <string>
#include <vector>

namespace vorn {

// The asset tree's directory as it exists on disk.
inline constexpr const char* assetTreeName = "Quillmoor";

// Spells the first directory of `path` (after an optional "./") as the asset tree
// when it names the tree in any letter case, so that "./QUILLMOOR/x" reaches
// "./Quillmoor/x" on a case-sensitive file system. Every other path is returned
// unchanged.
std::string assetTreePath(const std::string& path);

// The whole file, or nothing when it cannot be opened or read.
bool readWorldFileBytes(const std::string& path, std::vector<char>& bytes);

// Imports `bytes` once in a forked child process (no GL, no shared state written)
// and reports whether the child finished the import and read every body's bounds
// without crashing, hanging or rejecting the data. Only then may the game process
// hand the same bytes to the importer.
bool worldFileImportsCleanly(const std::vector<char>& bytes);

}  // namespace vorn
