#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "physics/PhysicsManager.h"
#include "physics/PlayerState.h"
#include "render/Mesh.h"
#include "support/GlTest.h"
#include "engine/TestWorldFile.h"
#include "base/Facts.h"

// Shots painting the level meshes named like the bodies they hit. Meshes make GL
// buffers, hence a context.
namespace {

using ColourHits = tm_test::GlTest;

const glm::vec3 white(1, 1, 1), red(1, 0, 0), blue(0, 0, 1);
const glm::vec3 brown(139 / 255.0f, 69 / 255.0f, 19 / 255.0f);
const glm::vec3 noSize(0.0f);

vorn::scene::Mesh meshNamed(const std::string& name) {
  const std::vector<vorn::scene::Vertex> triangle = {
      {{0, 0, 0}, {0, 0, 1}, {0, 0}}, {{1, 0, 0}, {0, 0, 1}, {1, 0}}, {{0, 1, 0}, {0, 0, 1}, {0, 1}}};
  return vorn::scene::Mesh(triangle, {0, 1, 2}, {}, name);
}

glm::mat4 translation(glm::vec3 at) { return glm::translate(glm::mat4(1.0f), at); }

// A level of boxes (far from the landscape) with the game's own bodies; the
// player stands well away from the shots.
struct Level {
  explicit Level(const std::vector<tm_test::NamedBox>& boxes) {
    tm_test::writeTestWorld(path, {tm_test::FlatLandscape{vorn::facts::names.landscape, {1000, 0, 0}, 10}},
                            boxes);
    physics.addObject('b', 0.1f, translation({50, 3, 50}), noSize);
    physics.addObject('p', 0.0f, translation({0, -0.5f, 0}), noSize);
    physics.addObject('c', 100.0f, translation(player), noSize);
    physics.loadWorldFile(path);
  }

  void shotAt(glm::vec3 at) { physics.addObject('s', 1.0f, translation(at), noSize); }
  // One world step of a frame: the shots are tested for contacts at its end.
  void step() { player = physics.updatePlayer(player, player, 1.0f / 60.0f); }

  tm_test::ScratchDirectory scratch;
  const std::string path = scratch.file("level.bullet");
  PhysicsManager physics;
  glm::vec3 player{-40, 2.5f, 40};
};

TEST_F(ColourHits, ShotPaintsTheMeshOfTheBodyItHitsWithTheColourSelectedThen) {
  Level level({{"Barn", {0, 1, -10}, {2, 1, 1}}, {"Shed", {20, 1, -10}, {2, 1, 1}}});
  vorn::PlayerState playerState;
  std::vector<vorn::scene::Mesh> meshes = {meshNamed("Shed"), meshNamed("Barn")};
  const std::map<std::string, int> meshIndexByName = {{"Barn", 1}, {"Shed", 0}};

  // Eye at (0, 1.5, 0) looking along -z: the shot starts a unit in front of it.
  const glm::vec3 eye(0, 1.5f, 0), backAxis(0, 0, 1);
  level.shotAt(eye - backAxis);
  level.physics.shootSpheres(backAxis);
  playerState.usePaint();
  playerState.nextColour();  // yellow -> blue while the shot flies

  // A ball leaves the world in the step it touches and paints in the next frame's step.
  for (int frame = 0; frame < 30 && (level.physics.getShotSpheres().size() > 0 ||
                                      !level.physics.getShotContacts().empty()); ++frame) {
    const glm::vec4 selected = playerState.getCurrentColour().colour;
    level.physics.colourCubesAtCollision(meshes, glm::vec3(selected), meshIndexByName);
    level.player = level.physics.updatePlayer(level.player, level.player, 1.0f / 60.0f);
  }
  EXPECT_EQ(level.physics.getShotSpheres().size(), 0);
  EXPECT_TRUE(meshes[1].painted);
  EXPECT_EQ(meshes[1].colour, blue);
  EXPECT_FALSE(meshes[0].painted);
  EXPECT_EQ(meshes[0].colour, white);
  EXPECT_EQ(playerState.getColours().at("yellow").w, 49.0f);
}

TEST_F(ColourHits, TargetMeshTakesOnlyItsColourButEveryHitUsesUpTheShot) {
  Level level({{"OakTree", {0, 1, 0}, {1, 1, 1}}});
  std::vector<vorn::scene::Mesh> meshes = {meshNamed("OakTree")};

  level.shotAt({0, 2.1f, 0});
  level.step();
  level.physics.colourCubesAtCollision(meshes, red, {{"OakTree", 0}});
  EXPECT_EQ(level.physics.getShotSpheres().size(), 0);
  EXPECT_FALSE(meshes[0].painted);
  EXPECT_EQ(meshes[0].colour, white);

  level.shotAt({0, 2.1f, 0});
  level.step();
  level.physics.colourCubesAtCollision(meshes, brown, {{"OakTree", 0}});
  EXPECT_EQ(level.physics.getShotSpheres().size(), 0);
  EXPECT_TRUE(meshes[0].painted);
  EXPECT_EQ(meshes[0].colour, brown);
}

TEST_F(ColourHits, EachShotThatLeavesSaysWhereItTouchedAndWhetherItScoredWasTakenOrRefused) {
  Level level({{"OakTree", {0, 1, 0}, {1, 1, 1}}, {"Barn", {10, 1, 0}, {1, 1, 1}}});
  std::vector<vorn::scene::Mesh> meshes = {meshNamed("OakTree")};
  const std::map<std::string, int> treeOnly = {{"OakTree", 0}};
  struct Case {
    glm::vec3 shotAt;
    glm::vec3 colour;
    PaintOutcome outcome;
  };
  const Case cases[] = {
      {{0, 2.1f, 0}, red, PaintOutcome::Refused},   // a target of another colour: wasted
      {{0, 2.1f, 0}, brown, PaintOutcome::Scored},  // its own colour, first time: it counts now
      {{0, 2.1f, 0}, brown, PaintOutcome::Taken},   // again: no more points
      {{10, 2.1f, 0}, red, PaintOutcome::Taken},    // a body without a mesh
  };
  for (const Case& c : cases) {
    level.shotAt(c.shotAt);
    level.shotAt({0, 10, 0});  // touching nothing: stays, says nothing
    level.step();
    const std::vector<PaintHit> hits = level.physics.colourCubesAtCollision(meshes, c.colour, treeOnly);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].outcome, c.outcome);
    EXPECT_EQ(hits[0].colour, c.colour);
    EXPECT_NEAR(hits[0].position.x, c.shotAt.x, 0.02f);  // after one step of falling
    EXPECT_NEAR(hits[0].position.y, c.shotAt.y, 0.02f);
  }
}

TEST_F(ColourHits, BodyWithoutAMeshPaintsNoMesh) {
  Level level({{"Barn", {0, 1, 0}, {1, 1, 1}}});
  std::vector<vorn::scene::Mesh> meshes = {meshNamed("Shed")};
  const std::map<std::string, int> unknownName = {{"Shed", 0}};
  const std::map<std::string, int> indexPastTheList = {{"Barn", 1}, {"Shed", 0}};

  for (const auto& meshIndexByName : {unknownName, indexPastTheList}) {
    level.shotAt({0, 2.1f, 0});
    level.step();
    level.physics.colourCubesAtCollision(meshes, red, meshIndexByName);
    EXPECT_EQ(level.physics.getShotSpheres().size(), 0) << "the shot is used up";
    EXPECT_FALSE(meshes[0].painted);
  }
}

TEST_F(ColourHits, ShotsOfOneFramePaintTheFirstBodyInNameOrderTheyTouch) {
  // "A_Barn" spans x -1..1, "B_Shed" x 1.2..3.2.
  Level level({{"A_Barn", {0, 1, 0}, {1, 1, 1}}, {"B_Shed", {2.2f, 1, 0}, {1, 1, 1}}});
  std::vector<vorn::scene::Mesh> meshes = {meshNamed("A_Barn"), meshNamed("B_Shed")};
  const std::map<std::string, int> meshIndexByName = {{"A_Barn", 0}, {"B_Shed", 1}};

  level.shotAt({0, 2.1f, 0});  // on the barn
  level.shotAt({0, 10, 0});    // touching nothing
  level.shotAt({1.1f, 1, 0});  // touching both; moves into the first slot and so meets the shed
  level.step();
  level.physics.colourCubesAtCollision(meshes, red, meshIndexByName);

  EXPECT_EQ(level.physics.getShotSpheres().size(), 1);
  EXPECT_TRUE(meshes[0].painted);
  EXPECT_TRUE(meshes[1].painted);
  EXPECT_EQ(meshes[1].colour, red);
}

}  // namespace
