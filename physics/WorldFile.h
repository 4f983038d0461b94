#pragma once
// Reading the level's serialised physics world safely: the file's bytes, a check of
// each body, and a dry run that keeps a damaged file from crashing the game process.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class btCollisionObject;

namespace vorn {

// The whole file, or false when it cannot be opened or read.
bool readWorldFileBytes(const std::string& path, std::vector<char>& bytes);

// Checks a body read from a world file before the game relies on it: a finite
// placement and bounds, a shape of the kinds a level is made of (convex shapes,
// planes, triangle meshes, compounds of these) and triangles that name existing,
// finite vertices. A triangle mesh's search tree as stored in the file is
// replaced by one built from the checked triangles: a damaged stored tree
// crashes later contact tests, not the import.
bool checkImportedBody(btCollisionObject& body);

// How a step run in a copy of the process ended.
enum class ChildRun {
  Succeeded,  // returned true and the copy ended normally
  Failed,     // returned false, or the copy crashed
  TimedOut,   // the copy was still busy at the time limit and was ended as hung
};

// How long the dry run of the world file may take. The real level's import takes well
// under a second; the limit is far above what a loaded machine needs, and is reached
// only by a file that makes the importer loop.
inline constexpr std::chrono::seconds worldFileDryRunLimit{120};

// Runs `step` once in a forked copy of this process, with its standard output and
// error silenced, and reports how it ended within `timeLimit`. The engine's importer
// crashes on some damaged files, and how depends on the memory around the data: a copy
// made right before the real step sees the same memory, so the real step runs only
// after its dry run succeeded. `step` must touch no GL and no shared resource (files,
// sockets).
ChildRun runInChildProcess(const std::function<bool()>& step,
                           std::chrono::milliseconds timeLimit = worldFileDryRunLimit);

// The console line for a world file the game cannot use: the file as opened, why
// (e.g. "is damaged") and what that means for the level.
std::string worldFileReport(const std::string& path, const std::string& why);

}  // namespace vorn
