#pragma once
// The 3D view drawn smaller than the window and stretched over it: a framebuffer of its
// own (a colour texture and a depth buffer) that the world is drawn into at a fraction
// of the window's size, then stretched over the whole window with linear filtering.
// What is drawn after it (the overlay) goes straight to the window at full sharpness.
// The stretch is a copy of framebuffers, the cheaper way; on a window whose framebuffer
// is multisampled (as drivers that force smoothing make it), where that copy is an
// error, the picture is drawn as a textured triangle instead.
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
  // Stretches the picture over the window's drawing area of windowWidth x windowHeight and
  // draws to the window again, with the viewport set to all of it. Leaves the program,
  // texture unit 0, the depth test, face culling and the polygon mode as it found them.
  void end(int windowWidth, int windowHeight);

  int width() const { return size[0]; }
  int height() const { return size[1]; }

 private:
  void releasePicture();
  void releaseAll();
  void drawPicture();
  bool windowMultisampled = false;  // asked with the first picture
  std::unique_ptr<Shader> program;  // only for a multisampled window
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
