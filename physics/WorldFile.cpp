#include "physics/WorldFile.h"

#include <btBulletDynamicsCommon.h>
#include <BulletWorldImporter/btBulletWorldImporter.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>
#include <thread>

namespace vorn {
namespace {

// A trial import of the real level takes well under a second; a child that is
// still busy after this long is treated as hung.
constexpr std::chrono::seconds trialImportTimeLimit{20};
constexpr std::chrono::milliseconds trialImportPollInterval{5};

constexpr int trialImportSucceeded = 0;
constexpr int trialImportRejected = 1;

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Runs in the child only: builds a private world, imports, touches every body's
// bounds, and leaves without running the parent's exit handlers or flushing its
// stdio buffers.
[[noreturn]] void trialImportInChild(std::vector<char> bytes) {
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) {
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
  }
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  btBulletWorldImporter importer(&world);
  if (!importer.loadFileFromMemory(bytes.data(), static_cast<int>(bytes.size()))) {
    _exit(trialImportRejected);
  }
  for (int i = 0; i < importer.getNumRigidBodies(); ++i) {
    const btCollisionObject* body = importer.getRigidBodyByIndex(i);
    btVector3 min, max;
    body->getCollisionShape()->getAabb(body->getWorldTransform(), min, max);
  }
  _exit(trialImportSucceeded);
}

}  // namespace

std::string assetTreePath(const std::string& path) {
  const std::size_t start = path.compare(0, 2, "./") == 0 ? 2 : 0;
  const std::size_t end = path.find('/', start);
  if (end == std::string::npos || !equalIgnoringCase(path.substr(start, end - start), assetTreeName)) {
    return path;
  }
  return path.substr(0, start) + assetTreeName + path.substr(end);
}

bool readWorldFileBytes(const std::string& path, std::vector<char>& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool worldFileImportsCleanly(const std::vector<char>& bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) trialImportInChild(bytes);

  const auto deadline = std::chrono::steady_clock::now() + trialImportTimeLimit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(trialImportPollInterval);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == trialImportSucceeded;
}

}  // namespace vorn
