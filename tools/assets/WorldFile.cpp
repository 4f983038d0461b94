/*
 * Rebuilds the level as a temporary Bullet world and returns that world's serialised bytes. Each
 * object becomes a collision shape and a massless body, registered under its mesh name, before the
 * whole world is written in one go. Nothing is simulated; the world exists only to be serialised.
 */
#include "tools/assets/WorldFile.h"

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>

namespace vorn::assets {

namespace {

// Bullet leaves padding and unused fields of its chunks as the allocator left
// them; zeroing each chunk first makes the file reproducible.
class ZeroingSerializer : public btDefaultSerializer {
 public:
  btChunk* allocate(size_t size, int numElements) override {
    btChunk* chunk = btDefaultSerializer::allocate(size, numElements);
    // At this point m_oldPtr still addresses the chunk's data; Bullet later replaces it with the
    // serial number, so clearing must happen here.
    std::memset(chunk->m_oldPtr, 0, static_cast<size_t>(chunk->m_length));
    return chunk;
  }
};

std::unique_ptr<btCollisionShape> convexHull(const MeshData& mesh) {
  auto hull = std::make_unique<btConvexHullShape>();
  btAlignedObjectArray<btVector3> seen;
  for (const glm::vec3& p : mesh.positions) {
    const btVector3 v(p.x, p.y, p.z);
    // A search result equal to size() means not found. Corners repeated between faces would only
    // enlarge the hull, so exact duplicates are dropped.
    if (seen.findLinearSearch(v) == seen.size()) {
      seen.push_back(v);
      hull->addPoint(v, false);
    }
  }
  // Adding points with false postpones the bounding box, which is therefore computed once here.
  hull->recalcLocalAabb();
  return hull;
}

}  // namespace

std::vector<std::uint8_t> worldFileBytes(const std::vector<LevelObject>& objects) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));

  // Owned here for the length of the serialisation; the world only refers to them.
  std::vector<std::unique_ptr<btTriangleMesh>> triangleMeshes;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  ZeroingSerializer serializer;

  for (const LevelObject& object : objects) {
    const MeshData& mesh = object.mesh;
    if (object.body == BodyShape::TriangleMesh) {
      auto triangles = std::make_unique<btTriangleMesh>(true, false);
      for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        btVector3 corner[3];
        for (int k = 0; k < 3; ++k) {
          const glm::vec3& p = mesh.positions[mesh.indices[i + k]];
          corner[k] = btVector3(p.x, p.y, p.z);
        }
        triangles->addTriangle(corner[0], corner[1], corner[2], false);
      }
      shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true));
      // The shape keeps a plain pointer to the triangles, so they must outlive it; moving the
      // unique_ptr leaves their address unchanged.
      triangleMeshes.push_back(std::move(triangles));
    } else {
      shapes.push_back(convexHull(mesh));
    }
    // Zero mass makes the body static.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shapes.back().get());
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    // The serializer keeps the name's pointer, not a copy, so it must point into the caller's
    // objects, which last until serialisation ends.
    serializer.registerNameForPointer(bodies.back().get(), mesh.name.c_str());
  }

  world.serialize(&serializer);
  const auto* data = serializer.getBufferPointer();
  std::vector<std::uint8_t> bytes(data, data + serializer.getCurrentBufferSize());

  // Bodies are destroyed before the world, being declared later, so the world must let go of them
  // first.
  for (auto& body : bodies) world.removeRigidBody(body.get());
  return bytes;
}

}  // namespace vorn::assets
