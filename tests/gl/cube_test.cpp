/*
 * Exercises the cube's GL objects from creation to deletion. A cube is built against a program
 * that is not linked yet, the test links it, and then the attribute locations, buffer sizes and a
 * drawn pixel are inspected. The move test hands one set of buffers through several owners and
 * expects them to live until the last owner goes. The link has to follow the first cube's
 * constructor, since attribute bindings take effect only at a link.
 */
#include <glm/mat4x4.hpp>
#include <memory>
#include <vector>

#include "render/Cube.h"
#include "render/Shader.h"
#include "support/GlTest.h"
#include "support/ScratchDir.h"

namespace {

using vorn::scene::Cube;

class CubeTest : public tm_test::GlTest {
 protected:
  // A program whose inputs have no layout locations, declared so that the linker
  // would not pick 0, 1, 2 for "position", "normal", "uv" by itself.
  std::unique_ptr<vorn::Shader> makeUnlinkedFlatProgram() {
    const std::string vertex = dir.write("flat.vert", R"(#version 330 core
in vec2 uv;
in vec3 normal;
in vec3 position;
out vec3 shade;
void main() {
  shade = max(vec3(1.0), normal + vec3(uv, 0.0));  // white, with every input in use
  gl_Position = vec4(position * 5.0, 1.0);
}
)");
    const std::string fragment = dir.write("flat.frag", R"(#version 330 core
in vec3 shade;
out vec4 fragment_color;
void main() { fragment_color = vec4(shade, 1.0); }
)");
    return std::make_unique<vorn::Shader>(vertex.c_str(), fragment.c_str());
  }

  // Draws into the window's framebuffer and reads its centre pixel.
  static unsigned char drawnCentre(Cube& cube, const vorn::Shader& shader) {
    // The shader ignores the cube's colour and writes white, so red reads 255 where the cube was
    // drawn and 0 where only the clear shows.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(shader.program);
    cube.draw();
    glUseProgram(0);
    return readPixels(kWidth / 2, kHeight / 2, 1, 1)[0];
  }

  static GLint bufferSize(GLenum target, GLuint buffer) {
    GLint size = 0;
    glBindBuffer(target, buffer);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    glBindBuffer(target, 0);
    return size;
  }

  tm_test::ScratchDir dir;
};

TEST_F(CubeTest, BindsItsAttributeNamesBeforeTheLinkAndFillsItsBuffers) {
  auto shader = makeUnlinkedFlatProgram();
  Cube cube(glm::mat4(1.0f), shader.get());
  shader->link();
  EXPECT_EQ(glGetAttribLocation(shader->program, "position"), 0);
  EXPECT_EQ(glGetAttribLocation(shader->program, "normal"), 1);
  EXPECT_EQ(glGetAttribLocation(shader->program, "uv"), 2);

  // 24 corners of three floats take 24 * 3 * 4 = 288 bytes, and of two floats 192. The 144 index
  // bytes fit 36 indices of four bytes, two triangles on each of six faces.
  EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, cube.positionBuffer), 288);
  EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, cube.normalBuffer), 288);
  EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, cube.uvBuffer), 192);
  EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, cube.indexBuffer), 144);
  EXPECT_EQ(cube.getColour(), glm::vec3(1.0f));
  EXPECT_TRUE(cube.movingForward);
}

TEST_F(CubeTest, MovedCubeDrawsAndTheSourceDeletesNothing) {
  auto shader = makeUnlinkedFlatProgram();
  std::vector<Cube> cubes;
  GLuint buffers[4] = {};
  GLuint vertexArray = 0;
  {
    Cube source(glm::mat4(1.0f), shader.get());
    source.setColour({0, 1, 0});
    buffers[0] = source.positionBuffer;
    buffers[1] = source.normalBuffer;
    buffers[2] = source.uvBuffer;
    buffers[3] = source.indexBuffer;
    vertexArray = source.vertexArray;
    cubes.push_back(std::move(source));
    // The zeroed names let source go out of scope without deleting what the cube in the list now
    // owns.
    EXPECT_EQ(source.vertexArray, 0u);
    EXPECT_EQ(source.positionBuffer, 0u);
  }
  shader->link();
  // Growing the list moves the cube once more.
  cubes.emplace_back(glm::mat4(1.0f), shader.get());
  Cube& moved = cubes.front();
  EXPECT_EQ(moved.vertexArray, vertexArray);
  EXPECT_EQ(moved.getColour(), glm::vec3(0, 1, 0));
  for (GLuint buffer : buffers) EXPECT_TRUE(glIsBuffer(buffer));
  EXPECT_TRUE(glIsVertexArray(vertexArray));
  EXPECT_EQ(drawnCentre(moved, *shader), 255);

  // Clearing the list destroys the moved-from cube, which must not take the buffers with it.
  Cube assigned = std::move(cubes.front());
  cubes.clear();
  EXPECT_TRUE(glIsBuffer(buffers[0]));
  EXPECT_EQ(drawnCentre(assigned, *shader), 255);
  {
    // gone is the last owner, so the end of this block is where the GL objects are deleted.
    Cube gone = std::move(assigned);
  }
  for (GLuint buffer : buffers) EXPECT_FALSE(glIsBuffer(buffer));
  EXPECT_FALSE(glIsVertexArray(vertexArray));
}

}  // namespace
