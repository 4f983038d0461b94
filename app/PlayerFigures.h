#pragma once
// The other players of a networked match, drawn in the world: each a figure of boxes
// standing on the ground below its eye (where its body sphere rests), a ball for a head
// at the eye and a rifle held out along its view, body and rifle in the colour of the
// player's selected paint, the head a lighter shade of it. Yaw turns the whole figure;
// pitch tilts the head and the rifle with the arms. Drawn in the lit pass with the
// game's scene program, so the sun, the lamp and the level's shadow fall on it as on
// everything else. The names stand above the heads through the HUD.
//
// Does: draw the figures and their names as given (app/FigureLabels: FigureView, the
// names' places). Does not: choose who is drawn or where (net/PoseHistory smooths the
// server's poses; the caller leaves out the local player), or cast a shadow: the shadow
// map holds the level alone, rendered once at start-up (app/RenderPasses), and a
// figure's shadow would need that depth pass every frame.
#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <vector>

#include "app/FigureLabels.h"
#include "render/SphereMesh.h"

namespace vorn {

class HUD;
class Shader;

// Owns the figure's box mesh (a vertex array with position, normal and index buffers)
// and its head ball. Move-only; a moved-from one owns nothing and must not draw. Needs
// a current GL context for its whole life.
class PlayerFigures {
 public:
  // `sceneProgram` is linked, and outlives the figures: its uniform locations are read
  // here and it is the program draw() sets them on.
  explicit PlayerFigures(const Shader& sceneProgram);
  ~PlayerFigures();
  PlayerFigures(PlayerFigures&& other) noexcept;
  PlayerFigures& operator=(PlayerFigures&& other) noexcept;
  PlayerFigures(const PlayerFigures&) = delete;
  PlayerFigures& operator=(const PlayerFigures&) = delete;

  // Draws `figures` in the lit pass: the scene program current and set up as for the
  // level ("view_proj", "view_pos", "light_view_proj", the lights, the shadow map on
  // unit 0, "color_texture" on another unit), the depth test on. Sets "model", the
  // material's ambient, diffuse and specular colours, "texture_bool" and "transparent"
  // (0: a figure is solid whatever mesh was drawn last) for each part, and leaves them as
  // it found them. Face culling may be on or off: every face winds counter-clockwise
  // seen from outside.
  void draw(const std::vector<FigureView>& figures) const;

  // The names of `figures` (app/FigureLabels) over the picture, for a drawing area of
  // width x height pixels seen through `viewProjection` (world to clip space, the lit
  // pass's "view_proj"), each with its paint's symbol when `colourSymbols`. After the lit
  // pass, with blending on as for the game's other lines; the depth test is the
  // caller's, as for every HUD text.
  static void drawNames(HUD& overlay, const std::vector<FigureView>& figures, const glm::mat4& viewProjection,
                        int width, int height, bool colourSymbols = false);

 private:
  // The scene program's uniforms that draw() sets.
  struct Locations {
    GLint model = -1;
    GLint ambient = -1;
    GLint diffuse = -1;
    GLint specular = -1;
    GLint textureEnabled = -1;
    GLint transparent = -1;
  };
  // Reads back the uniforms draw() sets and writes them back when it goes.
  class SavedUniforms;

  void release();

  GLuint program = 0;
  Locations uniforms;
  GLuint vertexArray = 0;
  GLuint positionBuffer = 0;
  GLuint normalBuffer = 0;
  GLuint indexBuffer = 0;
  scene::SphereMesh head;
};

}  // namespace vorn
