#pragma once
#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>

#include "render/Shader.h"
#include "render/Texture.h"
#include "view/GlyphLayout.h"

namespace vorn {

// Text over the rendered scene. The constructor rasterises character codes 0..127 of
// the overlay font at 48 pixels into one GL_RED texture per character; renderText then
// draws one textured quad per character through a single 96-byte dynamic buffer.
//
// Positions are window pixels, origin bottom-left, y up, y on the baseline, for the
// drawing-area size given at construction or by the latest setDrawingAreaSize.
// Blending and the depth test are the caller's: the overlay switches neither (its
// shapes only write no depth). The polygon mode and face culling are not: whatever the
// scene is drawn with (the wireframe view), the overlay fills its letters and shapes,
// shapes show whichever way round their corners go, and both are left as found.
// Font problems are reported on standard output and leave an empty table, which draws
// nothing. The constructor leaves GL_UNPACK_ALIGNMENT at 1 for the rest of the program.
// Needs a current GL context for its whole life; move-only.
class HUD {
 public:
  HUD(float width, float height);
  virtual ~HUD();
  HUD(const HUD&) = delete;
  HUD& operator=(const HUD&) = delete;
  HUD(HUD&& other) noexcept;
  HUD& operator=(HUD&& other) noexcept;

  // Draws `text` with its first pen position at (x, y); `scale` multiplies the 48-pixel
  // glyph metrics, `colour` is RGB in 0..1. A character without a glyph (codes above 127
  // among them) gets an all-zero entry in the table and draws nothing.
  virtual void renderText(std::string text, int x, int y, float scale, glm::vec3 colour);
  // renderText for a line over the game's view: a translucent plate of the contrasting
  // shade (textPlate) behind the line's box first, so that the line reads on any
  // ground. The letters keep their colour, place and size.
  void renderTextOnPlate(const std::string& text, int x, int y, float scale, glm::vec3 colour);

  // Fills the quad with corners a, b, c, d (in order around it, either way round; pixels
  // as for text) with `colour` at `opacity` (0 clear .. 1 solid): the overlay's shapes,
  // such as the crosshair and the plates behind lines of text. Shapes write no depth, so
  // that whatever the overlay draws over them at the same depth still shows.
  void fillQuad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec3 colour, float opacity = 1.0f);
  // fillQuad of the axis-aligned rectangle with its lower left corner at (x, y).
  void fillRectangle(int x, int y, int width, int height, glm::vec3 colour, float opacity = 1.0f);

  // Maps pixels of a drawing area of width x height to the window, so that texts keep
  // their places and size after a resize. Leaves the current program as it found it.
  void setDrawingAreaSize(float width, float height);

  GLuint vertexBuffer = 0;
  GLint textColourLocation = -1;
  GLint opacityLocation = -1;
  GLuint vertexArray = 0;
  GlyphTable glyphs;
  std::unique_ptr<Shader> shader;
  std::unique_ptr<Texture> textTexture;  // held for the overlay's lifetime, never bound by it
  GLuint solidTexture = 0;               // one full-coverage texel: the shapes' "glyph"

 private:
  void loadGlyphs();
  void drawGlyphs(const std::string& text, int x, int y, float scale, glm::vec3 colour);
  void useProgram(glm::vec3 colour, float opacity);
  void drawQuad(const GlyphQuad& quad, GLuint texture);
  void createQuadBuffer();
  void release();
};

}  // namespace vorn
