/*
 * Draws text, plates and filled shapes over the scene as textured quads in window pixels. The
 * constructor prepares one shader program, one texture per glyph, a solid texel for fills and a
 * vertex buffer that holds a single quad. Text goes through drawGlyphs() and shapes through
 * fillQuad(); both call useProgram() first and then drawQuad(), which overwrites the shared buffer
 * before each draw. Construction, drawing and destruction all need the OpenGL context to be
 * current.
 */
#include "view/HUD.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <glm/gtc/type_ptr.hpp>
#include <iostream>
#include <utility>

#include "base/Facts.h"
#include "render/WidePath.h"

namespace vorn {

namespace {

constexpr FT_UInt kFontPixelHeight = 48;
constexpr FT_ULong kFirstCharacter = 0;
// Codes up to 127 stay non-negative as a char, whether or not the platform's char is signed.
constexpr FT_ULong kLastCharacter = 127;

constexpr GLsizeiptr kQuadBytes = sizeof(GlyphQuad);
static_assert(kQuadBytes == 96, "one glyph quad is six vertices of four floats");
constexpr GLsizei kQuadVertexStride = kQuadVertexFloats * sizeof(float);

// One GL_RED texture of coverage bytes, left bound. Rows are uploaded top-down as given;
// a row length (in bytes) other than the width is honoured.
GLuint uploadCoverage(int width, int rows, int rowLength, const unsigned char* coverage) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const bool padded = rowLength > 0 && rowLength != width;
  // OpenGL counts this length in pixels, which equals bytes for a one-byte GL_RED pixel. It is set
  // back to 0 below because the setting is global and would skew later uploads.
  if (padded) glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, width, rows, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
  if (padded) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Only level 0 is uploaded, and the default minifying filter expects mipmaps; without this line
  // the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return texture;
}

// While alive, the overlay draws filled polygons whatever mode the scene left set.
class FilledPolygons {
 public:
  FilledPolygons() {
    glGetIntegerv(GL_POLYGON_MODE, previous_);
    if (previous_[0] != GL_FILL) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  }
  ~FilledPolygons() {
    if (previous_[0] != GL_FILL) glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(previous_[0]));
  }
  // Not copyable, since each copy's destructor would restore the state once more, possibly in the
  // middle of another guard's scope.
  FilledPolygons(const FilledPolygons&) = delete;
  FilledPolygons& operator=(const FilledPolygons&) = delete;

 private:
  GLint previous_[2] = {GL_FILL, GL_FILL};  // the query answers front and back
};

// While alive, polygons show whichever way round their corners go.
class BothFacesDrawn {
 public:
  // Fills take their corners from the caller in either direction, so culling could drop them.
  // glyphQuad() winds its triangles counter-clockwise for a positive scale.
  BothFacesDrawn() : wasCulling_(glIsEnabled(GL_CULL_FACE)) {
    if (wasCulling_) glDisable(GL_CULL_FACE);
  }
  ~BothFacesDrawn() {
    if (wasCulling_) glEnable(GL_CULL_FACE);
  }
  BothFacesDrawn(const BothFacesDrawn&) = delete;
  BothFacesDrawn& operator=(const BothFacesDrawn&) = delete;

 private:
  GLboolean wasCulling_;
};

// While alive, nothing drawn writes depth.
class DepthWritesOff {
 public:
  DepthWritesOff() {
    glGetBooleanv(GL_DEPTH_WRITEMASK, &previous_);
    // A fill leaves no depth behind that could reject what is drawn over it, such as the letters
    // on a plate.
    glDepthMask(GL_FALSE);
  }
  ~DepthWritesOff() { glDepthMask(previous_); }
  DepthWritesOff(const DepthWritesOff&) = delete;
  DepthWritesOff& operator=(const DepthWritesOff&) = delete;

 private:
  GLboolean previous_ = GL_TRUE;
};

// A damaged font can open and render every glyph without an error while its outlines
// are gone: then no printable character has any pixels.
bool anyVisibleGlyphHasInk(const GlyphTable& glyphs) {
  // The scan starts after the space, which has no pixels even in a sound font.
  for (char code = '!'; code <= '~'; ++code) {
    const auto glyph = glyphs.find(code);
    if (glyph != glyphs.end() && glyph->second.size.x > 0 && glyph->second.size.y > 0) return true;
  }
  return false;
}

}  // namespace

HUD::HUD(float width, float height) {
  textTexture = std::make_unique<Texture>(widenPath(facts::gamePath(facts::assetFiles.overlayTexture)).c_str());
  shader = std::make_unique<Shader>(facts::gamePath(facts::assetFiles.overlayVertexShader).c_str(),
                                    facts::gamePath(facts::assetFiles.overlayFragmentShader).c_str());
  shader->link();
  // Locations exist only after linking. They are looked up once and kept for useProgram(); a
  // missing uniform yields -1, which glUniform calls ignore.
  textColourLocation = glGetUniformLocation(shader->program, facts::overlayUniforms.textColour);
  opacityLocation = glGetUniformLocation(shader->program, facts::overlayUniforms.opacity);
  glUseProgram(shader->program);
  setDrawingAreaSize(width, height);

  loadGlyphs();
  createQuadBuffer();
  const unsigned char fullCoverage = 255;
  // filledQuad() samples the middle of this one texel, so fills go through the same shader as
  // letters with full coverage everywhere.
  solidTexture = uploadCoverage(1, 1, 0, &fullCoverage);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void HUD::setDrawingAreaSize(float width, float height) {
  GLint previousProgram = 0;
  // The caller's program is put back at the end, so a resize can happen between other draws. In
  // the constructor the program found here is the overlay's own.
  glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
  glUseProgram(shader->program);
  glUniformMatrix4fv(glGetUniformLocation(shader->program, facts::overlayUniforms.projection), 1, GL_FALSE,
                     glm::value_ptr(overlayProjection(width, height)));
  glUseProgram(static_cast<GLuint>(previousProgram));
}

void HUD::loadGlyphs() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::cout << "ERROR::FREETYPE: Could not init FreeType Library" << std::endl;
    // Font failures are reported but not thrown: the table stays empty, and the HUD can still fill
    // shapes.
    return;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, facts::gamePath(facts::assetFiles.overlayFont).c_str(), 0, &face) != 0) {
    std::cout << "ERROR::FREETYPE: Failed to load font" << std::endl;
    FT_Done_FreeType(library);
    return;
  }
  // A width of 0 tells FreeType to derive it from the height.
  FT_Set_Pixel_Sizes(face, 0, kFontPixelHeight);

  // Glyph rows are tightly packed bytes; every later upload of the program keeps this.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (FT_ULong code = kFirstCharacter; code <= kLastCharacter; ++code) {
    // FT_LOAD_RENDER rasterises into the face's single glyph slot, which the next load overwrites,
    // so the pixels must be uploaded within this iteration. A character that fails gets no table
    // entry.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
      std::cout << "ERROR::FREETYTPE: Failed to load Glyph" << std::endl;
      continue;
    }
    const FT_GlyphSlot slot = face->glyph;
    Glyph glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.textureId = uploadCoverage(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows),
                                     bitmap.pitch > 0 ? bitmap.pitch : 0, bitmap.buffer);
    glyph.size = glm::ivec2(static_cast<int>(slot->bitmap.width), static_cast<int>(slot->bitmap.rows));
    glyph.bearing = glm::ivec2(slot->bitmap_left, slot->bitmap_top);
    glyph.advance = static_cast<std::uint32_t>(slot->advance.x);
    glyphs.emplace(static_cast<char>(code), glyph);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // The textures hold their own copy of the pixels, so the font can go now. The face goes before
  // the library, which would otherwise destroy it first.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!anyVisibleGlyphHasInk(glyphs))
    std::cout << "ERROR::FREETYPE: the font's letters came out blank: texts will not show" << std::endl;
}

void HUD::createQuadBuffer() {
  glGenVertexArrays(1, &vertexArray);
  glGenBuffers(1, &vertexBuffer);
  glBindVertexArray(vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  // Null data only reserves the 96 bytes; drawQuad() fills them.
  glBufferData(GL_ARRAY_BUFFER, kQuadBytes, nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound at this call, so unbinding GL_ARRAY_BUFFER
  // afterwards does no harm. One attribute carries x, y, u and v.
  glVertexAttribPointer(0, kQuadVertexFloats, GL_FLOAT, GL_FALSE, kQuadVertexStride, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
}

void HUD::renderText(std::string text, int x, int y, float scale, glm::vec3 colour) {
  drawGlyphs(text, x, y, scale, colour);
}

void HUD::renderTextOnPlate(const std::string& text, int x, int y, float scale, glm::vec3 colour) {
  // The plate is measured with the same table, pen and scale as the letters and is drawn first so
  // that they land on top. Its margin at scale 0.5 is 4 pixels; at 0.1 the rounded 1 is raised to
  // 2.
  const TextPlate plate = textPlate(glyphs, text, x, y, scale, colour);
  fillQuad({plate.box.left, plate.box.bottom}, {plate.box.right, plate.box.bottom}, {plate.box.right, plate.box.top},
           {plate.box.left, plate.box.top}, plate.colour, plate.opacity);
  renderText(text, x, y, scale, colour);
}

void HUD::fillQuad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec3 colour, float opacity) {
  // The three guards live until the method returns, after the draw, and then restore the scene's
  // state in reverse order.
  const DepthWritesOff noDepthWrites;
  const FilledPolygons filled;
  const BothFacesDrawn eitherWinding;
  useProgram(colour, opacity);
  drawQuad(filledQuad(a, b, c, d), solidTexture);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void HUD::fillRectangle(int x, int y, int width, int height, glm::vec3 colour, float opacity) {
  const glm::vec2 low(x, y), high(x + width, y + height);
  // Position (10, 20) with size 100 by 50 gives the corners (10, 20), (110, 20), (110, 70) and
  // (10, 70), in order around the rectangle as filledQuad() needs.
  fillQuad(low, {high.x, low.y}, high, {low.x, high.y}, colour, opacity);
}

void HUD::useProgram(glm::vec3 colour, float opacity) {
  glUseProgram(shader->program);
  glUniform3f(textColourLocation, colour.r, colour.g, colour.b);
  glUniform1f(opacityLocation, opacity);
  // drawQuad() binds its texture to whichever unit is active and draws from the bound vertex
  // array, so both are chosen here beforehand.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray);
}

void HUD::drawQuad(const GlyphQuad& quad, GLuint texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, kQuadBytes, quad.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDrawArrays(GL_TRIANGLES, 0, kQuadVertices);
}

void HUD::drawGlyphs(const std::string& text, int x, int y, float scale, glm::vec3 colour) {
  const FilledPolygons filled;
  useProgram(colour, 1.0f);
  for (const char character : text) {
    // The lookup also stores that empty glyph in the table. Having no size and no advance, it
    // leaves the results of lineBox() and textEnd() unchanged.
    const Glyph& glyph = glyphs[character];  // an unknown character gets an all-zero glyph
    drawQuad(glyphQuad(glyph, x, y, scale), glyph.textureId);
    // The pen is cut to whole pixels after each letter: from 100, an advance of 1664 (26 pixels)
    // at scale 0.3 gives 107.8, hence 107.
    x = advancePen(x, glyph, scale);
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Handles are zeroed in the source so that its destructor deletes nothing that now belongs here.
// The source is left without a shader and must not draw or be resized until it is assigned again.
HUD::HUD(HUD&& other) noexcept
    : vertexBuffer(std::exchange(other.vertexBuffer, 0)),
      textColourLocation(std::exchange(other.textColourLocation, -1)),
      opacityLocation(std::exchange(other.opacityLocation, -1)),
      vertexArray(std::exchange(other.vertexArray, 0)),
      glyphs(std::exchange(other.glyphs, {})),
      shader(std::move(other.shader)),
      textTexture(std::move(other.textTexture)),
      solidTexture(std::exchange(other.solidTexture, 0)) {}

HUD& HUD::operator=(HUD&& other) noexcept {
  if (this != &other) {
    // The old OpenGL objects must go before their handles are overwritten, or nothing could delete
    // them; the self-assignment check keeps this from destroying the object's own resources.
    release();
    vertexBuffer = std::exchange(other.vertexBuffer, 0);
    textColourLocation = std::exchange(other.textColourLocation, -1);
    opacityLocation = std::exchange(other.opacityLocation, -1);
    vertexArray = std::exchange(other.vertexArray, 0);
    glyphs = std::exchange(other.glyphs, {});
    shader = std::move(other.shader);
    textTexture = std::move(other.textTexture);
    solidTexture = std::exchange(other.solidTexture, 0);
  }
  return *this;
}

HUD::~HUD() { release(); }

// Buffer and vertex array first, then the texture and the program, then the glyphs.
void HUD::release() {
  // Handles are zeroed once deleted, so a second call finds nothing left to delete.
  if (vertexBuffer != 0) glDeleteBuffers(1, &vertexBuffer);
  if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
  vertexBuffer = 0;
  vertexArray = 0;
  textTexture.reset();
  shader.reset();
  if (solidTexture != 0) glDeleteTextures(1, &solidTexture);
  solidTexture = 0;
  for (const auto& entry : glyphs) {
    const GLuint texture = entry.second.textureId;
    // Texture 0 marks the empty glyphs that drawGlyphs() stored for unknown characters.
    if (texture != 0) glDeleteTextures(1, &texture);
  }
  glyphs.clear();
}

}  // namespace vorn
