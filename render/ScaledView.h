#pragma once
// The 3D view drawn smaller than the window and stretched over it: a framebuffer of its
// own (colour and depth) that the world is drawn into at a fraction of the window's
// size, then copied onto the whole window with linear filtering. What is drawn after it
// (the overlay) goes straight to the window at full sharpness.
//
// Owns its framebuffer and renderbuffers; move-only. Needs a current GL context for its
// whole life. A default-constructed view owns nothing until its first begin().
#include <GL/glew.h>

namespace vorn {

class ScaledView {
 public:
  ScaledView() = default;
  ~ScaledView();
  ScaledView(ScaledView&& other) noexcept;
  ScaledView& operator=(ScaledView&& other) noexcept;
  ScaledView(const ScaledView&) = delete;
  ScaledView& operator=(const ScaledView&) = delete;

  // Draws from here into a picture of width x height pixels (made, or made anew when the
  // size changed): binds it, sets the viewport to it and clears its colour and depth.
  void begin(int width, int height);
  // Stretches the picture over the window's drawing area of windowWidth x windowHeight,
  // then draws to the window again, with the viewport set to all of it.
  void end(int windowWidth, int windowHeight);

  int width() const { return size[0]; }
  int height() const { return size[1]; }

 private:
  void release();
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  int size[2] = {0, 0};
};

// The size of the 3D view for a drawing area and a render scale: each side the scale's
// share of the window's, rounded, at least one pixel.
int scaledSide(int windowSide, float renderScale);

}  // namespace vorn
