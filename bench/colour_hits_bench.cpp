#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>
#include <vector>

#include "bench/OffLevelShots.h"
#include "physics/PhysicsManager.h"
#include "render/Mesh.h"

// The colour-hit step of a frame against the shipped level's named bodies, with
// live shots resting where they touch none of them: every shot stays, so every
// frame meets every pair again. Run from the source root, where the level lies.
namespace {

void BM_ColourHits(benchmark::State& state) {
  const int shotCount = static_cast<int>(state.range(0));
  PhysicsManager physics;
  physics.addObject('w', 0.0f, glm::mat4(1.0f), glm::vec3(0.0f));
  if (physics.getBodiesByName().empty()) {
    state.SkipWithError("the level's world file did not load: run from the source root");
    return;
  }
  tm_bench::addShotsOffLevel(physics, shotCount);
  const std::map<std::string, int> meshIndexByName = tm_bench::meshIndexForEveryBody(physics);

  std::vector<vorn::scene::Mesh> meshes;
  const glm::vec3 red(1.0f, 0.0f, 0.0f);
  for (auto _ : state) {
    physics.colourCubesAtCollision(meshes, red, meshIndexByName);
  }
  if (physics.getShotSpheres().size() != shotCount) {
    state.SkipWithError("a shot placed off the level was used up");
  }
  state.counters["pairs"] = static_cast<double>(physics.getBodiesByName().size()) * shotCount;
}
BENCHMARK(BM_ColourHits)->Arg(0)->Arg(10)->Arg(50)->Arg(250)->Unit(benchmark::kMicrosecond);

}  // namespace
