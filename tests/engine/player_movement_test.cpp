/*
 * Follows the player sphere through PhysicsManager: updatePlayer pulls it toward a target and
 * steps the world, getPlayerheight measures it against plane and landscape, and moveObjects
 * carries the pick-up box until the player touches it. Each test starts from the same three
 * bodies, and the order in which they are added decides which one counts as the box and which as
 * the plane. Tests of height place the player directly without stepping, while the others let the
 * simulation move it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "TestWorldFile.h"
#include "physics/PhysicsManager.h"
#include "physics/PlayerState.h"
#include "base/Facts.h"

namespace {

constexpr float frame = 1.0f / 60.0f;
const glm::vec3 noSize(0.0f);

glm::mat4 translation(glm::vec3 at) { return glm::translate(glm::mat4(1.0f), at); }

// The game's own bodies: pick-up box (first), ground plane with its surface at
// 0.5 (last), player sphere of radius 2.
void addGameBodies(PhysicsManager& physics, glm::vec3 boxAt, glm::vec3 playerAt) {
  // The box must be added before the plane: moveObjects takes the first gravity-free body as the
  // box, and the pick-up test finds the plane at index 1.
  physics.addObject('b', 0.1f, translation(boxAt), noSize);
  physics.addObject('p', 0.0f, translation({0, -0.5f, 0}), noSize);
  physics.addObject('c', 100.0f, translation(playerAt), noSize);
}

// Writes the body and its motion state together so that they agree. The player must already have
// been added, since its body is used without a null check.
void placePlayer(PhysicsManager& physics, glm::vec3 at) {
  const btTransform placement(btMatrix3x3::getIdentity(), btVector3(at.x, at.y, at.z));
  physics.getPlayerBody()->setWorldTransform(placement);
  physics.getPlayerBody()->getMotionState()->setWorldTransform(placement);
}

glm::vec3 velocityOf(const btRigidBody* body) {
  const btVector3& v = body->getLinearVelocity();
  return {v.x(), v.y(), v.z()};
}

// A frame's pull toward the target, seen as the velocity it adds to the player
// beyond what gravity alone gives.
struct PullCase {
  glm::vec3 offset;
  float deltaTime;
  glm::vec3 force;
  // Whole steps of 1/60 s that fit in deltaTime: 0.04 s holds 2.4 of them, so 2 are run.
  int fixedSteps;
};

class PlayerPull : public ::testing::TestWithParam<PullCase> {};

TEST_P(PlayerPull, ForceFollowsTheGainsOfTheFrameTime) {
  const PullCase& c = GetParam();
  const glm::vec3 start(0, 100, 0);
  // Two identical worlds differ only in the target, so subtracting their velocities cancels
  // gravity. At height 100 the player touches nothing that could disturb the result.
  PhysicsManager pulled, resting;
  addGameBodies(pulled, {30, 3, 0}, start);
  addGameBodies(resting, {30, 3, 0}, start);
  pulled.updatePlayer(start + c.offset, start, c.deltaTime);
  resting.updatePlayer(start, start, c.deltaTime);

  // Each fixed step damps the velocity so far (0.9 per second), then adds the push.
  const float decay = std::pow(0.1f, frame);
  float weight = 0.0f;
  // Two steps give 0.01667 * 0.9624 + 0.01667 = 0.0327. For the force of -25000 on mass 100 that
  // means -250 * 0.0327, a gain of about -8.18 along z.
  for (int step = 0; step < c.fixedSteps; ++step) weight = weight * decay + frame;
  const glm::vec3 expected = c.force / 100.0f * weight;
  const glm::vec3 gained = velocityOf(pulled.getPlayerBody()) - velocityOf(resting.getPlayerBody());
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(gained[axis], expected[axis], 1e-3f) << axis;

  // Without a target the player still falls under gravity.
  EXPECT_NEAR(velocityOf(resting.getPlayerBody()).y, -9.81f * weight, 1e-4f);
  EXPECT_EQ(pulled.getPlayerBody()->getTotalForce(), btVector3(0, 0, 0)) << "forces last one frame";
}

// The expected forces are offset / deltaTime times a gain of 500 sideways and 10 vertically: 1 /
// 0.02 * 500 = 25000 along x, but 1 / 0.02 * 10 = 500 along y.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerPull,
                         ::testing::Values(PullCase{{1, 0, 0}, 0.02f, {25000, 0, 0}, 1},
                                           PullCase{{0, 1, 0}, 0.02f, {0, 500, 0}, 1},
                                           PullCase{{0, 0, -2}, 0.04f, {0, 0, -25000}, 2},
                                           PullCase{{0.5f, -1, 0.5f}, 0.1f, {2500, -100, 2500}, 6}));

TEST(PlayerMovement, TimeThatIsNotPositiveStepsNothing) {
  for (float deltaTime : {0.0f, -0.5f}) {
    PhysicsManager physics;
    addGameBodies(physics, {30, 3, 0}, {0, 50, 0});
    // One real frame first gives the player a falling velocity, so that an unchanged velocity
    // afterwards means something.
    physics.updatePlayer({0, 50, 0}, {0, 50, 0}, 0.1f);
    const glm::vec3 velocity = velocityOf(physics.getPlayerBody());
    btTransform before;
    physics.getPlayerBody()->getMotionState()->getWorldTransform(before);

    // Target and position differ on purpose: neither may cause a pull or show up in the result,
    // which is the position held by the motion state.
    const glm::vec3 result = physics.updatePlayer({9, 9, 9}, {1, 2, 3}, deltaTime);
    EXPECT_EQ(result, glm::vec3(before.getOrigin().x(), before.getOrigin().y(), before.getOrigin().z()));
    EXPECT_EQ(velocityOf(physics.getPlayerBody()), velocity) << deltaTime;
    EXPECT_EQ(physics.getPlayerBody()->getTotalForce(), btVector3(0, 0, 0)) << deltaTime;
  }
}

class GroundHeight : public ::testing::Test {
 protected:
  tm_test::ScratchDirectory scratch;
  // Built from scratch, so it has to be declared after it: members are initialised in declaration
  // order.
  const std::string level = scratch.file("level.bullet");
};

TEST_F(GroundHeight, PlayerDroppedOnTheLandscapeRestsOnIt) {
  tm_test::writeTestWorld(level, {tm_test::FlatLandscape{vorn::facts::names.landscape, {0, 5, 0}, 50}}, {});
  PhysicsManager physics;
  addGameBodies(physics, {30, 3, 0}, {0, 15, 0});
  physics.loadWorldFile(level);

  glm::vec3 position(0, 15, 0);
  // Passing the position as its own target leaves no pull, so the player just falls for five
  // seconds.
  for (int i = 0; i < 300; ++i) position = physics.updatePlayer(position, position, frame);
  // The landscape at y = 5 plus the player's radius 2.
  EXPECT_NEAR(position.y, 7.0f, 0.05f);
  EXPECT_NEAR(position.x, 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(velocityOf(physics.getPlayerBody())), 0.0f, 0.05f);
  // Measured from the plane's origin the height would be 7.5, cut to 7; contact with the landscape
  // overrides that with 0.
  EXPECT_EQ(physics.getPlayerheight(), 0.0f) << "resting on the landscape";
}

TEST_F(GroundHeight, TruncatedHeightAboveThePlaneOriginAwayFromTheLandscape) {
  tm_test::writeTestWorld(level, {tm_test::FlatLandscape{vorn::facts::names.landscape, {1000, 5, 0}, 10}}, {});
  const struct {
    float aboveOrigin;
    float expected;
  } cases[] = {{7.4f, 7.0f}, {3.99f, 3.0f}, {-0.7f, 0.0f}, {-1.5f, -1.0f}, {0.0f, 0.0f}};
  // A landscape far out of reach must give the same heights as none at all.
  for (bool withLandscape : {true, false}) {
    PhysicsManager physics;
    addGameBodies(physics, {30, 3, 0}, {0, 10, 0});
    if (withLandscape) physics.loadWorldFile(level);
    ASSERT_EQ(physics.getBodiesByName().size(), withLandscape ? 1u : 0u);
    for (const auto& c : cases) {
      placePlayer(physics, {0, -0.5f + c.aboveOrigin, 0});
      EXPECT_EQ(physics.getPlayerheight(), c.expected) << c.aboveOrigin << " landscape " << withLandscape;
    }
  }
}

TEST_F(GroundHeight, TouchingTheLandscapeIsHeightZeroAtAnyHeight) {
  tm_test::writeTestWorld(level, {tm_test::FlatLandscape{vorn::facts::names.landscape, {0, 40, 0}, 20}},
                          {{"Barn", {0, 45, 30}, {2, 2, 2}}});
  PhysicsManager physics;
  addGameBodies(physics, {30, 3, 0}, {0, 10, 0});
  physics.loadWorldFile(level);

  placePlayer(physics, {0, 41.9f, 0});  // radius 2: just inside the surface
  EXPECT_EQ(physics.getPlayerheight(), 0.0f);
  placePlayer(physics, {0, 38.1f, 0});  // from below
  EXPECT_EQ(physics.getPlayerheight(), 0.0f);
  // The sphere's lowest point is at 41, above the surface at 40, so the height is 43 + 0.5 = 43.5,
  // cut to 43.
  placePlayer(physics, {0, 43.0f, 0});  // a unit clear of it
  EXPECT_EQ(physics.getPlayerheight(), 43.0f);
  // The barn's near side is at z = 28 and the sphere reaches 29.5, so they overlap, yet the height
  // is still 45.5 cut to 45.
  placePlayer(physics, {0, 45.0f, 27.5f});  // touching another named body only
  EXPECT_EQ(physics.getPlayerheight(), 45.0f);
}

TEST(PickUp, BoxFollowsTheCubeUntilThePlayerTouchesIt) {
  PhysicsManager physics;
  vorn::PlayerState playerState;
  addGameBodies(physics, {30, 3, 0}, {0, 2.5f, 0});
  btRigidBody* plane = physics.getGravityFreeBodies()[1];

  // The cube moves toward the player; the box is placed on it each frame. (A
  // sphere this large reports contacts a little before it touches.)
  for (float x = 12.0f; x > 4.5f; x -= 1.0f) {
    const glm::mat4 cube = glm::scale(translation({x, 2.5f, 0}), glm::vec3(0.5f));
    // True means the box is still being carried; the green value stays at its starting 50
    // meanwhile.
    ASSERT_TRUE(physics.moveObjects(glm::value_ptr(cube), playerState)) << x;
    const btTransform& box = physics.getGravityFreeBodies()[0]->getCenterOfMassTransform();
    EXPECT_EQ(box.getOrigin(), btVector3(x, 2.5f, 0));
    EXPECT_EQ(box.getBasis()[0][0], 0.5f) << "the cube's scale stays in";
    EXPECT_EQ(playerState.getColours().at("green").w, 50.0f);
  }

  // The box's centre is just 0.05 outside the player's surface, so its near side reaches into the
  // sphere.
  const glm::mat4 touching = translation({2.05f, 2.5f, 0});
  EXPECT_FALSE(physics.moveObjects(glm::value_ptr(touching), playerState));
  // Picking up adds 10 to green once; the repeated call further down must not add it again.
  EXPECT_EQ(playerState.getColours().at("green").w, 60.0f);
  EXPECT_EQ(physics.getGravityFreeBodies().size(), 1);
  // With the box gone the plane moves up to index 0, where code that takes the first gravity-free
  // body will now find it.
  EXPECT_EQ(physics.getGravityFreeBodies()[0], plane);
  EXPECT_EQ(physics.getWorld().getNumCollisionObjects(), 2);
  EXPECT_EQ(physics.getCollisionShapes().size(), 3) << "shapes stay until teardown";

  // Heights are measured against the plane from now on, and a further call
  // (the game makes none) leaves the plane where it is.
  placePlayer(physics, {0, 4.5f, 0});
  // 4.5 above zero is 5.0 above the plane's origin at -0.5.
  EXPECT_EQ(physics.getPlayerheight(), 5.0f);
  EXPECT_FALSE(physics.moveObjects(glm::value_ptr(touching), playerState));
  EXPECT_EQ(plane->getWorldTransform().getOrigin(), btVector3(0, -0.5f, 0));
  EXPECT_EQ(playerState.getColours().at("green").w, 60.0f);
}

}  // namespace
