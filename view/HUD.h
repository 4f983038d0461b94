#pragma once
#include <GL/glew.h>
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
// Blending and the depth test are the caller's: the overlay switches neither.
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
  // renderText with an outline in the contrasting shade of outlineColour() drawn
  // around the letters first (without depth writes), so the text reads over bright and
  // dark ground alike. The letters keep their colour, place and size.
  void renderOutlinedText(const std::string& text, int x, int y, float scale, glm::vec3 colour);

  // Maps pixels of a drawing area of width x height to the window, so that texts keep
  // their places and size after a resize. Leaves the current program as it found it.
  void setDrawingAreaSize(float width, float height);

  GLuint vertexBuffer = 0;
  GLint textColourLocation = -1;
  GLuint vertexArray = 0;
  std::map<char, Glyph> glyphs;
  std::unique_ptr<Shader> shader;
  std::unique_ptr<Texture> textTexture;  // held for the overlay's lifetime, never bound by it

 private:
  void loadGlyphs();
  void drawGlyphs(const std::string& text, int x, int y, float scale, glm::vec3 colour);
  void createQuadBuffer();
  void release();
};

}  // namespace vorn
