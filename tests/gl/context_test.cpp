/*
 * Checks the test context itself: its version and profile as the driver reports them, and a red
 * clear read back from the framebuffer.
 */
#include "support/GlTest.h"

namespace {

using ContextTest = tm_test::GlTest;

TEST_F(ContextTest, GivesACoreProfileOfAtLeast33) {
  GLint major = 0, minor = 0, mask = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  // Version 3.3 becomes 33 and 4.1 becomes 41, so one comparison covers both numbers.
  EXPECT_GE(major * 10 + minor, 33);
  EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST_F(ContextTest, ClearColourReadsBack) {
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const auto pixels = readPixels(10, 10, 1, 1);
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[1], 0);
}

}  // namespace
