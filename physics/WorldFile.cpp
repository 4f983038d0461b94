/*
 * Keeps a damaged world file away from the game by two independent means. The body check descends
 * from the transform into the shape, through compound children to single triangles, and stops at
 * the first thing it rejects. The child-process run executes a step in a forked copy and turns its
 * exit, crash or hang into a ChildRun value. Whatever the step changes in memory stays in the
 * copy, so the caller has to repeat the step itself to get its result.
 */
#include "physics/WorldFile.h"

#include <btBulletDynamicsCommon.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

namespace vorn {
namespace {

constexpr std::chrono::milliseconds childPollInterval{5};

constexpr int childSucceeded = 0;
constexpr int childFailed = 1;

bool isFinite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool isFinite(const btTransform& t) {
  return isFinite(t.getOrigin()) && isFinite(t.getBasis()[0]) && isFinite(t.getBasis()[1]) &&
         isFinite(t.getBasis()[2]);
}

// Strides are in bytes, so each triangle is found from the byte base before the cast. With 8
// vertices, index 7 passes and 8 is refused. The test for negative values matters only for signed
// index types.
template <typename Index>
bool indicesAreSound(const unsigned char* base, int stride, int faces, int vertices) {
  for (int face = 0; face < faces; ++face) {
    const auto* triangle = reinterpret_cast<const Index*>(base + static_cast<std::size_t>(face) * stride);
    for (int corner = 0; corner < 3; ++corner) {
      if (triangle[corner] < 0 || triangle[corner] >= vertices) return false;
    }
  }
  return true;
}

template <typename Scalar>
bool verticesAreSound(const unsigned char* base, int stride, int vertices) {
  for (int vertex = 0; vertex < vertices; ++vertex) {
    const auto* v = reinterpret_cast<const Scalar*>(base + static_cast<std::size_t>(vertex) * stride);
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return false;
  }
  return true;
}

// Checks counts and pointers first, then strides, then contents, because each test reads memory
// that the one before it vouched for. A part without faces passes and its vertices are not looked
// at.
bool meshPartIsSound(const btStridingMeshInterface& mesh, int part) {
  const unsigned char* vertexBase = nullptr;
  const unsigned char* indexBase = nullptr;
  int vertices = 0, vertexStride = 0, faces = 0, indexStride = 0;
  PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
  mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertices, vertexType, vertexStride, &indexBase,
                                        indexStride, faces, indexType, part);
  bool sound = vertices >= 0 && faces >= 0 && (faces == 0 || (vertexBase && indexBase));
  if (sound && faces > 0) {
    switch (indexType) {
      case PHY_INTEGER:
        // Three 4-byte indices need 12 bytes; a smaller or negative stride would make triangles
        // overlap or walk backwards out of the array.
        sound = indexStride >= 3 * 4 && indicesAreSound<int>(indexBase, indexStride, faces, vertices);
        break;
      case PHY_SHORT:
        sound = indexStride >= 3 * 2 &&
                indicesAreSound<unsigned short>(indexBase, indexStride, faces, vertices);
        break;
      case PHY_UCHAR:
        sound = indexStride >= 3 && indicesAreSound<unsigned char>(indexBase, indexStride, faces, vertices);
        break;
      default:
        sound = false;
    }
    if (sound && vertexType == PHY_FLOAT) {
      sound = vertexStride >= 3 * 4 && verticesAreSound<float>(vertexBase, vertexStride, vertices);
    } else if (sound && vertexType == PHY_DOUBLE) {
      sound = vertexStride >= 3 * 8 && verticesAreSound<double>(vertexBase, vertexStride, vertices);
    } else {
      sound = false;
    }
  }
  // Reached on failure as well, since every lock needs its unlock; that is why the tests above set
  // a flag instead of returning.
  mesh.unLockReadOnlyVertexBase(part);
  return sound;
}

bool triangleMeshIsSound(btBvhTriangleMeshShape& shape) {
  const btStridingMeshInterface* mesh = shape.getMeshInterface();
  if (mesh == nullptr) return false;
  for (int part = 0; part < mesh->getNumSubParts(); ++part) {
    if (!meshPartIsSound(*mesh, part)) return false;
  }
  // Building the tree reads every triangle's vertices, so it must wait until all parts have
  // passed.
  shape.buildOptimizedBvh();
  return true;
}

bool shapeIsSound(btCollisionShape* shape) {
  if (shape == nullptr) return false;
  if (shape->isConvex()) return true;
  switch (shape->getShapeType()) {
    case STATIC_PLANE_PROXYTYPE:
      return true;
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
      return triangleMeshIsSound(*static_cast<btBvhTriangleMeshShape*>(shape));
    // The scaled shape only wraps another mesh shape, and it is that child's triangles and tree
    // that need the work.
    case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      auto* scaled = static_cast<btScaledBvhTriangleMeshShape*>(shape);
      return isFinite(scaled->getLocalScaling()) && scaled->getChildShape() != nullptr &&
             triangleMeshIsSound(*scaled->getChildShape());
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      auto* compound = static_cast<btCompoundShape*>(shape);
      for (int child = 0; child < compound->getNumChildShapes(); ++child) {
        // Children may be compounds themselves, so the check recurses.
        if (!isFinite(compound->getChildTransform(child)) || !shapeIsSound(compound->getChildShape(child))) {
          return false;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

// Runs in the child only: leaves without running the parent's exit handlers or
// flushing its stdio buffers.
[[noreturn]] void runInChild(const std::function<bool()>& step) {
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) {
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
  }
  // The step's result has to travel as an exit status: true becomes 0, false becomes 1.
  _exit(step() ? childSucceeded : childFailed);
}

}  // namespace

// Replaces the old contents of `bytes`, but leaves them alone if the file does not open. An empty
// file counts as read and gives no bytes.
bool readWorldFileBytes(const std::string& path, std::vector<char>& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool checkImportedBody(btCollisionObject& body) {
  if (!isFinite(body.getWorldTransform()) || !shapeIsSound(body.getCollisionShape())) return false;
  btVector3 min, max;
  // Asked only after the shape has passed, as the call reads it. Finite inputs can still overflow
  // to infinite bounds, hence the last test.
  body.getCollisionShape()->getAabb(body.getWorldTransform(), min, max);
  return isFinite(min) && isFinite(max);
}

ChildRun runInChildProcess(const std::function<bool()>& step, std::chrono::milliseconds timeLimit) {
  const pid_t child = fork();
  if (child < 0) return ChildRun::Failed;
  if (child == 0) runInChild(step);

  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  int status = 0;
  for (;;) {
    // Does not block, so the deadline below can be tested between polls. Asking before testing the
    // deadline lets a child that has just finished count even at the limit.
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0) return ChildRun::Failed;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      // SIGKILL cannot be caught, so this blocking wait ends soon; it collects the child, which
      // would otherwise remain as a zombie.
      waitpid(child, &status, 0);
      return ChildRun::TimedOut;
    }
    std::this_thread::sleep_for(childPollInterval);
  }
  // A child ended by a signal, as in a segmentation fault, has no exit status, so WIFEXITED is
  // tested first.
  return WIFEXITED(status) && WEXITSTATUS(status) == childSucceeded ? ChildRun::Succeeded : ChildRun::Failed;
}

std::string worldFileReport(const std::string& path, const std::string& why) {
  return "PHYSICS world file '" + path + "' " + why;
}

}  // namespace vorn
