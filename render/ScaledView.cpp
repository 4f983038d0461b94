/*
 * Gives the 3D view an offscreen framebuffer between begin() and end(), then stretches its colour
 * over framebuffer 0. begin() rebuilds the attachments when the asked size differs from `size`;
 * otherwise it binds, sets the viewport and clears. end() either blits or leaves the stretching to
 * drawPicture(), by the answer begin() got before the first picture existed. Calls therefore come
 * in the order begin(), scene drawing, end().
 */
#include "render/ScaledView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorn {

namespace {

// The picture across the whole viewport, opaque: it replaces what is under it, whatever
// alpha its translucent water left.
const char* const kPictureFragmentSource = R"(#version 330 core
in vec2 clip_xy;
uniform sampler2D picture;
out vec4 fragment_color;
void main() { fragment_color = vec4(texture(picture, clip_xy * 0.5 + 0.5).rgb, 1.0); }
)";

}  // namespace

// Halves round away from zero: 1001 at 0.5 is 500.5 and gives 501. A zero side gives 1, so the
// picture's storage keeps a usable size.
int scaledSide(int windowSide, float renderScale) {
  return std::max(1, static_cast<int>(std::lround(windowSide * static_cast<double>(renderScale))));
}

ScaledView::ScaledView() = default;
ScaledView::~ScaledView() { releaseAll(); }

// The source is left with zero names and a 0x0 size, so its destructor deletes nothing and a later
// begin() on it builds everything anew.
ScaledView::ScaledView(ScaledView&& other) noexcept
    : windowMultisampled(other.windowMultisampled),
      program(std::move(other.program)),
      vertexArray(std::exchange(other.vertexArray, 0)),
      framebuffer(std::exchange(other.framebuffer, 0)),
      colour(std::exchange(other.colour, 0)),
      depth(std::exchange(other.depth, 0)),
      size{std::exchange(other.size[0], 0), std::exchange(other.size[1], 0)} {}

// The old GL objects are deleted before their names are overwritten, or they would leak. Without
// the self check a self-move would delete what it means to keep.
ScaledView& ScaledView::operator=(ScaledView&& other) noexcept {
  if (this != &other) {
    releaseAll();
    windowMultisampled = other.windowMultisampled;
    program = std::move(other.program);
    vertexArray = std::exchange(other.vertexArray, 0);
    framebuffer = std::exchange(other.framebuffer, 0);
    colour = std::exchange(other.colour, 0);
    depth = std::exchange(other.depth, 0);
    size[0] = std::exchange(other.size[0], 0);
    size[1] = std::exchange(other.size[1], 0);
  }
  return *this;
}

// The size is reset with the names, or the next begin() of the same size would bind framebuffer 0
// as if the picture still existed.
void ScaledView::releasePicture() {
  if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  if (colour != 0) glDeleteTextures(1, &colour);
  if (depth != 0) glDeleteRenderbuffers(1, &depth);
  framebuffer = colour = depth = 0;
  size[0] = size[1] = 0;
}

void ScaledView::releaseAll() {
  releasePicture();
  if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
  vertexArray = 0;
  program.reset();
}

void ScaledView::begin(int width, int height) {
  if (width != size[0] || height != size[1]) {
    if (framebuffer == 0) {  // the first picture: the window's framebuffer is bound
      GLint sampleBuffers = 0;
      // GL answers for the framebuffer bound for drawing, so this must run before the view's own
      // single-sampled one is bound. Later size changes keep the first answer.
      glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
      windowMultisampled = sampleBuffers > 0;
    }
    if (windowMultisampled && !program) {
      program = std::make_unique<Shader>(Shader::Sources{Shader::wholeViewVertexSource, kPictureFragmentSource});
      program->link();
      glGenVertexArrays(1, &vertexArray);
    }
    releasePicture();
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minification filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    size[0] = width;
    size[1] = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  // Clears with the caller's clear colour, and reaches the depth buffer only while depth writes
  // are on.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ScaledView::end(int windowWidth, int windowHeight) {
  if (!windowMultisampled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Colour alone is copied, since GL refuses linear filtering for depth. A 960x540 picture fills
    // a 1920x1080 window by doubling each side.
    glBlitFramebuffer(0, 0, size[0], size[1], 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  // Sets the read and draw targets together, ending the split made for the blit, and must precede
  // drawPicture(), which draws into whatever is bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  if (windowMultisampled) drawPicture();
}

void ScaledView::drawPicture() {
  GLint previousProgram = 0, previousTexture = 0, previousUnit = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
  glActiveTexture(GL_TEXTURE0);
  // A texture binding belongs to the active unit, so it is read after unit 0 is selected, and the
  // old unit before.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean culling = glIsEnabled(GL_CULL_FACE);
  GLint polygonModes[2] = {GL_FILL, GL_FILL};
  glGetIntegerv(GL_POLYGON_MODE, polygonModes);

  // The triangle lies at depth 1.0, which the usual GL_LESS test would reject against a buffer
  // cleared to 1.0.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);  // the wireframe view (F3) is in the picture already
  glUseProgram(program->program);
  // No code here sets the `picture` sampler; it keeps its initial value 0 and so reads unit 0.
  glBindTexture(GL_TEXTURE_2D, colour);
  glBindVertexArray(vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);

  // Restored while unit 0 is still active; switching units first would put this texture on the
  // wrong one.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  glActiveTexture(static_cast<GLenum>(previousUnit));
  glUseProgram(static_cast<GLuint>(previousProgram));
  glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonModes[0]));
  if (culling) glEnable(GL_CULL_FACE);
  if (depthTest) glEnable(GL_DEPTH_TEST);
}

}  // namespace vorn
