#include "render/ScaledView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorn {

int scaledSide(int windowSide, float renderScale) {
  return std::max(1, static_cast<int>(std::lround(windowSide * static_cast<double>(renderScale))));
}

ScaledView::~ScaledView() { release(); }

ScaledView::ScaledView(ScaledView&& other) noexcept
    : framebuffer(std::exchange(other.framebuffer, 0)),
      colour(std::exchange(other.colour, 0)),
      depth(std::exchange(other.depth, 0)),
      size{std::exchange(other.size[0], 0), std::exchange(other.size[1], 0)} {}

ScaledView& ScaledView::operator=(ScaledView&& other) noexcept {
  if (this != &other) {
    release();
    framebuffer = std::exchange(other.framebuffer, 0);
    colour = std::exchange(other.colour, 0);
    depth = std::exchange(other.depth, 0);
    size[0] = std::exchange(other.size[0], 0);
    size[1] = std::exchange(other.size[1], 0);
  }
  return *this;
}

void ScaledView::release() {
  if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  if (colour != 0) glDeleteRenderbuffers(1, &colour);
  if (depth != 0) glDeleteRenderbuffers(1, &depth);
  framebuffer = colour = depth = 0;
  size[0] = size[1] = 0;
}

void ScaledView::begin(int width, int height) {
  if (width != size[0] || height != size[1]) {
    release();
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    size[0] = width;
    size[1] = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ScaledView::end(int windowWidth, int windowHeight) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, size[0], size[1], 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
}

}  // namespace vorn
