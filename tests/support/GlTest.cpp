/*
 * Gives a test suite one hidden OpenGL 3.3 core debug window and turns driver errors into test
 * failures. Suite set-up creates the window and context and installs the debug callback; per-test
 * set-up makes that context current again and resets the viewport. The window is shared static
 * state, so other GL state that one test changes carries over to the next.
 */
#include "support/GlTest.h"

#include "support/XvfbDisplay.h"

namespace tm_test {

GLFWwindow* GlTest::window = nullptr;

namespace {

void GLAPIENTRY onDebugMessage(GLenum, GLenum type, GLuint id, GLenum severity, GLsizei,
                               const GLchar* message, const void*) {
  if (type == GL_DEBUG_TYPE_ERROR) {
    ADD_FAILURE() << "OpenGL error " << id << " (severity 0x" << std::hex << severity << "): " << message;
  }
}

}  // namespace

void GlTest::SetUpTestSuite() {
  ASSERT_FALSE(sharedDisplay().empty()) << "Xvfb did not start";
  ASSERT_TRUE(glfwInit());
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  window = glfwCreateWindow(kWidth, kHeight, "gl test", nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  glfwMakeContextCurrent(window);
  glewExperimental = GL_TRUE;
  ASSERT_EQ(glewInit(), GLEW_OK);
  glGetError();  // glewInit can leave a harmless error behind on core contexts
  ASSERT_TRUE(glDebugMessageCallback != nullptr) << "driver offers no debug output";
  glEnable(GL_DEBUG_OUTPUT);
  // Synchronous output runs the callback inside the GL call that raised the message, so the
  // failure lands in the test that made that call.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(onDebugMessage, nullptr);
}

void GlTest::TearDownTestSuite() {
  if (window) glfwDestroyWindow(window);
  // The pointer is static: cleared, it lets SetUp detect a later suite whose set-up stopped before
  // creating a window.
  window = nullptr;
  glfwTerminate();
}

void GlTest::SetUp() {
  ASSERT_NE(window, nullptr);
  glfwMakeContextCurrent(window);
  glViewport(0, 0, kWidth, kHeight);
}

void GlTest::TearDown() {
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

std::vector<unsigned char> GlTest::readPixels(int x, int y, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

}  // namespace tm_test
