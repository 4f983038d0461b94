#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "bench/OffLevelShots.h"
#include "physics/PhysicsManager.h"
#include "render/Mesh.h"

// One frame's colour hits against the shipped level's named bodies: the frame's
// colour-hit step, then the world stepped by the frame time in the game's fixed steps,
// with live shots resting where they touch none of the bodies: every shot stays, so
// every test meets every pair again. The test of shots against bodies runs once a frame
// in some versions of the game and after every step in others: timing the step with it
// compares them at any frame time. Run from the run tree, where the level lies.
namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
constexpr int kMaxSteps = 10;

void BM_ColourHits(benchmark::State& state) {
  const int shotCount = static_cast<int>(state.range(0));
  const int stepsPerFrame = static_cast<int>(state.range(1));
  PhysicsManager physics;
  physics.addObject('p', 0.0f, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.5f, 0.0f)), glm::vec3(0.0f));
  physics.addObject('w', 0.0f, glm::mat4(1.0f), glm::vec3(0.0f));
  if (physics.getBodiesByName().empty()) {
    state.SkipWithError("the level's world file did not load: run from the run tree");
    return;
  }
  tm_bench::addShotsOffLevel(physics, shotCount);
  const std::map<std::string, int> meshIndexByName = tm_bench::meshIndexForEveryBody(physics);

  std::vector<vorn::scene::Mesh> meshes;
  const glm::vec3 red(1.0f, 0.0f, 0.0f);
  const float frameTime = static_cast<float>(stepsPerFrame) * kFixedStep;
  for (auto _ : state) {
    physics.colourCubesAtCollision(meshes, red, meshIndexByName);
    physics.getWorld().stepSimulation(frameTime, kMaxSteps, kFixedStep);
  }
  if (physics.getShotSpheres().size() != shotCount) {
    state.SkipWithError("a shot placed off the level was used up");
  }
  state.counters["pairs"] = static_cast<double>(physics.getBodiesByName().size()) * shotCount;
}
BENCHMARK(BM_ColourHits)
    ->ArgNames({"shots", "steps"})
    ->ArgsProduct({{0, 10, 50, 250}, {1, 6, 10}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
