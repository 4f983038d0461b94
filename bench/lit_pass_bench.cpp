#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>

#include "app/GameState.h"
#include "base/Facts.h"
#include "bench/BenchGame.h"
#include "bench/SceneShaderVariant.h"

// What the lit pass's fragment shading costs: the real game (its scene assembly,
// render set-up and game loop pass) at the start view in a real window, timed with
// the scene's fragment shader as shipped and with a shader that writes the material
// colour alone, in one run. The rows are measured in turn, round after round
// (A B C ... A B C ...), so that the load of a shared machine falls on all of them
// alike; each row's figure is the median over the rounds.
//
//   teblin-bench-lit [--rounds N] [--frames K] [--size WxH]... [NAME=FRAGMENT]...
//
// Rows: every NAME=FRAGMENT given (default: shipped=./Quillmoor/Shaders/Shadow.frag),
// then the first of them looking straight up at the empty sky (only the rifle and the
// overlay left to draw), the colour-only shader, and a loop that only clears and
// swaps. Sizes default to 800x600 and 1280x720. Run from the build's run tree.
namespace {

constexpr const char* kColourOnlyShader = TM_BENCH_SHADER_DIR "/ColourOnly.frag";

struct Options {
  int rounds = 21;
  int framesPerSample = 4;
  std::vector<std::pair<int, int>> sizes;
  std::vector<std::pair<std::string, std::string>> shaders;  // name, fragment path
};

[[noreturn]] void usage(const std::string& problem) {
  std::cerr << problem << "\nusage: teblin-bench-lit [--rounds N] [--frames K] [--size WxH]... [NAME=FRAGMENT]...\n";
  std::exit(2);
}

int positiveNumber(const std::string& text) {
  const int value = std::atoi(text.c_str());
  if (value <= 0) usage("not a positive number: " + text);
  return value;
}

Options readOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--rounds" && hasValue) {
      options.rounds = positiveNumber(argv[++i]);
    } else if (argument == "--frames" && hasValue) {
      options.framesPerSample = positiveNumber(argv[++i]);
    } else if (argument == "--size" && hasValue) {
      int width = 0, height = 0;
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        usage(std::string("not a size: ") + argv[i]);
      options.sizes.emplace_back(width, height);
    } else if (const auto equals = argument.find('='); equals != std::string::npos && equals > 0) {
      options.shaders.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
    } else {
      usage("unknown argument: " + argument);
    }
  }
  if (options.sizes.empty()) options.sizes = {{800, 600}, {1280, 720}};
  if (options.shaders.empty())
    options.shaders = {{"shipped", vorn::facts::gamePath(vorn::facts::assetFiles.sceneFragmentShader)}};
  return options;
}

// One measured row: how to enter it, how to run one frame of it, how to leave it.
struct Row {
  std::string label;
  std::function<void()> enter;
  std::function<void()> frame;
  std::function<void()> leave;
  std::vector<double> msPerFrame{};   // wall clock, one per round
  std::vector<double> cpuMsPerFrame{};  // CPU time of the whole process (every renderer thread), one per round
};

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double position = q * (values.size() - 1);
  const size_t below = static_cast<size_t>(position);
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (position - below) * (values[above] - values[below]);
}

double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec * 1e-6;
}

// One sample: a frame that is not timed (the variant's own uniforms catch up with
// the view, the previous row's frames leave the renderer), then `frames` timed
// frames, finished by the renderer.
void sample(Row& row, int frames) {
  row.enter();
  row.frame();
  glFinish();
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = processCpuMs();
  for (int i = 0; i < frames; ++i) row.frame();
  glFinish();
  const auto end = std::chrono::steady_clock::now();
  const double cpuEnd = processCpuMs();
  row.leave();
  row.msPerFrame.push_back(std::chrono::duration<double, std::milli>(end - start).count() / frames);
  row.cpuMsPerFrame.push_back((cpuEnd - cpuStart) / frames);
}

void printTable(int width, int height, const Options& options, const std::vector<Row>& rows,
                const Row& colourOnly) {
  const double reference = quantile(colourOnly.msPerFrame, 0.5);
  const double cpuReference = quantile(colourOnly.cpuMsPerFrame, 0.5);
  std::printf("\n%d x %d, %d rounds of %d frames. Wall clock: median ms per frame [quartiles], fps, over colour-only."
              " CPU of the process: median ms per frame, over colour-only.\n",
              width, height, options.rounds, options.framesPerSample);
  for (const Row& row : rows) {
    const double median = quantile(row.msPerFrame, 0.5);
    const double cpu = quantile(row.cpuMsPerFrame, 0.5);
    std::printf("  %-40s %7.2f [%6.2f %6.2f] %7.1f fps %5.2fx   cpu %7.2f %5.2fx\n", row.label.c_str(), median,
                quantile(row.msPerFrame, 0.25), quantile(row.msPerFrame, 0.75), 1000.0 / median, median / reference,
                cpu, cpu / cpuReference);
  }
  std::printf("ratio %s / colour-only at %d x %d: %.2f (CPU %.2f)\n", rows.front().label.c_str(), width, height,
              quantile(rows.front().msPerFrame, 0.5) / reference,
              quantile(rows.front().cpuMsPerFrame, 0.5) / cpuReference);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = readOptions(argc, argv);
  try {
    vorn::Game& game = tm_bench::sharedGame();
    std::vector<tm_bench::SceneShaderVariant> variants;
    for (const auto& [name, path] : options.shaders) variants.emplace_back(game, name, path);
    variants.emplace_back(game, "colour-only", kColourOnlyShader);

    // The view the game starts with; the sky row looks straight up from it.
    const float startYaw = game.scene.camera->horizontalAngle;
    const float startPitch = game.scene.camera->verticalAngle;
    auto lookUp = [&] { game.scene.camera->verticalAngle = game.scene.camera->maxVerticalAngle; };
    auto lookAhead = [&] { game.scene.camera->verticalAngle = startPitch; };
    auto gamePass = [&] { tm_bench::runGameLoopPass(game); };
    auto nothing = [] {};

    std::vector<Row> rows;
    for (tm_bench::SceneShaderVariant& variant : variants) {
      auto swap = [&game, &variant] { variant.swapWith(game); };
      rows.push_back({variant.name(), swap, gamePass, swap});
    }
    {
      tm_bench::SceneShaderVariant& first = variants.front();
      auto swap = [&game, &first] { first.swapWith(game); };
      rows.insert(rows.end() - 1, {first.name() + ", looking at the empty sky", [=] { swap(), lookUp(); }, gamePass,
                                   [=] { lookAhead(), swap(); }});
    }
    rows.push_back({"bare loop (clear and swap)", nothing, [&] { tm_bench::runBareLoopPass(game); }, nothing});
    const Row& colourOnly = rows[rows.size() - 2];

    for (const auto& [width, height] : options.sizes) {
      tm_bench::resize(game, width, height);
      game.scene.camera->horizontalAngle = startYaw;
      game.scene.camera->verticalAngle = startPitch;
      for (Row& row : rows) {  // a first sample, not kept: the renderer builds its code on first use
        sample(row, 1);
        row.msPerFrame.clear();
        row.cpuMsPerFrame.clear();
      }
      // The starting row moves on every round, so no row always follows the same one.
      for (int round = 0; round < options.rounds; ++round)
        for (size_t k = 0; k < rows.size(); ++k) {
          sample(rows[(round + k) % rows.size()], options.framesPerSample);
        }
      printTable(width, height, options, rows, colourOnly);
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << std::endl;
    return 1;
  }
  return 0;
}
