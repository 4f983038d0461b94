#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include "app/GameFrame.h"
#include "app/GameSound.h"
#include "app/GameState.h"
#include "app/SharedMatch.h"
#include "app/SharedPlay.h"
#include "bench/BenchGame.h"
#include "bench/OffLevelShots.h"
#include "render/RenderSettings.h"
#include "support/GameProcess.h"
#include "support/XSession.h"
#include "support/XvfbDisplay.h"

// The game's GL-side costs on the machine's software renderer: start-up phases with
// the shipped assets, one game frame's CPU work, and frames per second in a real
// window beside a loop that only clears and swaps. One game is assembled per
// process, as the game itself does, and kept for every benchmark. Run from the
// source root, where ./Quillmoor lies.
namespace {

using tm_bench::fixedFrameTime;
using tm_bench::MutedStandardOutput;
using tm_bench::resize;
using tm_bench::sharedGame;

constexpr int settleSteps = 180;  // three seconds for new shots to come to rest

// Brings the shared game's live shots up to `count` (they are never removed: off
// the level nothing uses them up) and lets new ones come to rest.
void liveShots(vorn::Game& game, int count) {
  PhysicsManager& physics = *game.scene.physics;
  const int missing = count - physics.getShotSpheres().size();
  if (missing <= 0) return;
  tm_bench::addShotsOffLevel(physics, missing);
  for (int i = 0; i < settleSteps; ++i) physics.getWorld().stepSimulation(fixedFrameTime, 1, fixedFrameTime);
}

// Start-up phases --------------------------------------------------------------

void BM_StartupLevelImport(benchmark::State& state) {
  sharedGame();
  vorn::Frustum frustum;
  for (auto _ : state) {
    MutedStandardOutput muted;
    vorn::scene::Model level(vorn::facts::gamePath(vorn::facts::assetFiles.levelModel).c_str(), &frustum);
    glFinish();
  }
}
BENCHMARK(BM_StartupLevelImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_StartupRifleImport(benchmark::State& state) {
  sharedGame();
  vorn::Frustum frustum;
  for (auto _ : state) {
    MutedStandardOutput muted;
    vorn::scene::Model rifle(vorn::facts::gamePath(vorn::facts::assetFiles.rifleModel).c_str(), &frustum);
    glFinish();
  }
}
BENCHMARK(BM_StartupRifleImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// No GL here; the load includes the dry run of the import in a child process.
void BM_StartupWorldFileLoad(benchmark::State& state) {
  for (auto _ : state) {
    PhysicsManager physics;
    physics.addObject('w', 0.0f, glm::mat4(1.0f), glm::vec3(0.0f));
    if (physics.getBodiesByName().empty()) state.SkipWithError("the level's world file did not load");
  }
}
BENCHMARK(BM_StartupWorldFileLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_StartupOverlayGlyphs(benchmark::State& state) {
  sharedGame();
  for (auto _ : state) {
    vorn::HUD overlay(static_cast<float>(vorn::windowSize.windowWidth),
                      static_cast<float>(vorn::windowSize.windowHeight));
    glFinish();
  }
}
BENCHMARK(BM_StartupOverlayGlyphs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The shadow map and the one depth pass of the level, finished by the renderer.
void BM_StartupShadowPass(benchmark::State& state) {
  vorn::Game& game = sharedGame();
  for (auto _ : state) {
    vorn::Renderer renderer;
    vorn::setUpRendering(game.scene, renderer);
    glFinish();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, vorn::windowSize.windowWidth, vorn::windowSize.windowHeight);
}
BENCHMARK(BM_StartupShadowPass)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The real game binary from its start until its window shows the title's yellow
// letters, the first frame's drawing; screenshots every few milliseconds bound the
// resolution.
void BM_StartupToFirstFrame(benchmark::State& state) {
  const std::string& display = tm_test::sharedDisplay();
  tm_test::XSession session(display);
  const tm_test::Image::Rgb yellow{255, 255, 0};
  constexpr int colourTolerance = 60;
  constexpr int lettersShown = 50;  // pixels of yellow
  for (auto _ : state) {
    tm_test::GameProcess::Options options;
    options.display = display;
    tm_test::GameProcess game(options);
    const Window window = session.waitForWindow(game.pid(), tm_test::Seconds(60));
    bool drawn = false;
    while (window != 0 && !drawn && game.running()) {
      game.pump(tm_test::Seconds(0.002));
      const tm_test::Image image = session.capture(window);
      drawn = image.width > 0 &&
              image.countNear(0, 0, image.width, image.height, yellow, colourTolerance) > lettersShown;
    }
    if (!drawn) state.SkipWithError("the game drew no title");
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A game frame's CPU work ------------------------------------------------------

// runGameFrame alone, timed on the main thread; the renderer finishes the frame's
// drawing outside the timed part so that no frame pays for the one before.
void BM_GameFrame(benchmark::State& state) {
  vorn::Game& game = sharedGame();
  resize(game, 800, 600);
  liveShots(game, static_cast<int>(state.range(0)));
  vorn::renderSettings.cullingEnabled = state.range(1) != 0;
  for (auto _ : state) {
    game.loop.frameTime = fixedFrameTime;
    vorn::runGameFrame(game);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  vorn::renderSettings.cullingEnabled = true;
  state.counters["culled"] = game.renderer.culledCount;
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"shots", "culling"})
    ->Args({0, 1})->Args({0, 0})->Args({50, 1})->Args({50, 0})->Args({250, 1})->Args({250, 0})
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);

// runGameFrame in a shared match with `remote` other players in view ahead, poses
// arriving 20 times a second as the server sends them: their figures and names on top
// of the solo frame (shots:0, culling:1), which the same benchmark with remote:0 is.
void BM_GameFrameShared(benchmark::State& state) {
  vorn::Game& game = sharedGame();
  resize(game, 800, 600);
  game.shared = vorn::SharedMatch::replaying("benchmark");
  vorn::enterSharedMatch(game);
  const int remote = static_cast<int>(state.range(0));
  vorn::net::Welcome welcome;
  welcome.you = 0;
  welcome.matchRunning = true;
  welcome.players.push_back({0, "Bench", 0, 4});
  const char* names[] = {"Ana", "Ben", "Cleo"};
  for (int i = 0; i < remote; ++i) welcome.players.push_back({static_cast<vorn::net::PlayerSlot>(i + 1), names[i], 0, 4});
  game.shared->hearRecorded(welcome);
  // Ahead of the start view, side by side, turning slowly.
  const glm::vec3 ahead = vorn::net::viewDirection(glm::radians(vorn::facts::startPose.yawDegrees), 0.0f);
  const glm::vec3 side(-ahead.z, 0.0f, ahead.x);
  std::uint32_t tick = 0;
  for (auto _ : state) {
    if (++tick % 3 == 0) {
      vorn::net::PlayerPoses poses{tick, {}};
      for (int i = 0; i < remote; ++i)
        poses.players.push_back({static_cast<vorn::net::PlayerSlot>(i + 1),
                                 game.scene.playerPosition + 12.0f * ahead + 4.0f * (i - 1.0f) * side,
                                 tick * 0.01f, 0.0f, static_cast<vorn::net::PaintIndex>(i)});
      game.shared->poses.receive(poses, game.shared->poseClock());
    }
    game.loop.frameTime = fixedFrameTime;
    vorn::runGameFrame(game);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  // The benchmarks after this one time a game alone again.
  game.shared.reset();
  game.scene.figures.reset();
  game.loop.shared = false;
}
BENCHMARK(BM_GameFrameShared)->ArgNames({"remote"})->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The shared game's sound, opened on first use on whatever device the process finds
// (bench/run.sh runs these benchmarks on OpenAL Soft's wave writer and without a device).
void openSound(vorn::Game& game) {
  static const bool opened = [&game] {
    MutedStandardOutput muted;
    game.sound = vorn::openGameSound();
    return true;
  }();
  (void)opened;
}

// runGameFrame and the pass's sound step, with a shot and a splat to the side to be
// heard in every frame, far more than play ever gives, sound on or muted. The mixer
// runs on a thread of its own: wall-clock time shows what it takes from the frame.
void BM_GameFrameSound(benchmark::State& state) {
  vorn::Game& game = sharedGame();
  openSound(game);
  resize(game, 800, 600);
  liveShots(game, static_cast<int>(state.range(0)));
  const bool muted = state.range(1) != 0;
  const vorn::Camera& camera = *game.scene.camera;
  const vorn::GameEvents heard = {{vorn::GameEvent::Kind::Shot, camera.position},
                                  {vorn::GameEvent::Kind::PaintTaken, camera.position + 10.0f * camera.right}};
  for (auto _ : state) {
    game.loop.frameTime = fixedFrameTime;
    vorn::runGameFrame(game);
    vorn::hearPass(game.sound, heard, camera, muted);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  vorn::hearPass(game.sound, {}, camera, false);
  state.counters["device"] = game.sound.on() ? 1 : 0;
}
BENCHMARK(BM_GameFrameSound)
    ->ArgNames({"shots", "muted"})->Args({250, 0})->Args({250, 1})
    ->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// Frames per second in a real window -------------------------------------------

// The game loop's pass (viewport, clear, events, the game frame, swap) at the
// window size given, with 250 live shots, and with one play view switched on:
// 0 none, 1 the paint balls (F6), 2 the physics view (F7).
void BM_WindowGameLoop(benchmark::State& state) {
  vorn::Game& game = sharedGame();
  resize(game, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  liveShots(game, 250);
  vorn::renderSettings.paintBallsVisible = state.range(2) == 1;
  vorn::renderSettings.physicsViewEnabled = state.range(2) == 2;
  for (auto _ : state) tm_bench::runGameLoopPass(game);
  glFinish();
  vorn::renderSettings.paintBallsVisible = false;
  vorn::renderSettings.physicsViewEnabled = false;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Only clear and swap, in the same window at the same size.
void BM_WindowBareLoop(benchmark::State& state) {
  vorn::Game& game = sharedGame();
  resize(game, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) tm_bench::runBareLoopPass(game);
  glFinish();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_WindowBareLoop)->ArgNames({"width", "height"})->Args({800, 600})->Args({1280, 720})
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_WindowGameLoop)->ArgNames({"width", "height", "view"})
    ->Args({800, 600, 0})->Args({1280, 720, 0})->Args({800, 600, 1})->Args({800, 600, 2})
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
