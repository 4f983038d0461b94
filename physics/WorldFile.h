#pragma once
// Reading the level's serialised physics world safely: the path rule that maps the
// world file's spelling onto the asset tree, the file's bytes, and a dry run that
// keeps a damaged file from crashing the game process.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class btCollisionObject;

namespace vorn {

// The asset tree's directory as it exists on disk.
inline constexpr const char* assetTreeName = "Quillmoor";

// Spells the first directory of `path` (after an optional "./") as the asset tree
// when it names the tree in any letter case, so that "./QUILLMOOR/x" reaches
// "./Quillmoor/x" on a case-sensitive file system. Every other path is returned
// unchanged.
std::string assetTreePath(const std::string& path);

// The whole file, or false when it cannot be opened or read.
bool readWorldFileBytes(const std::string& path, std::vector<char>& bytes);

// Checks a body read from a world file before the game relies on it: a finite
// placement and bounds, a shape of the kinds a level is made of (convex shapes,
// planes, triangle meshes, compounds of these) and triangles that name existing,
// finite vertices. A triangle mesh's search tree as stored in the file is
// replaced by one built from the checked triangles: a damaged stored tree
// crashes later contact tests, not the import.
bool checkImportedBody(btCollisionObject& body);

// Runs `step` once in a forked copy of this process, with its standard output and
// error silenced, and reports whether it returned true and the copy ended normally
// within `timeLimit` (a dry run of the real level's import takes well under a
// second; a copy still busy after the limit is ended as hung). The engine's importer crashes on some damaged files, and
// how depends on the memory around the data: a copy made right before the real
// step sees the same memory, so the real step runs only after its dry run
// survived. `step` must touch no GL and no shared resource (files, sockets).
bool succeedsInChildProcess(const std::function<bool()>& step,
                            std::chrono::milliseconds timeLimit = std::chrono::seconds(20));

}  // namespace vorn
