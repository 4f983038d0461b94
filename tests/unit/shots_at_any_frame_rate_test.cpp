#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/Facts.h"
#include "physics/PhysicsManager.h"
#include "render/MeshRules.h"

// One fixed set of shots at the real level, played at frame times from 1/60 s to 1/4 s:
// a paint ball paints what it touches first, whatever the frame rate. Shots start
// where the game starts them, a unit in front of the eye inside the shooter's sphere.
// Needs the level's world file from the run tree (the tests' working directory).
namespace {

using vorn::scene::PaintState;

// A level mesh as far as paint goes: the game's colour rules, no GL.
struct PaintableMesh {
  std::string name;
  glm::vec3 targetColour;
  glm::vec3 colour = vorn::scene::kWhite;
  bool painted = false;

  void setColour(glm::vec3 offered) {
    const PaintState next = vorn::scene::offerColour({colour, painted}, targetColour, offered);
    colour = next.colour;
    painted = next.painted;
  }
};

struct Shot {
  const char* aim;
  glm::vec3 eye;
  glm::vec3 direction;  // unit length
  glm::vec3 colour;
};

// What one shot did: the mesh it painted (empty when none) and how.
struct Result {
  std::string mesh;
  PaintOutcome outcome = PaintOutcome::Taken;
  bool operator==(const Result& other) const { return mesh == other.mesh && outcome == other.outcome; }
};

void PrintTo(const Result& result, std::ostream* out) {
  static const char* const outcomes[] = {"scored", "taken", "refused"};
  *out << (result.mesh.empty() ? "nothing" : result.mesh + " " + outcomes[static_cast<int>(result.outcome)]);
}

std::string describe(const std::vector<Shot>& shots, const std::vector<Result>& results) {
  std::ostringstream text;
  for (std::size_t i = 0; i < results.size(); ++i) {
    text << "\n  " << shots[i].aim << ": ";
    PrintTo(results[i], &text);
  }
  return text.str();
}

glm::mat4 translation(glm::vec3 at) { return glm::translate(glm::mat4(1.0f), at); }

// The level as the game sets it up, with one paintable mesh per named body.
class Level {
 public:
  Level() {
    const glm::vec3 noSize(0.0f);
    physics.addObject('b', 0.1f, translation({0, -100, 0}), noSize);  // the pick-up box, out of the way
    physics.addObject('p', 0.0f, translation({0, -0.5f, 0}), noSize);
    physics.addObject('c', 100.0f, translation(vorn::facts::startPose.playerBody), noSize);
    physics.addObject('w', 0.0f, glm::mat4(1.0f), noSize);
    for (const auto& entry : physics.getBodiesByName()) {
      meshIndexByName[entry.first] = static_cast<int>(meshes.size());
      meshes.push_back({entry.first, vorn::scene::classifyMeshName(entry.first).targetColour});
    }
  }

  bool loaded() const { return physics.getBodiesByName().count(vorn::facts::names.landscape) == 1; }

  // The height of the landscape below (x, z).
  float groundAt(float x, float z) {
    const btVector3 from(x, 500.0f, z), to(x, -500.0f, z);
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    physics.getWorld().rayTest(from, to, ray);
    return ray.hasHit() ? ray.m_hitPointWorld.y() : 0.0f;
  }
  // The eye of a player standing at (x, z): the centre of its sphere.
  glm::vec3 eyeAt(float x, float z) { return {x, groundAt(x, z) + vorn::facts::startPose.playerRadius, z}; }

  glm::vec3 centreOf(const std::string& body) const {
    const vorn::BoundingBox box = physics.getBoundingBoxes().at(body);  // a copy: the map is returned by value
    return 0.5f * (box.min + box.max);
  }

  // Stands the player at `eye`, fires `shot` as the game does and plays frames of
  // `frameTime` until the ball has painted or two seconds of game time have passed.
  Result play(const Shot& shot, float frameTime) {
    btRigidBody& player = *physics.getPlayerBody();
    const btTransform placed(btMatrix3x3::getIdentity(), btVector3(shot.eye.x, shot.eye.y, shot.eye.z));
    player.setWorldTransform(placed);
    player.getMotionState()->setWorldTransform(placed);
    player.setLinearVelocity(btVector3(0, 0, 0));
    glm::vec3 position = shot.eye;

    for (float time = 0.0f; time < 2.0f; time += frameTime) {
      const std::vector<PaintHit> hits = physics.colourCubesAtCollision(meshes, shot.colour, meshIndexByName);
      if (!hits.empty()) return {hits.front().body, hits.front().outcome};
      if (time == 0.0f) {
        const glm::vec3 backAxis = -shot.direction;
        physics.addObject('s', 1.0f, translation(shot.eye - backAxis), glm::vec3(0.0f));
        physics.shootSpheres(backAxis);
      }
      position = physics.updatePlayer(position, position, frameTime);
    }
    return {};
  }

  PhysicsManager physics;
  std::vector<PaintableMesh> meshes;
  std::map<std::string, int> meshIndexByName;
};

// The direction `pitch` radians below the horizon at the start's heading.
glm::vec3 startHeading(float pitch) {
  const float yaw = glm::radians(vorn::facts::startPose.yawDegrees);
  return {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

// From `distance` units away on the line from the start to `target`, at eye height.
Shot shotAt(Level& level, const char* aim, glm::vec3 target, float distance, glm::vec3 colour) {
  const glm::vec3 start = vorn::facts::startPose.playerBody;
  const glm::vec3 across = glm::normalize(glm::vec3(start.x - target.x, 0.0f, start.z - target.z));
  const glm::vec3 standing = target + distance * across;
  const glm::vec3 eye = level.eyeAt(standing.x, standing.z);
  return {aim, eye, glm::normalize(target - eye), colour};
}

// From the start at `target`, aimed above it by the drop the ball gathers on its way.
Shot lobbedFromTheStart(Level& level, const char* aim, glm::vec3 target, glm::vec3 colour) {
  const glm::vec3 eye = level.eyeAt(vorn::facts::startPose.playerBody.x, vorn::facts::startPose.playerBody.z);
  const float flight = glm::length(target - eye) / 100.0f;  // seconds, at the shot's speed
  const glm::vec3 aimedAt = target + glm::vec3(0.0f, 0.5f * 9.81f * flight * flight, 0.0f);
  return {aim, eye, glm::normalize(aimedAt - eye), colour};
}

TEST(ShotsAtAnyFrameRate, EveryFrameTimePaintsTheSameMeshesWithTheSameOutcomesInTheSameOrder) {
  const vorn::facts::PaintColours& paint = vorn::facts::paint;
  const std::string landscape = vorn::facts::names.landscape;
  std::vector<Shot> shots;
  {
    Level level;
    ASSERT_TRUE(level.loaded()) << "the level's world file, from the run tree";
    const glm::vec3 start = level.eyeAt(vorn::facts::startPose.playerBody.x, vorn::facts::startPose.playerBody.z);
    shots = {
        {"straight down at the ground", start, {0, -1, 0}, paint.green},
        {"60 degrees down at the ground", start, startHeading(glm::radians(60.0f)), paint.green},
        {"30 degrees down at the ground", start, startHeading(glm::radians(30.0f)), paint.red},
        shotAt(level, "at a round bush", level.centreOf("Bush_01_Leaf"), 8.0f, paint.green),
        shotAt(level, "at a trunk", level.centreOf("Oak_01_Tree"), 8.0f, paint.brown),
        shotAt(level, "at a window", level.centreOf("Bay_Window_01"), 10.0f, paint.red),
        shotAt(level, "at a roof edge", level.centreOf("Roof_01"), 15.0f, paint.yellow),
        lobbedFromTheStart(level, "at a far trunk, the ball dropping", level.centreOf("Oak_03_Tree"), paint.brown),
    };
  }
  // In firing order, one world for all: the ground counts once.
  const std::vector<Result> expected = {
      {landscape, PaintOutcome::Scored},   {landscape, PaintOutcome::Taken},      {landscape, PaintOutcome::Refused},
      {"Bush_01_Leaf", PaintOutcome::Scored}, {"Oak_01_Tree", PaintOutcome::Scored}, {"Bay_Window_01", PaintOutcome::Refused},
      {"Roof_01", PaintOutcome::Scored},   {"Oak_03_Tree", PaintOutcome::Scored},
  };

  for (const float frameTime : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 10.0f, 1.0f / 4.0f}) {
    Level level;
    std::vector<Result> results;
    for (const Shot& shot : shots) results.push_back(level.play(shot, frameTime));
    EXPECT_TRUE(results == expected) << "frame time " << frameTime << " s:" << describe(shots, results);
  }
}

}  // namespace
