/*
 * Checks how addObject turns a kind letter, a mass, a matrix and a size into a rigid body, and in
 * which of the manager's lists that body lands. A table with one row per kind drives the main
 * test; the others cover an empty world, unknown letters, scaled matrices and the game's usual
 * set-up. Bodies and shapes are looked up by index, so the order of the addObject calls matters.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "physics/PhysicsManager.h"

namespace {

const glm::vec3 noSize(0.0f);
// Rigid-body flags a body has unless its kind replaces them.
constexpr int engineDefaultFlags = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;

glm::mat4 translation(float x, float y, float z) {
  return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

// The cast is unchecked, so the shape type must be known to be a sphere before calling.
btScalar radiusOf(const btCollisionShape* shape) {
  return static_cast<const btSphereShape*>(shape)->getRadius();
}

TEST(PhysicsWorld, StartsWithGravityAndNothingInIt) {
  PhysicsManager physics;
  EXPECT_EQ(physics.getWorld().getGravity(), btVector3(0.0f, -9.81f, 0.0f));
  EXPECT_EQ(physics.getWorld().getNumCollisionObjects(), 0);
  EXPECT_EQ(physics.getPlayerBody(), nullptr);
  EXPECT_TRUE(physics.getBoundingBoxes().empty());
}

// One row per kind: the body it makes and where the manager keeps it.
struct KindCase {
  char kind;
  float mass;
  int shapeType;
  btScalar radius;  // spheres only
  btScalar linearDamping;
  btVector3 angularFactor;
  int activationState;
  int flags;
  enum class List { None, Player, GravityFree, Shots } list;
};

class PhysicsWorldKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PhysicsWorldKinds, AddObjectMakesTheBodyOfItsKind) {
  const KindCase& c = GetParam();
  PhysicsManager physics;
  // The three size components show who reads what: kind 'l' takes its radius 0.7 from x, while 'c'
  // and 's' keep fixed radii of 2.0 and 0.2 whatever size is passed.
  physics.addObject(c.kind, c.mass, translation(1, 2, 3), glm::vec3(0.7f, 9, 9));

  ASSERT_EQ(physics.getWorld().getNumCollisionObjects(), 1);
  ASSERT_EQ(physics.getCollisionShapes().size(), 1);
  // upcast gives null for a collision object that is not a rigid body.
  btRigidBody* body = btRigidBody::upcast(physics.getWorld().getCollisionObjectArray()[0]);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getCollisionShape(), physics.getCollisionShapes()[0]);
  EXPECT_EQ(body->getCollisionShape()->getShapeType(), c.shapeType);
  if (c.shapeType == SPHERE_SHAPE_PROXYTYPE) {
    EXPECT_EQ(radiusOf(body->getCollisionShape()), c.radius);
  }
  // Bullet stores the inverse mass and divides to return it, so the result may be off by rounding.
  EXPECT_FLOAT_EQ(body->getMass(), c.mass);
  EXPECT_FLOAT_EQ(body->getLinearDamping(), c.linearDamping);
  EXPECT_EQ(body->getAngularFactor(), c.angularFactor);
  EXPECT_EQ(body->getActivationState(), c.activationState);
  EXPECT_EQ(body->getFlags(), c.flags);
  EXPECT_EQ(body->getWorldTransform().getOrigin(), btVector3(1, 2, 3));
  ASSERT_NE(body->getMotionState(), nullptr);

  using List = KindCase::List;
  // The expectations for the lists a kind does not belong to matter as well: a body filed twice
  // would fail here.
  EXPECT_EQ(physics.getPlayerBody(), c.list == List::Player ? body : nullptr);
  EXPECT_EQ(physics.getGravityFreeBodies().size(), c.list == List::GravityFree ? 1 : 0);
  EXPECT_EQ(physics.getShotSpheres().size(), c.list == List::Shots ? 1 : 0);
}

// Flags are compared whole: 'b' and 'p' carry the no-gravity flag in place of the default, not
// added to it. The player 'c' may turn about y but not roll, and never falls asleep. The kind
// letter becomes the test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsWorldKinds,
    ::testing::Values(
        KindCase{'b', 0.1f, BOX_SHAPE_PROXYTYPE, 0, 0, {1, 1, 1}, ACTIVE_TAG,
                 BT_DISABLE_WORLD_GRAVITY, KindCase::List::GravityFree},
        KindCase{'c', 100.0f, SPHERE_SHAPE_PROXYTYPE, 2.0f, 0.9f, {0, 1, 0},
                 DISABLE_DEACTIVATION, engineDefaultFlags, KindCase::List::Player},
        KindCase{'l', 5.0f, SPHERE_SHAPE_PROXYTYPE, 0.7f, 0, {1, 1, 1}, ACTIVE_TAG,
                 engineDefaultFlags, KindCase::List::None},
        // A static body enters the world asleep.
        KindCase{'p', 0.0f, STATIC_PLANE_PROXYTYPE, 0, 0, {1, 1, 1}, ISLAND_SLEEPING,
                 BT_DISABLE_WORLD_GRAVITY,
                 KindCase::List::GravityFree},
        KindCase{'s', 1.0f, SPHERE_SHAPE_PROXYTYPE, 0.2f, 0, {1, 1, 1}, ACTIVE_TAG,
                 engineDefaultFlags, KindCase::List::Shots}),
    [](const auto& info) { return std::string(1, info.param.kind); });

// The capital 'B' shows that letters are matched by case. No shape may be left behind either, as
// the shape list is checked along with the world.
TEST(PhysicsWorld, UnknownKindsAddNothing) {
  PhysicsManager physics;
  for (char kind : {'x', 'B', '\0'}) physics.addObject(kind, 1.0f, glm::mat4(1.0f), noSize);
  EXPECT_EQ(physics.getWorld().getNumCollisionObjects(), 0);
  EXPECT_EQ(physics.getCollisionShapes().size(), 0);
}

// A turned and scaled cube makes any re-normalising or transposing of the matrix visible, which a
// plain translation would hide.
TEST(PhysicsWorld, StartTransformKeepsTheMatrixUnchangedIncludingScale) {
  PhysicsManager physics;
  glm::mat4 cube = glm::translate(glm::mat4(1.0f), glm::vec3(4, 5, -6));
  cube = glm::rotate(cube, 0.6f, glm::normalize(glm::vec3(1, 2, 3)));
  cube = glm::scale(cube, glm::vec3(3.0f));
  physics.addObject('b', 0.1f, cube, noSize);

  btTransform start;
  physics.getGravityFreeBodies()[0]->getMotionState()->getWorldTransform(start);
  const btTransform& placed = physics.getGravityFreeBodies()[0]->getWorldTransform();
  // The motion state and the body each hold a transform, and both must match the matrix given.
  for (const btTransform* t : {static_cast<const btTransform*>(&start), &placed}) {
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        // glm indexes by column first and Bullet by row first, hence the swapped indices.
        EXPECT_EQ(t->getBasis()[row][column], cube[column][row]) << row << "," << column;
      }
    }
    EXPECT_EQ(t->getOrigin(), btVector3(4, 5, -6));
  }
  // A pure rotation would have columns of length 1; length 3 proves that the scale survived.
  EXPECT_NEAR(placed.getBasis().getColumn(0).length(), 3.0f, 1e-5f);
}

TEST(PhysicsWorld, GameSetUpPutsTheBoxFirstAndThePlaneSurfaceAtHalfAUnit) {
  PhysicsManager physics;
  physics.addObject('b', 0.1f, translation(0, 3, 0), noSize);
  physics.addObject('p', 0.0f, translation(0, -0.5f, 0), noSize);
  physics.addObject('l', 1.0f, translation(10, 6, 0), glm::vec3(1.0f));

  const auto& gravityFree = physics.getGravityFreeBodies();
  // The sphere 'l' falls under gravity and so is missing from this list. The box has to come first
  // because moveObjects works on the list's first body.
  ASSERT_EQ(gravityFree.size(), 2);
  EXPECT_EQ(gravityFree[0]->getCollisionShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);
  EXPECT_EQ(gravityFree[1]->getCollisionShape()->getShapeType(), STATIC_PLANE_PROXYTYPE);
  EXPECT_EQ(gravityFree[1]->getWorldTransform().getOrigin().y(), -0.5f);
  const auto* plane = static_cast<const btStaticPlaneShape*>(gravityFree[1]->getCollisionShape());
  EXPECT_EQ(plane->getPlaneNormal(), btVector3(0, 1, 0));
  // The plane lies at its origin plus the constant along the normal: -0.5 + 1.0 = 0.5.
  EXPECT_EQ(plane->getPlaneConstant(), 1.0f);

  // The box hangs where it was put; a sphere of radius 1 comes to rest on the
  // plane's surface at y = 0.5.
  for (int frame = 0; frame < 240; ++frame) physics.getWorld().stepSimulation(1.0f / 60.0f, 10, 1.0f / 60.0f);
  // Exact equality holds because no gravity acts on the box and nothing touches it in these four
  // seconds.
  EXPECT_EQ(gravityFree[0]->getWorldTransform().getOrigin(), btVector3(0, 3, 0));
  // Index 2 is the third body added, the sphere; its rest height is the surface at 0.5 plus its
  // radius 1.
  const btCollisionObject* sphere = physics.getWorld().getCollisionObjectArray()[2];
  EXPECT_NEAR(sphere->getWorldTransform().getOrigin().y(), 1.5f, 0.05f);
}

}  // namespace
