// The 3D view drawn at a fraction of the window's size and stretched over it, in a window
// as the game gets one and in a multisampled one (as drivers that force smoothing make
// it), where a stretching copy of framebuffers would be an error.
#include "render/ScaledView.h"

#include "support/GlTest.h"

namespace {

class ScaledViewTest : public tm_test::GlTest {
 protected:
  // A picture of half the window's size, its left half blue and its right half red,
  // stretched over the window: returns the window's pixels at a quarter and three
  // quarters of its width, on its middle row.
  static std::pair<std::vector<unsigned char>, std::vector<unsigned char>> stretchHalfSizedPicture() {
    vorn::ScaledView view;
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    view.begin(kWidth / 2, kHeight / 2);
    EXPECT_EQ(view.width(), kWidth / 2);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kWidth / 4, kHeight / 2);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    view.end(kWidth, kHeight);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth) << "the window's viewport is not back";
    return {readPixels(kWidth / 4, kHeight / 2, 1, 1), readPixels(kWidth * 3 / 4, kHeight / 2, 1, 1)};
  }
};

TEST_F(ScaledViewTest, AHalfSizedPictureFillsTheWindow) {
  glClear(GL_COLOR_BUFFER_BIT);
  const auto [left, right] = stretchHalfSizedPicture();
  EXPECT_EQ(left, (std::vector<unsigned char>{0, 0, 255, 255}));
  EXPECT_EQ(right, (std::vector<unsigned char>{255, 0, 0, 255}));
}

TEST_F(ScaledViewTest, AMultisampledWindowGetsThePictureToo) {
  glfwWindowHint(GLFW_SAMPLES, 4);
  GLFWwindow* smoothed = glfwCreateWindow(kWidth, kHeight, "multisampled", nullptr, nullptr);
  glfwWindowHint(GLFW_SAMPLES, 0);
  ASSERT_NE(smoothed, nullptr);
  glfwMakeContextCurrent(smoothed);
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  if (sampleBuffers == 0) {
    glfwMakeContextCurrent(window);
    glfwDestroyWindow(smoothed);
    GTEST_SKIP() << "the driver gave no multisampled window";
  }
  glViewport(0, 0, kWidth, kHeight);
  glClear(GL_COLOR_BUFFER_BIT);
  const auto [left, right] = stretchHalfSizedPicture();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(left, (std::vector<unsigned char>{0, 0, 255, 255}));
  EXPECT_EQ(right, (std::vector<unsigned char>{255, 0, 0, 255}));
  glfwMakeContextCurrent(window);
  glfwDestroyWindow(smoothed);
}

}  // namespace
