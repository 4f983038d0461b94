// The generated level as the game reads it: the OBJ through Assimp with the
// game's post-processing, the collision world through the game's physics code.
#include <gtest/gtest.h>

#include <BulletWorldImporter/btBulletWorldImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <set>
#include <string>

#include "physics/PhysicsManager.h"
#include "tools/assets/AssetTree.h"
#include "tools/assets/Level.h"
#include "view/Frustum.h"

namespace {


constexpr unsigned kGameImportFlags = aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_FlipUVs;

struct LevelMesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<unsigned> indices;
  std::string texture;  // diffuse map as the material names it
};

// Mesh data by node name, as the game's model import walks the scene.
class ImportedLevel {
 public:
  ImportedLevel() {
    scene = importer.ReadFile(vorn::facts::treePath(vorn::facts::assetFiles.levelModel), kGameImportFlags);
    if (scene == nullptr || scene->mRootNode == nullptr) return;
    walk(scene->mRootNode);
  }

  Assimp::Importer importer;
  const aiScene* scene = nullptr;
  std::vector<std::string> meshNames;  // one entry per mesh, in import order
  std::map<std::string, LevelMesh> meshes;

 private:
  void walk(const aiNode* node) {
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      const aiMesh* in = scene->mMeshes[node->mMeshes[i]];
      LevelMesh& out = meshes[node->mName.C_Str()];
      meshNames.push_back(node->mName.C_Str());
      const auto base = static_cast<unsigned>(out.positions.size());
      for (unsigned v = 0; v < in->mNumVertices; ++v) {
        out.positions.emplace_back(in->mVertices[v].x, in->mVertices[v].y, in->mVertices[v].z);
        out.normals.emplace_back(in->mNormals[v].x, in->mNormals[v].y, in->mNormals[v].z);
      }
      for (unsigned f = 0; f < in->mNumFaces; ++f) {
        for (unsigned k = 0; k < in->mFaces[f].mNumIndices; ++k) out.indices.push_back(base + in->mFaces[f].mIndices[k]);
      }
      aiString texture;
      if (scene->mMaterials[in->mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) {
        out.texture = texture.C_Str();
      }
    }
    for (unsigned c = 0; c < node->mNumChildren; ++c) walk(node->mChildren[c]);
  }
};

// The game's name rules and prices, restated as the player meets them.
enum class Paint { Brown, Blue, Green, Any };
struct Target {
  Paint paint;
  int points;
};

Target targetOf(const std::string& name) {
  auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, "Tree") == 0) return {Paint::Brown, 200};
  if (has("water") || (has("Window") && !has("aligment"))) return {Paint::Blue, 250};
  if (has("Leaf") || has("Landscape") || has("Grass")) return {Paint::Green, 150};
  return {Paint::Any, 100};
}

// Points a player can earn from `names` with 50 shots of each of the five
// colours, one shot per target; plain targets take whatever paint is left.
int pointsWithStartingPaint(const std::vector<std::string>& names) {
  constexpr int kShotsPerColour = 50;
  std::map<Paint, std::vector<int>> byPaint;
  for (const auto& name : names) byPaint[targetOf(name).paint].push_back(targetOf(name).points);
  int total = 0;
  int spare = 2 * kShotsPerColour;  // red and yellow only paint plain targets
  for (Paint paint : {Paint::Brown, Paint::Blue, Paint::Green}) {
    const int n = static_cast<int>(byPaint[paint].size());
    const int used = std::min(n, kShotsPerColour);
    for (int i = 0; i < used; ++i) total += byPaint[paint][i];
    spare += kShotsPerColour - used;
  }
  total += 100 * std::min(static_cast<int>(byPaint[Paint::Any].size()), spare);
  return total;
}

TEST(AssetsLevelRules, PointsCountOnlyTargetsThePaintCovers) {
  const std::vector<std::string> sixtyTrees(60, "OakTree");
  EXPECT_EQ(pointsWithStartingPaint(sixtyTrees), 50 * 200);
  // Unused brown, blue and green paint goes to plain targets.
  const std::vector<std::string> plain(160, "Rock");
  EXPECT_EQ(pointsWithStartingPaint(plain), 160 * 100);
  EXPECT_EQ(pointsWithStartingPaint({"Window_aligment_Ivy_Leaf", "Window_aligment_01", "Bay_Window_01", "Brook_water_01"}),
            150 + 100 + 250 + 250);
}

struct WorldBodies {
  struct Body {
    btVector3 min, max;
    btScalar margin;
  };
  std::map<std::string, Body> byName;
  int count = 0;
};

WorldBodies loadWorldBodies() {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  btBulletWorldImporter importer(&world);
  WorldBodies bodies;
  if (!importer.loadFile(vorn::facts::treePath(vorn::facts::assetFiles.levelWorld).c_str())) return bodies;
  bodies.count = importer.getNumRigidBodies();
  for (int i = 0; i < bodies.count; ++i) {
    btCollisionObject* object = importer.getRigidBodyByIndex(i);
    const char* name = importer.getNameForPointer(object);
    WorldBodies::Body body;
    btRigidBody::upcast(object)->getAabb(body.min, body.max);
    body.margin = object->getCollisionShape()->getMargin();
    if (name != nullptr) bodies.byName[name] = body;
  }
  importer.deleteAllData();
  return bodies;
}

TEST(AssetsLevel, EveryObjectIsOneTexturedMeshWithABodyOfTheSameName) {
  ImportedLevel level;
  ASSERT_NE(level.scene, nullptr) << level.importer.GetErrorString();

  // Names used once each: one node, one mesh, so a hit colours the whole object.
  const std::set<std::string> distinct(level.meshNames.begin(), level.meshNames.end());
  EXPECT_EQ(distinct.size(), level.meshNames.size());
  EXPECT_GE(distinct.size(), 60u);
  ASSERT_EQ(level.scene->mRootNode->mNumChildren, level.meshNames.size());
  for (unsigned c = 0; c < level.scene->mRootNode->mNumChildren; ++c) {
    EXPECT_EQ(level.scene->mRootNode->mChildren[c]->mNumMeshes, 1u) << level.scene->mRootNode->mChildren[c]->mName.C_Str();
  }

  const std::filesystem::path directory = std::filesystem::path(vorn::facts::treePath(vorn::facts::assetFiles.levelModel)).parent_path();
  for (const auto& [name, mesh] : level.meshes) {
    ASSERT_FALSE(mesh.texture.empty()) << name;
    EXPECT_TRUE(std::filesystem::is_regular_file(directory / mesh.texture)) << name << ": " << mesh.texture;
  }

  const WorldBodies world = loadWorldBodies();
  EXPECT_EQ(world.count, static_cast<int>(world.byName.size())) << "every body has a name of its own";
  std::set<std::string> bodyNames;
  for (const auto& entry : world.byName) bodyNames.insert(entry.first);
  EXPECT_EQ(bodyNames, distinct);
  EXPECT_EQ(bodyNames.count(vorn::facts::names.landscape), 1u);

  // Culling uses the body's box for the mesh: it must hold the mesh, and be tight.
  constexpr float kSlack = 0.05f;
  for (const auto& [name, body] : world.byName) {
    const auto found = level.meshes.find(name);
    if (found == level.meshes.end()) continue;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : found->second.positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const float allowance = body.margin + kSlack;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_LE(body.min[axis], lo[axis] + kSlack) << name << " axis " << axis;
      EXPECT_GE(body.max[axis], hi[axis] - kSlack) << name << " axis " << axis;
      EXPECT_GE(body.min[axis], lo[axis] - allowance) << name << " axis " << axis;
      EXPECT_LE(body.max[axis], hi[axis] + allowance) << name << " axis " << axis;
    }
  }
}

// Back faces are culled: each triangle must wind counter-clockwise around its
// normal, and each closed object must enclose positive volume with that winding.
TEST(AssetsLevel, TrianglesWindCounterClockwiseAroundOutwardNormals) {
  ImportedLevel level;
  ASSERT_NE(level.scene, nullptr);
  for (const auto& [name, mesh] : level.meshes) {
    double volume = 0.0;
    int misWound = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      const glm::vec3 a = mesh.positions[mesh.indices[i]];
      const glm::vec3 b = mesh.positions[mesh.indices[i + 1]];
      const glm::vec3 c = mesh.positions[mesh.indices[i + 2]];
      const glm::vec3 winding = glm::cross(b - a, c - a);
      if (glm::dot(winding, mesh.normals[mesh.indices[i]]) <= 0.0f) ++misWound;
      volume += glm::dot(a, glm::cross(b, c)) / 6.0;
      if (name == vorn::facts::names.landscape) EXPECT_GT(mesh.normals[mesh.indices[i]].y, 0.0f) << "landscape faces up";
    }
    EXPECT_EQ(misWound, 0) << name;
    if (name != vorn::facts::names.landscape) EXPECT_GT(volume, 0.0) << name;
  }
}

// Bullet's box of the body named `name` in the physics manager.
vorn::BoundingBox boxOf(const std::map<std::string, vorn::BoundingBox>& boxes, const std::string& name) {
  return boxes.at(name);
}

float distanceToBox(glm::vec3 p, const vorn::BoundingBox& box) {
  return glm::length(p - glm::clamp(p, box.min, box.max));
}

// The game's start-up order for the bodies the player meets, without GL.
class LevelPhysics : public ::testing::Test {
 protected:
  void SetUp() override {
    physics.addObject('p', 0.0f, glm::translate(glm::mat4(1.0f), {0.0f, -0.5f, 0.0f}), glm::vec3(0.0f));
    physics.addObject('c', 100.0f, glm::translate(glm::mat4(1.0f), vorn::facts::startPose.playerBody), glm::vec3(0.0f));
    physics.addObject('w', 0.0f, glm::translate(glm::mat4(1.0f), vorn::facts::startPose.playerBody), glm::vec3(0.0f));
    ASSERT_FALSE(physics.getBodiesByName().empty()) << "the world file did not load";
  }

  // Lets the player settle with no movement keys, as the first game frames do.
  glm::vec3 settle(float seconds) {
    glm::vec3 position = vorn::facts::startPose.playerBody;
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
      position = physics.updatePlayer(position, position, 1.0f / 60.0f);
    }
    return position;
  }

  PhysicsManager physics;
};

struct FirstHit : btCollisionWorld::ContactResultCallback {
  bool touched = false;
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                           int) override {
    touched = true;
    return 0;
  }
};

TEST_F(LevelPhysics, PlayerStartsClearOfEveryBodyAndComesToRestOnTheLandscape) {
  btRigidBody* player = physics.getPlayerBody();
  for (const auto& [name, object] : physics.getBodiesByName()) {
    FirstHit contact;
    physics.getWorld().contactPairTest(object, player, contact);
    EXPECT_FALSE(contact.touched) << "the start overlaps " << name;
  }

  const glm::vec3 rest = settle(3.0f);
  const float ground = vorn::assets::landscapeHeight(vorn::facts::startPose.playerBody.x, vorn::facts::startPose.playerBody.z);
  EXPECT_LT(ground, vorn::facts::startPose.playerBody.y - 2.0f) << "the sphere must drop onto the landscape";
  EXPECT_NEAR(rest.y, ground + 2.0f, 0.1f);
  EXPECT_NEAR(rest.x, vorn::facts::startPose.playerBody.x, 0.2f);
  EXPECT_NEAR(rest.z, vorn::facts::startPose.playerBody.z, 0.2f);
  EXPECT_EQ(physics.getPlayerheight(), 0.0f) << "resting on the landscape allows jumps";
}

TEST_F(LevelPhysics, NearTheStartThePaintBuysTwiceTheWinningScore) {
  std::vector<std::string> near;
  for (const auto& [name, box] : physics.getBoundingBoxes()) {
    if (distanceToBox(vorn::facts::startPose.playerBody, box) <= 80.0f) near.push_back(name);
  }
  EXPECT_GE(pointsWithStartingPaint(near), 2 * 3000);
}

// The view from the resting start: the game's projection and look-at.
vorn::Frustum startView(glm::vec3 eye) {
  const float yaw = glm::radians(vorn::facts::startPose.yawDegrees);
  const glm::vec3 direction(std::sin(yaw), 0.0f, std::cos(yaw));
  const glm::mat4 projection = glm::perspective(1.1344640f, 800.0f / 600.0f, 0.1f, 100.0f);
  vorn::Frustum frustum;
  frustum.extractPlanes(projection * glm::lookAt(eye, eye + direction, glm::vec3(0.0f, 1.0f, 0.0f)));
  return frustum;
}

// Fires a paint ball from the eye at `aim` as the mouse handler does and returns
// the first named body it touches, in the name order the colour hits use.
std::string shotLandsOn(PhysicsManager& physics, glm::vec3 eye, glm::vec3 aim) {
  const glm::vec3 back = -glm::normalize(aim - eye);
  physics.addObject('s', 1.0f, glm::translate(glm::mat4(1.0f), eye - back), glm::vec3(0.0f));
  physics.shootSpheres(back);
  btRigidBody* ball = physics.getShotSpheres()[physics.getShotSpheres().size() - 1];
  glm::vec3 position = eye;
  for (int frame = 0; frame < 60; ++frame) {
    position = physics.updatePlayer(position, position, 1.0f / 60.0f);
    for (const auto& [name, object] : physics.getBodiesByName()) {
      FirstHit contact;
      physics.getWorld().contactPairTest(object, ball, contact);
      if (contact.touched) return name;
    }
  }
  return "";
}

TEST_F(LevelPhysics, TargetsOfEveryKindWaitInViewAndTakeAShotAimedAtThem) {
  const glm::vec3 eye = settle(2.0f);
  const vorn::Frustum view = startView(eye);
  const auto boxes = physics.getBoundingBoxes();

  // The nearest target of each paint colour between 10 and 60 units, in view.
  std::map<Paint, std::string> nearest;
  std::map<Paint, float> nearestDistance;
  for (const auto& [name, box] : boxes) {
    if (name == vorn::facts::names.landscape) continue;
    const glm::vec3 centre = (box.min + box.max) * 0.5f;
    const float distance = glm::distance(eye, centre);
    if (distance < 10.0f || distance > 60.0f || !view.isBoxVisible(centre, centre)) continue;
    const Paint paint = targetOf(name).paint;
    if (!nearest.count(paint) || distance < nearestDistance[paint]) {
      nearest[paint] = name;
      nearestDistance[paint] = distance;
    }
  }
  for (Paint paint : {Paint::Brown, Paint::Blue, Paint::Green, Paint::Any}) {
    ASSERT_TRUE(nearest.count(paint)) << "no target for paint " << static_cast<int>(paint) << " in view";
  }
  // A window is the hardest: it sits on a house wall, which must not take its shot.
  std::string window;
  for (const auto& [name, box] : boxes) {
    if (name.find("Window") != std::string::npos && targetOf(name).paint == Paint::Blue && view.isBoxVisible(box.min, box.max) &&
        distanceToBox(eye, box) < 60.0f) {
      window = name;
      break;
    }
  }
  ASSERT_FALSE(window.empty()) << "a window in view";
  nearest[Paint::Blue] = window;

  for (const auto& [paint, name] : nearest) {
    const vorn::BoundingBox box = boxOf(boxes, name);
    // Aim at the middle of the part above the ground; trunks at eye height,
    // below their crowns.
    glm::vec3 aim = (box.min + box.max) * 0.5f;
    const float ground = std::max(box.min.y, vorn::assets::landscapeHeight(aim.x, aim.z));
    aim.y = paint == Paint::Brown ? std::min(eye.y, box.max.y - 1.0f) : (ground + box.max.y) * 0.5f;
    EXPECT_EQ(shotLandsOn(physics, eye, aim), name) << "aimed at " << name;
  }
}

}  // namespace

namespace {

using vorn::assets::kCubeRunEnd;
using vorn::assets::kCubeRunStart;
using vorn::assets::kWayEnd;

constexpr float kPlayerRadius = 2.0f;
// The big cube is 0.6 across (edge 0.2 scaled by 3), so it reaches half its diagonal
// from its centre; the small cubes circle 0.7 from it, each reaching 0.17 further.
constexpr float kCubeReach = 0.7f + 0.18f;
constexpr float kBigCubeHalfDiagonal = 0.52f;

// Distance in the ground plane (x, z) from a point to a body's box.
float groundDistanceToBox(glm::vec2 p, const vorn::BoundingBox& box) {
  const glm::vec2 nearest = glm::clamp(p, glm::vec2(box.min.x, box.min.z), glm::vec2(box.max.x, box.max.z));
  return glm::distance(p, nearest);
}

// The least ground distance from the segment a-b to the box, sampled every 0.25 units.
float groundDistanceToBox(glm::vec2 a, glm::vec2 b, const vorn::BoundingBox& box) {
  const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 0.25f));
  float least = groundDistanceToBox(a, box);
  for (int i = 1; i <= steps; ++i) least = std::min(least, groundDistanceToBox(glm::mix(a, b, float(i) / steps), box));
  return least;
}

TEST_F(LevelPhysics, TheBigCubesRunFloatsOverOpenGroundAPlayerCanReach) {
  const glm::vec2 runStart(kCubeRunStart.x, kCubeRunStart.z), runEnd(kCubeRunEnd.x, kCubeRunEnd.z);
  // The whole run, a step beyond each end, with the small cubes around it, above the
  // ground; and low enough that a player on the ground touches the cube's box.
  for (float z = runStart.y - 1.0f; z <= runEnd.y + 1.0f; z += 0.5f) {
    for (int k = 0; k < 8; ++k) {
      const float x = runStart.x + kCubeReach * static_cast<float>(std::cos(k * M_PI / 4.0));
      const float zz = z + kCubeReach * static_cast<float>(std::sin(k * M_PI / 4.0));
      const float ground = vorn::assets::landscapeHeight(x, zz);
      EXPECT_LT(ground, kCubeRunStart.y - kBigCubeHalfDiagonal - 0.3f) << "the ground reaches the cubes at z = " << z;
      EXPECT_GT(ground + kPlayerRadius, kCubeRunStart.y) << "a player's sphere passes over the cube at z = " << z;
    }
  }
  // Room all along it for a player's sphere on either side: no body but the landscape
  // near enough for a player touching the cube to touch it too.
  for (const auto& [name, box] : physics.getBoundingBoxes()) {
    if (name == vorn::facts::names.landscape) continue;
    EXPECT_GT(groundDistanceToBox(runStart, runEnd, box), kBigCubeHalfDiagonal + 2.0f * kPlayerRadius) << name;
  }
}

TEST_F(LevelPhysics, AStraightWayLeadsFromTheStartToTheCubesRun) {
  const glm::vec2 start(vorn::facts::startPose.playerBody.x, vorn::facts::startPose.playerBody.z);
  // Nothing stands on the way: a player's sphere passes every body with room to spare.
  for (const auto& [name, box] : physics.getBoundingBoxes()) {
    if (name == vorn::facts::names.landscape) continue;
    EXPECT_GT(groundDistanceToBox(start, kWayEnd, box), kPlayerRadius + 0.5f) << name << " stands on the way";
  }
  // The ground along it is walkable: no slope steeper than 1 in 4 over a step of 2 units.
  const int steps = static_cast<int>(glm::distance(start, kWayEnd) / 2.0f);
  for (int i = 0; i < steps; ++i) {
    const glm::vec2 a = glm::mix(start, kWayEnd, float(i) / steps), b = glm::mix(start, kWayEnd, float(i + 1) / steps);
    const float rise = vorn::assets::landscapeHeight(b.x, b.y) - vorn::assets::landscapeHeight(a.x, a.y);
    EXPECT_LT(std::abs(rise) / glm::distance(a, b), 0.25f) << "at " << a.x << ", " << a.y;
  }
  // It ends on the run, between its ends.
  EXPECT_EQ(kWayEnd.x, kCubeRunStart.x);
  EXPECT_GT(kWayEnd.y, kCubeRunStart.z + 2.0f);
  EXPECT_LT(kWayEnd.y, kCubeRunEnd.z - 2.0f);
}

// Two triangles of different meshes that lie in nearly one plane, face the same way and
// overlap there make the depth test flicker between them from frame to frame. (Faces
// back to back, like a wall's top under its roof, never show together: back faces are
// culled.)
struct Triangle {
  glm::vec3 a, b, c;
  glm::vec3 normal;
  glm::vec3 min, max;
  const std::string* mesh;
};

// Whether two triangles in one plane (normal n) overlap with some area: no edge of
// either separates them by more than a hair.
bool overlapInPlane(const Triangle& s, const Triangle& t, glm::vec3 n) {
  const glm::vec3 u = glm::normalize(std::abs(n.x) < 0.9f ? glm::cross(n, glm::vec3(1, 0, 0)) : glm::cross(n, glm::vec3(0, 1, 0)));
  const glm::vec3 v = glm::cross(n, u);
  auto flat = [&](glm::vec3 p) { return glm::vec2(glm::dot(p, u), glm::dot(p, v)); };
  const glm::vec2 first[3] = {flat(s.a), flat(s.b), flat(s.c)};
  const glm::vec2 second[3] = {flat(t.a), flat(t.b), flat(t.c)};
  for (const glm::vec2* shape : {first, second}) {
    for (int e = 0; e < 3; ++e) {
      const glm::vec2 edge = shape[(e + 1) % 3] - shape[e];
      if (glm::length(edge) < 1e-6f) continue;
      const glm::vec2 axis = glm::normalize(glm::vec2(-edge.y, edge.x));
      float minS = 1e30f, maxS = -1e30f, minT = 1e30f, maxT = -1e30f;
      for (int k = 0; k < 3; ++k) {
        minS = std::min(minS, glm::dot(first[k], axis));
        maxS = std::max(maxS, glm::dot(first[k], axis));
        minT = std::min(minT, glm::dot(second[k], axis));
        maxT = std::max(maxT, glm::dot(second[k], axis));
      }
      if (std::min(maxS, maxT) - std::max(minS, minT) < 1e-3f) return false;
    }
  }
  return true;
}

TEST(AssetsLevel, NoTwoMeshesShareASurface) {
  ImportedLevel level;
  ASSERT_NE(level.scene, nullptr);
  std::vector<Triangle> triangles;
  for (const auto& [name, mesh] : level.meshes) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      Triangle t{mesh.positions[mesh.indices[i]], mesh.positions[mesh.indices[i + 1]], mesh.positions[mesh.indices[i + 2]],
                 {}, {}, {}, &name};
      const glm::vec3 cross = glm::cross(t.b - t.a, t.c - t.a);
      if (glm::length(cross) < 1e-8f) continue;
      t.normal = glm::normalize(cross);
      t.min = glm::min(t.a, glm::min(t.b, t.c));
      t.max = glm::max(t.a, glm::max(t.b, t.c));
      triangles.push_back(t);
    }
  }
  // Pairs found through a coarse grid over the ground plane.
  constexpr float kCell = 4.0f;
  constexpr float kPlaneTolerance = 0.01f;  // nearer than this, the depth buffer cannot tell them apart
  std::map<std::pair<int, int>, std::vector<std::size_t>> cells;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    for (int cx = int(std::floor(triangles[i].min.x / kCell)); cx <= int(std::floor(triangles[i].max.x / kCell)); ++cx)
      for (int cz = int(std::floor(triangles[i].min.z / kCell)); cz <= int(std::floor(triangles[i].max.z / kCell)); ++cz)
        cells[{cx, cz}].push_back(i);
  }
  std::set<std::pair<std::size_t, std::size_t>> reported;
  for (const auto& [cell, members] : cells) {
    for (std::size_t p = 0; p < members.size(); ++p) {
      for (std::size_t q = p + 1; q < members.size(); ++q) {
        const Triangle& s = triangles[members[p]];
        const Triangle& t = triangles[members[q]];
        if (*s.mesh == *t.mesh || glm::dot(s.normal, t.normal) < 0.999f) continue;
        if (glm::any(glm::lessThan(s.max + kPlaneTolerance, t.min)) || glm::any(glm::lessThan(t.max + kPlaneTolerance, s.min)))
          continue;
        const float offsets[3] = {glm::dot(s.normal, t.a - s.a), glm::dot(s.normal, t.b - s.a), glm::dot(s.normal, t.c - s.a)};
        if (std::abs(offsets[0]) > kPlaneTolerance || std::abs(offsets[1]) > kPlaneTolerance ||
            std::abs(offsets[2]) > kPlaneTolerance)
          continue;
        if (!overlapInPlane(s, t, s.normal)) continue;
        const auto pair = std::minmax(members[p], members[q]);
        if (reported.insert(pair).second)
          ADD_FAILURE() << *s.mesh << " and " << *t.mesh << " share a surface near (" << s.a.x << ", " << s.a.y << ", "
                        << s.a.z << ")";
      }
    }
  }
}

}  // namespace
