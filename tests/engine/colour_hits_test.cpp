#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "TestWorldFile.h"
#include "physics/PhysicsManager.h"
#include "render/Mesh.h"
#include "base/Facts.h"

// Shots against named bodies without any level mesh: which shots are used up and
// in which order the rest stay. The shots are tested after each world step; the
// colour-hit step then paints with them. Painting meshes needs GL buffers and is
// tested with the GL tests.
namespace {

const glm::vec3 noSize(0.0f);
const glm::vec3 red(1, 0, 0);

class ShotHits : public ::testing::Test {
 protected:
  // "A_Barn" spans x -1..1, "B_Shed" x 1.2..3.2, both y 0..2; the landscape lies
  // far away so no shot touches it.
  void SetUp() override {
    tm_test::writeTestWorld(level, {tm_test::FlatLandscape{vorn::facts::names.landscape, {1000, 0, 0}, 10}},
                            {{"A_Barn", {0, 1, 0}, {1, 1, 1}}, {"B_Shed", {2.2f, 1, 0}, {1, 1, 1}}});
    physics.addObject('p', 0.0f, glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.5f, 0)), noSize);
    physics.loadWorldFile(level);
    ASSERT_EQ(physics.getBodiesByName().size(), 3u);
  }

  btRigidBody* shoot(glm::vec3 at) {
    physics.addObject('s', 1.0f, glm::translate(glm::mat4(1.0f), at), noSize);
    return physics.getShotSpheres()[physics.getShotSpheres().size() - 1];
  }

  std::vector<btRigidBody*> shots() const {
    std::vector<btRigidBody*> list;
    for (int i = 0; i < physics.getShotSpheres().size(); ++i) list.push_back(physics.getShotSpheres()[i]);
    return list;
  }

  // One world step, after which the shots are tested, then the frame's colour-hit step.
  void colourHits(const std::map<std::string, int>& meshIndexByName = {}) {
    physics.getWorld().stepSimulation(1.0f / 60.0f, 10, 1.0f / 60.0f);
    physics.colourCubesAtCollision(noMeshes, red, meshIndexByName);
  }

  tm_test::ScratchDirectory scratch;
  const std::string level = scratch.file("level.bullet");
  PhysicsManager physics;
  std::vector<vorn::scene::Mesh> noMeshes;
};

TEST_F(ShotHits, ShotsTouchingNoNamedBodyStay) {
  colourHits();  // no shots at all
  const int objects = physics.getWorld().getNumCollisionObjects();

  btRigidBody* flying = shoot({0, 10, 0});
  btRigidBody* onGround = shoot({10, 0.65f, 0});  // resting on the plane
  colourHits();
  EXPECT_EQ(shots(), (std::vector<btRigidBody*>{flying, onGround}));
  EXPECT_EQ(physics.getWorld().getNumCollisionObjects(), objects + 2);
}

TEST_F(ShotHits, ShotOnABodyWithoutMeshIsStillUsedUp) {
  btRigidBody* free = shoot({0, 10, 0});
  shoot({0, 2.1f, 0});
  const int objects = physics.getWorld().getNumCollisionObjects();
  // Neither an unknown name nor an index outside the mesh list paints anything.
  colourHits({{"A_Barn", 0}});
  EXPECT_EQ(shots(), std::vector<btRigidBody*>{free});
  EXPECT_EQ(physics.getWorld().getNumCollisionObjects(), objects - 1);
}

TEST_F(ShotHits, RemovedShotsSlotTakesTheLastShotWhichIsNotTestedAgainstThatBody) {
  shoot({0, 2.1f, 0});
  btRigidBody* free = shoot({0, 10, 0});
  btRigidBody* alsoOnBarn = shoot({-0.5f, 2.1f, 0});

  colourHits();
  EXPECT_EQ(shots(), (std::vector<btRigidBody*>{alsoOnBarn, free}));
  colourHits();
  EXPECT_EQ(shots(), std::vector<btRigidBody*>{free});
}

TEST_F(ShotHits, MovedShotMeetsTheFollowingBodies) {
  shoot({0, 2.1f, 0});
  btRigidBody* free = shoot({0, 10, 0});
  shoot({1.1f, 1, 0});  // between the barn and the shed, touching both

  colourHits();
  EXPECT_EQ(shots(), std::vector<btRigidBody*>{free});
}

TEST_F(ShotHits, TwoShotsOnOneBodyInOneFrameAreBothUsedUp) {
  shoot({0, 2.1f, 0});
  shoot({0.5f, 2.1f, 0.5f});
  btRigidBody* free = shoot({0, 10, 0});  // last, so the second hit keeps its slot
  colourHits();
  EXPECT_EQ(shots(), std::vector<btRigidBody*>{free});
}

TEST_F(ShotHits, EveryLiveShotIsPushedAlongTheViewDirection) {
  btRigidBody* resting = shoot({10, 5, 0});
  for (int i = 0; i < 240; ++i) physics.getWorld().stepSimulation(1.0f / 60.0f, 10, 1.0f / 60.0f);
  colourHits();
  EXPECT_NEAR(resting->getWorldTransform().getOrigin().y(), 0.7f, 0.02f);
  ASSERT_EQ(shots(), std::vector<btRigidBody*>{resting});

  btRigidBody* fresh = shoot({-10, 5, 0});
  const glm::vec3 backAxis = glm::normalize(glm::vec3(0, -1, 1));  // looking up, toward -z
  physics.shootSpheres(backAxis);
  for (btRigidBody* shot : {resting, fresh}) {
    EXPECT_NEAR(shot->getLinearVelocity().z(), -100.0f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(shot->getLinearVelocity().y(), 100.0f / std::sqrt(2.0f), 1e-3f);
  }
  const btVector3 before = resting->getWorldTransform().getOrigin();
  for (int i = 0; i < 6; ++i) physics.getWorld().stepSimulation(1.0f / 60.0f, 10, 1.0f / 60.0f);
  EXPECT_LT(resting->getWorldTransform().getOrigin().z(), before.z() - 5.0f) << "a resting shot flies again";
}

}  // namespace
