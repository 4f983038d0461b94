/*
 * Builds a second scene program and render state, then trades them with the game's by swapping, so
 * nothing is copied.
 */
#include "bench/SceneShaderVariant.h"

#include <GL/glew.h>

#include <utility>

#include "app/GameConfig.h"
#include "app/GameState.h"
#include "base/Facts.h"

namespace tm_bench {

SceneShaderVariant::SceneShaderVariant(vorn::Game& game, std::string name, const std::string& fragmentPath)
    : name_(std::move(name)),
      program(std::make_unique<vorn::Shader>(
          vorn::facts::gamePath(vorn::facts::assetFiles.sceneVertexShader).c_str(), fragmentPath.c_str())) {
  // The locations the cubes bind on the game's scene program.
  glBindAttribLocation(program->program, 0, "position");
  glBindAttribLocation(program->program, 1, "normal");
  glBindAttribLocation(program->program, 2, "uv");
  // Bound attribute locations take effect only at the next link.
  program->link();
  // setUpRendering works on the game's slots, so the variant sits there meanwhile.
  swapWith(game);
  vorn::setUpRendering(game.scene, game.renderer);
  glViewport(0, 0, vorn::windowSize.windowWidth, vorn::windowSize.windowHeight);
  swapWith(game);
}

void SceneShaderVariant::swapWith(vorn::Game& game) {
  // Variants swapped in together must come out in reverse order.
  std::swap(program, game.scene.sceneProgram);
  std::swap(renderer, game.renderer);
}

}  // namespace tm_bench
