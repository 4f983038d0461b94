#pragma once
#include <memory>
#include <string>

#include "app/RenderPasses.h"
#include "render/Shader.h"

namespace vorn {
struct Game;
}

namespace tm_bench {

// The game's scene program with another fragment shader: built from the game's own
// vertex shader and set up by the game's own render set-up (uniform values, kept
// locations, its own shadow map from the one depth pass), so that a frame drawn
// with it differs from the game's only in that fragment shader. Swapped into the
// game's slots for as long as it is measured or drawn.
class SceneShaderVariant {
 public:
  // Needs the game assembled and its context current; a fragment shader that does
  // not compile or link ends the process, as the game's own does.
  SceneShaderVariant(vorn::Game& game, std::string name, const std::string& fragmentPath);
  SceneShaderVariant(SceneShaderVariant&&) = default;
  SceneShaderVariant& operator=(SceneShaderVariant&&) = default;

  // Exchanges the game's scene program and lighting state with this variant's:
  // once puts the variant in, twice restores the game.
  void swapWith(vorn::Game& game);

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::unique_ptr<vorn::Shader> program;
  vorn::Renderer renderer;
};

}  // namespace tm_bench
