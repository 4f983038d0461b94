#pragma once
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tm_test {

// Fixture for tests that need a real OpenGL 3.3 core context: a hidden GLFW window
// on a private Xvfb display (Mesa llvmpipe), created once per test suite.
// The context is a debug context; any message of type error from the driver fails
// the running test, and TearDown also fails on a pending glGetError.
// Working directory: the build's run tree, so that the game's asset paths resolve.
class GlTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Reads back the RGBA pixels of the bound read framebuffer, bottom row first.
  static std::vector<unsigned char> readPixels(int x, int y, int width, int height);

  static GLFWwindow* window;
  static constexpr int kWidth = 256;
  static constexpr int kHeight = 256;
};

}  // namespace tm_test
