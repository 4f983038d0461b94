#pragma once
// The 3D view drawn smaller than the window and stretched over it: a framebuffer of its
// own (a colour texture and a depth buffer) that the world is drawn into at a fraction
// of the window's size, then drawn over the whole window as one picture with linear
// filtering. What is drawn after it (the overlay) goes straight to the window at full
// sharpness. (A stretching copy of framebuffers would fail on a window whose framebuffer
// is multisampled, as drivers that force smoothing make it; a drawn picture never does.)
//
// Owns its framebuffer, texture, depth buffer, program and vertex array; move-only.
// Needs a current GL context for its whole life. A default-constructed view owns nothing
// until its first begin().
#include <GL/glew.h>

#include <memory>

#include "render/Shader.h"

namespace vorn {

class ScaledView {
 public:
  ScaledView();
  ~ScaledView();
  ScaledView(ScaledView&& other) noexcept;
  ScaledView& operator=(ScaledView&& other) noexcept;
  ScaledView(const ScaledView&) = delete;
  ScaledView& operator=(const ScaledView&) = delete;

  // Draws from here into a picture of width x height pixels (made, or made anew when the
  // size changed): binds it, sets the viewport to it and clears its colour and depth.
  void begin(int width, int height);
  // Draws the picture over the window's drawing area of windowWidth x windowHeight and
  // draws to the window again, with the viewport set to all of it. Leaves the program,
  // texture unit 0, the depth test, face culling and the polygon mode as it found them.
  void end(int windowWidth, int windowHeight);

  int width() const { return size[0]; }
  int height() const { return size[1]; }

 private:
  void releasePicture();
  void releaseAll();
  std::unique_ptr<Shader> program;  // made with the first picture
  GLuint vertexArray = 0;
  GLuint framebuffer = 0;
  GLuint colour = 0;  // texture
  GLuint depth = 0;   // renderbuffer
  int size[2] = {0, 0};
};

// The size of the 3D view for a drawing area and a render scale: each side the scale's
// share of the window's, rounded, at least one pixel.
int scaledSide(int windowSide, float renderScale);

}  // namespace vorn
