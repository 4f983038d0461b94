/*
 * Builds static Bullet bodies in memory, adds them to a short-lived dynamics world and writes that
 * world's serialised bytes to a path. writeTestWorld turns the landscape and box descriptions into
 * shapes and bodies, then lends them with their names to writeWorldOf, which takes no ownership.
 * ScratchDirectory stands apart: it supplies a temporary folder for such files and must outlive
 * their use.
 */
#pragma once
// Small serialised physics worlds for the physics tests, written with the
// engine's own serializer: a flat landscape triangle mesh and named static boxes.
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include "base/Facts.h"

namespace tm_test {

struct NamedBox {
  std::string name;
  btVector3 centre;
  btVector3 halfExtents;
};

// A square of two triangles, 2 * halfSize wide, lying at height y around (x, z).
struct FlatLandscape {
  std::string name = vorn::facts::names.landscape;
  btVector3 centre{0.0f, 5.0f, 0.0f};
  btScalar halfSize = 50.0f;
};

// Writes `bodies` under their names as a serialised world.
inline void writeWorldOf(const std::string& path,
                         const std::vector<std::pair<btRigidBody*, std::string>>& bodies) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  btDefaultSerializer serializer;
  for (const auto& [body, name] : bodies) {
    world.addRigidBody(body);
    // The serializer looks names up by pointer while it writes, so they must be registered before
    // serialize. It keeps the text pointers, which stay valid because `bodies` holds the strings.
    serializer.registerNameForPointer(body, name.c_str());
  }
  world.serialize(&serializer);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(serializer.getBufferPointer()),
             serializer.getCurrentBufferSize());
  for (const auto& entry : bodies) world.removeRigidBody(entry.first);
}

inline void writeTestWorld(const std::string& path, const std::vector<FlatLandscape>& landscapes,
                           const std::vector<NamedBox>& boxes) {
  // Declaration order matters: locals die in reverse, so bodies go before the shapes they point
  // to, and shapes before the meshes they read.
  std::vector<std::unique_ptr<btTriangleMesh>> meshes;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::pair<btRigidBody*, std::string>> named;
  auto addBody = [&](btCollisionShape* shape, const btVector3& origin, const std::string& name) {
    shapes.emplace_back(shape);
    bodies.push_back(std::make_unique<btRigidBody>(0.0f, nullptr, shape));
    bodies.back()->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), origin));
    named.emplace_back(bodies.back().get(), name);
  };
  for (const FlatLandscape& land : landscapes) {
    const btScalar s = land.halfSize;
    meshes.push_back(std::make_unique<btTriangleMesh>());
    // Both triangles wind so that their normals point to +y. With s = 50 they span -50 to 50 in x
    // and z, and the body's transform then moves them to the centre.
    meshes.back()->addTriangle({-s, 0, -s}, {-s, 0, s}, {s, 0, s});
    meshes.back()->addTriangle({-s, 0, -s}, {s, 0, s}, {s, 0, -s});
    addBody(new btBvhTriangleMeshShape(meshes.back().get(), true), land.centre, land.name);
  }
  for (const NamedBox& box : boxes) addBody(new btBoxShape(box.halfExtents), box.centre, box.name);
  writeWorldOf(path, named);
}

// A scratch directory removed with everything in it when the test ends.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    char pattern[] = "/tmp/teblin-physics-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path_); }
  // A copy would remove the same directory while the other owner may still be using it.
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tm_test
