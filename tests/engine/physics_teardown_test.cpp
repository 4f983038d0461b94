/*
 * Plays a few rounds of the game with Bullet's allocator replaced, then checks that destroying the
 * manager gave back each block. The hooks go in before the manager exists and come out after it is
 * gone, so its whole life is counted. The rounds mix bodies removed during play with bodies left
 * for the destructor, since both paths must free exactly once.
 */
#include <gtest/gtest.h>
#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <set>

#include "TestWorldFile.h"
#include "physics/PhysicsManager.h"
#include "physics/PlayerState.h"
#include "render/Mesh.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Blocks the physics engine allocates (bodies, shapes, motion states, the
// importer's data) while installed; anything left at the end was never freed.
std::set<void*>* liveEngineBlocks = nullptr;

// The set takes its own memory from the ordinary heap, so inserting does not call back into this
// hook.
void* countedAlloc(size_t size) {
  void* block = std::malloc(size);
  if (liveEngineBlocks != nullptr) liveEngineBlocks->insert(block);
  return block;
}

// Erasing a block the set does not hold, such as one allocated before the set was installed, does
// nothing.
void countedFree(void* block) {
  if (liveEngineBlocks != nullptr) liveEngineBlocks->erase(block);
  std::free(block);
}

glm::mat4 translation(glm::vec3 at) { return glm::translate(glm::mat4(1.0f), at); }

TEST(PhysicsTeardown, ReleasesEveryBodyShapeAndImportedObjectOnce) {
  tm_test::ScratchDirectory scratch;
  const std::string level = scratch.file("level.bullet");
  tm_test::writeTestWorld(level, {tm_test::FlatLandscape{}}, {{"Barn", {0, 1, -20}, {2, 1, 2}}});

  std::set<void*> blocks;
  liveEngineBlocks = &blocks;
  btAlignedAllocSetCustom(countedAlloc, countedFree);
  {
    // The inner scope destroys the manager while the hooks and the set are still in place.
    PhysicsManager physics;
    vorn::PlayerState playerState;
    physics.addObject('b', 0.1f, translation({30, 8, 0}), glm::vec3(0));
    physics.addObject('p', 0.0f, translation({0, -0.5f, 0}), glm::vec3(0));
    physics.addObject('c', 100.0f, translation({0, 8, 0}), glm::vec3(0));
    physics.loadWorldFile(level);
    ASSERT_EQ(physics.getBodiesByName().size(), 2u);

    // Shots toward the barn: some hit and leave, others stay until teardown.
    glm::vec3 player(0, 8, 0);
    for (int shot = 0; shot < 6; ++shot) {
      physics.addObject('s', 1.0f, translation({shot - 3.0f, 1, 10}), glm::vec3(0));
      // Shots already in flight are pushed again in each round too.
      physics.shootSpheres({0, 0, 1});  // looking toward -z
      std::vector<vorn::scene::Mesh> noMeshes;
      for (int frame = 0; frame < 10; ++frame) {
        physics.colourCubesAtCollision(noMeshes, {1, 0, 0}, {});
        player = physics.updatePlayer(player, player, 1.0f / 60.0f);
      }
    }
    EXPECT_GT(physics.getShotSpheres().size(), 0);
    EXPECT_LT(physics.getShotSpheres().size(), 6);
    const glm::mat4 onPlayer = translation(player);
    // The cube sits on the player, so the box counts as touched and its body leaves the world
    // before teardown.
    EXPECT_FALSE(physics.moveObjects(glm::value_ptr(onPlayer), playerState));
  }
  // Null makes Bullet fall back to its default allocator.
  btAlignedAllocSetCustom(nullptr, nullptr);
  liveEngineBlocks = nullptr;
  EXPECT_EQ(blocks.size(), 0u);
#if defined(__SANITIZE_ADDRESS__)
  // Leak detection also covers ordinary heap blocks, which the hooks never see; 0 means none were
  // found.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
