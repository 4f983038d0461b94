/*
 * Writes small Bullet world files into a scratch directory, loads them through PhysicsManager and
 * checks the bodies, names, bounds and console messages that result. The fixture saves one good
 * level before each of its tests; a test then loads it, copies it, damages its bytes or writes
 * another world over it. Where a load is refused, the tests expect just the three bodies added
 * beforehand, and no part of the file. The last test needs no world file: it gives
 * runInChildProcess steps that return, crash, abort, hang or print, and compares the outcomes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <csignal>
#include <functional>
#include <iostream>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "TestWorldFile.h"
#include "base/Facts.h"
#include "physics/PhysicsManager.h"
#include "physics/WorldFile.h"

namespace {

using tm_test::FlatLandscape;
using tm_test::NamedBox;

class WorldFile : public ::testing::Test {
 protected:
  // Bodies written out of name order, one name twice (the later body wins).
  void SetUp() override {
    // One landscape and four boxes make five bodies but only four different names. The loading
    // tests count on both numbers.
    tm_test::writeTestWorld(
        level, {FlatLandscape{}},
        {{"Window_3", {20, 1, 0}, {1, 1, 1}},
         {"OakTree", {-20, 2, 0}, {0.5f, 3, 0.5f}},
         {"Barn", {0, 2, 30}, {4, 2, 3}},
         {"OakTree", {-30, 2, 0}, {0.5f, 3, 0.5f}}});
  }

  // The manager's own bodies, as the game sets them up.
  static void addGameBodies(PhysicsManager& physics) {
    // Each of these calls adds one collision object. The expected counts of 3 in the tests below
    // depend on it.
    physics.addObject('b', 0.1f, glm::translate(glm::mat4(1.0f), glm::vec3(0, 3, 0)), glm::vec3(0));
    physics.addObject('p', 0.0f, glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.5f, 0)), glm::vec3(0));
    physics.addObject('c', 100.0f, glm::translate(glm::mat4(1.0f), glm::vec3(0, 20, 0)), glm::vec3(0));
  }

  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // caller loads the file. Opening it also truncates, so a short case keeps nothing of a longer
  // one written earlier to the same path.
  void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Must stay declared before level, whose initialiser calls it: members are initialised in the
  // order of declaration.
  tm_test::ScratchDirectory scratch;
  const std::string level = scratch.file("level.bullet");
};

TEST_F(WorldFile, NamesBodiesInByteOrderWithTheEnginesBounds) {
  PhysicsManager physics;
  addGameBodies(physics);
  physics.loadWorldFile(level);

  // Both OakTree bodies enter the world, although the name list that follows holds only one of
  // them.
  EXPECT_EQ(physics.getWorld().getNumCollisionObjects(), 3 + 5);
  std::vector<std::string> names;
  for (const auto& [name, body] : physics.getBodiesByName()) names.push_back(name);
  // The landscape's name has to sort between "Barn" and "OakTree" for this order to hold.
  EXPECT_EQ(names, (std::vector<std::string>{"Barn", vorn::facts::names.landscape, "OakTree", "Window_3"}));

  const auto bounds = physics.getBoundingBoxes();
  ASSERT_EQ(bounds.size(), names.size());
  for (const auto& [name, body] : physics.getBodiesByName()) {
    btVector3 min, max;
    btRigidBody::upcast(body)->getAabb(min, max);
    EXPECT_EQ(bounds.at(name).min, glm::vec3(min.x(), min.y(), min.z())) << name;
    EXPECT_EQ(bounds.at(name).max, glm::vec3(max.x(), max.y(), max.z())) << name;
  }
  // The later of two bodies with one name wins; bounds include the margin.
  EXPECT_NEAR(bounds.at("OakTree").min.x, -30.5f, 1e-5f);
  // The barn's centre is at height 2 with a half height of 2, so its top is at 4. Together the two
  // checks allow 4.0 to 4.1: the margin may enlarge the box, but the box may not be smaller than
  // the body.
  EXPECT_NEAR(bounds.at("Barn").max.y, 4.0f, 0.1f);
  EXPECT_GE(bounds.at("Barn").max.y, 4.0f);
  EXPECT_EQ(physics.getWorld().getGravity(), btVector3(0.0f, -9.81f, 0.0f));
}

TEST_F(WorldFile, GameKindReadsTheCapitalisedPathFromTheAssetTree) {
  tm_test::ScratchDirectory gameDirectory;
  const std::filesystem::path levelDirectory =
      std::filesystem::path(gameDirectory.path()) / "Quillmoor/Models/Level";
  std::filesystem::create_directories(levelDirectory);
  std::filesystem::copy_file(level, levelDirectory / "Free Cartoon Land 2.blend.bullet");

  const std::filesystem::path previous = std::filesystem::current_path();
  // addObject('w') is given no path, so the file is looked up from the working directory. The test
  // enters its own asset tree just for that call and then returns, since later tests use relative
  // paths too.
  std::filesystem::current_path(gameDirectory.path());
  PhysicsManager physics;
  physics.addObject('w', 0.0f, glm::mat4(1.0f), glm::vec3(0));
  std::filesystem::current_path(previous);

  EXPECT_EQ(physics.getBoundingBoxes().size(), 4u);
  // This test adds no game bodies, so a shape in the manager's list could only have come with the
  // level.
  EXPECT_EQ(physics.getCollisionShapes().size(), 0) << "the file's shapes stay the importer's";
}

TEST_F(WorldFile, UnusableFilesLeaveTheGameOnItsGroundPlane) {
  std::vector<char> good;
  ASSERT_TRUE(vorn::readWorldFileBytes(level, good));
  // Stops the test here if the file is short: the cuts and the random positions below assume well
  // over 12 bytes, and begin() + 12 must not pass the end.
  ASSERT_GT(good.size(), 1000u);

  std::vector<std::pair<std::string, std::vector<char>>> damaged;
  // An empty file, part of the 12-byte header, the header alone, half the file, and all but the
  // last byte.
  for (std::size_t length : {std::size_t{0}, std::size_t{8}, std::size_t{12}, good.size() / 2, good.size() - 1}) {
    damaged.emplace_back("cut to " + std::to_string(length), std::vector<char>(good.begin(), good.begin() + length));
  }
  // The fixed seed repeats the same damage on each run, so a failing trial can be found again by
  // its number.
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 8; ++trial) {
    std::vector<char> bytes = good;
    for (int change = 0; change < 16; ++change) {
      // Positions start at 12 to keep the header whole and put the damage in the data behind it. A
      // change may hit a byte twice or write the value it already had.
      bytes[std::uniform_int_distribution<std::size_t>(12, bytes.size() - 1)(random)] =
          static_cast<char>(random());
    }
    damaged.emplace_back("random bytes " + std::to_string(trial), bytes);
  }
  const std::string text = std::string("# Wavefront OBJ\no ") + vorn::facts::names.landscape + "\nv 0 0 0\n";
  damaged.emplace_back("a model file", std::vector<char>(text.begin(), text.end()));
  std::vector<char> headerOnly(good.begin(), good.begin() + 12);
  headerOnly.resize(4096, '\xff');
  damaged.emplace_back("a header over garbage", headerOnly);

  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    const std::string path = scratch.file("damaged.bullet");
    writeBytes(path, bytes);
    PhysicsManager physics;
    addGameBodies(physics);
    ::testing::internal::CaptureStdout();
    physics.loadWorldFile(path);
    const std::string said = ::testing::internal::GetCapturedStdout();
    // Random damage may miss everything the loader needs, so a successful load is accepted as
    // well. Only a refused file must print its message and leave no bodies behind.
    const bool rejected = physics.getBodiesByName().empty();
    if (rejected) {
      // A file the game cannot use is never passed over in silence.
      EXPECT_EQ(said.rfind("PHYSICS world file '" + path + "' ", 0), 0u) << said;
      EXPECT_TRUE(physics.getBoundingBoxes().empty());
      EXPECT_EQ(physics.getWorld().getNumCollisionObjects(), 3);
    }
    // Loaded or not, the world keeps running on the ground plane.
    glm::vec3 position(0, 20, 0);
    // 180 frames of 1/60 s are three seconds. Free fall would cover about 0.5 * 9.81 * 9 = 44
    // units in that time, from 20 down to about -24, so a height above 0 means the ground held.
    for (int frame = 0; frame < 180; ++frame) position = physics.updatePlayer(position, position, 1.0f / 60.0f);
    EXPECT_GT(position.y, 0.0f);
  }
}

TEST_F(WorldFile, BodiesTheGameCannotUseAreRefused) {
  // Well-formed files whose content would crash or poison later contact tests.
  const int corners[] = {0, 1, 2, 0, 2, 7};  // the second triangle names a missing vertex
  // Four vertices, numbered 0 to 3. Corner 7 would read numbers 21 to 23 of an array of 12.
  const btScalar points[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1};
  // Bullet keeps pointers to these arrays and does not copy them, so both must outlive the mesh
  // shape.
  btTriangleIndexVertexArray badIndices(2, const_cast<int*>(corners), 3 * sizeof(int), 4,
                                        const_cast<btScalar*>(points), 3 * sizeof(btScalar));
  btBvhTriangleMeshShape badMesh(&badIndices, true, false);
  btRigidBody badMeshBody(0.0f, nullptr, &badMesh);

  btBoxShape box(btVector3(1, 1, 1));
  btRigidBody lostBox(0.0f, nullptr, &box);
  // NaN compares false with every number, so a plain "greater than the limit" check would let this
  // position through.
  lostBox.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(NAN, 0, 0)));
  btRigidBody fineBox(0.0f, nullptr, &box);

  for (btRigidBody* bad : {&badMeshBody, &lostBox}) {
    // The sound box is saved beside the bad body and must vanish with it: one unusable body
    // refuses the whole file.
    tm_test::writeWorldOf(level, {{&fineBox, "Barn"}, {bad, vorn::facts::names.landscape}});
    PhysicsManager physics;
    addGameBodies(physics);
    physics.loadWorldFile(level);
    EXPECT_TRUE(physics.getBodiesByName().empty());
    EXPECT_EQ(physics.getWorld().getNumCollisionObjects(), 3);
  }
}

TEST_F(WorldFile, MissingFileAddsNothingAndSaysSo) {
  PhysicsManager physics;
  addGameBodies(physics);
  ::testing::internal::CaptureStdout();
  const std::string absent = scratch.file("absent.bullet");
  physics.loadWorldFile(absent);
  // Compares the whole message, line end included; the damaged files above are held only to its
  // beginning.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "PHYSICS world file '" + absent + "' cannot be read: the level has no collision bodies\n");
  EXPECT_TRUE(physics.getBodiesByName().empty());
  EXPECT_EQ(physics.getWorld().getNumCollisionObjects(), 3);
}

TEST(ChildProcessDryRun, OnlyAStepThatReturnsTrueAndEndsNormallySucceeds) {
  using namespace std::chrono_literals;
  using vorn::ChildRun;
  int changedInChild = 0;
  const struct {
    const char* what;
    std::function<bool()> step;
    ChildRun outcome;
  } cases[] = {
      {"returns true", [&] { return ++changedInChild > 0; }, ChildRun::Succeeded},
      {"returns false", [] { return false; }, ChildRun::Failed},
      {"crashes", [] { return std::raise(SIGSEGV) == 0; }, ChildRun::Failed},
      {"aborts", []() -> bool { std::abort(); }, ChildRun::Failed},
      {"hangs", [] { for (;;) pause(); return true; }, ChildRun::TimedOut},
      {"prints", [] { std::cout << "from the dry run" << std::endl; return true; }, ChildRun::Succeeded},
  };
  ::testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    // Only the hang may meet the limit: a crash in a sanitizer build takes the
    // sanitizer's report first, which can take seconds on a busy machine.
    const auto limit = c.outcome == ChildRun::TimedOut ? std::chrono::milliseconds(500) : std::chrono::milliseconds(60s);
    // The step runs in the child, so a crash or abort there comes back as an outcome and does not
    // end the test program.
    EXPECT_EQ(vorn::runInChildProcess(c.step, limit), c.outcome) << c.what;
  }
  // The printing step flushes with endl, so an empty capture means its text was kept away from
  // this output, not left waiting in a buffer.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the dry run is silent";
  // The first step raises its own copy to 1 and so returns true; run in this process, it would
  // leave 1 here.
  EXPECT_EQ(changedInChild, 0) << "the step ran in a copy of this process";
}

}  // namespace
