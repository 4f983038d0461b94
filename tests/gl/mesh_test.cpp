/*
 * Draws small meshes with the real scene program and then asks GL what they left behind: buffer
 * layout, uniform values, texture bindings and filters. Uniforms and texture state outlive a draw,
 * so a value set before the call and read after it shows whether the mesh wrote to it. That is why
 * several tests plant a number the mesh would not write itself. Other tests cover the sharing of
 * buffers between copies and the link between a mesh's name, its target colour and being painted.
 */
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Facts.h"
#include "gl/SceneProgram.h"
#include "render/Mesh.h"
#include "render/MeshRules.h"
#include "support/GlTest.h"

namespace {

using vorn::MipmapMode;
constexpr const vorn::facts::SceneUniforms& uniforms = vorn::facts::sceneUniforms;
using vorn::scene::Mesh;
using vorn::scene::MeshTexture;
using vorn::scene::Vertex;

class MeshTest : public tm_test::SceneProgramTest {
 protected:
  GLint location(const char* name) const { return glGetUniformLocation(shader->program, name); }
  // A name that is not an active uniform gives location -1. The query then fails and leaves the 0
  // set here, so a missing uniform looks like one that is 0.
  GLint intUniform(const char* name) const {
    GLint value = 0;
    glGetUniformiv(shader->program, location(name), &value);
    return value;
  }
  // GL writes three floats starting at x, which relies on the vector's members lying one after the
  // other.
  glm::vec3 vec3Uniform(const char* name) const {
    glm::vec3 value(0.0f);
    glGetUniformfv(shader->program, location(name), &value.x);
    return value;
  }

  // One triangle; enough for the draw to reach the GPU.
  static Mesh makeMesh(const std::string& name, std::vector<MeshTexture> textures = {}) {
    // Each vertex lists position, normal and texture coordinates, in the order the layout test
    // expects.
    std::vector<Vertex> vertices = {
        {{0, 0, 0}, {0, 0, 1}, {0, 0}}, {{1, 0, 0}, {0, 0, 1}, {1, 0}}, {{0, 1, 0}, {0, 0, 1}, {0, 1}}};
    return Mesh(vertices, {0, 1, 2}, std::move(textures), name);
  }

  // The mipmaps matter: under a mipmap filter, a texture with only its base level is incomplete
  // and cannot be sampled properly. The default minifying filter is such a filter too.
  static GLuint makeTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
  }

  // Leaves the texture bound to the active unit, so callers have to unbind it before they rely on
  // that unit again.
  static GLint textureParameter(GLuint texture, GLenum name) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }

};

TEST_F(MeshTest, BuffersHoldTheVertexLayoutAndCopiesShareThem) {
  auto original = std::make_unique<Mesh>(makeMesh("Bench"));
  const Mesh copy = *original;
  EXPECT_EQ(copy.vertexArray, original->vertexArray);
  EXPECT_EQ(copy.vertexBuffer, original->vertexBuffer);
  original.reset();
  EXPECT_TRUE(glIsVertexArray(copy.vertexArray)) << "a destroyed mesh deletes no GL object";
  EXPECT_TRUE(glIsBuffer(copy.vertexBuffer));
  EXPECT_TRUE(glIsBuffer(copy.indexBuffer));

  // The index buffer binding and the attribute settings belong to the vertex array, so it has to
  // be bound while they are read.
  glBindVertexArray(copy.vertexArray);
  GLint elementBuffer = 0;
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
  EXPECT_EQ(static_cast<GLuint>(elementBuffer), copy.indexBuffer);
  // A vertex is 3 + 3 + 2 floats, or 32 bytes. The normal starts after 3 * 4 = 12 bytes and the
  // texture coordinates after 24.
  const GLint components[] = {3, 3, 2};
  const size_t offsets[] = {0, 12, 24};
  for (GLuint attribute = 0; attribute < 3; ++attribute) {
    GLint enabled = 0, size = 0, stride = 0;
    // GL returns the offset into the buffer in the form of a pointer. It is converted back to a
    // number and must not be dereferenced.
    void* offset = nullptr;
    glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribPointerv(attribute, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    EXPECT_TRUE(enabled) << attribute;
    EXPECT_EQ(size, components[attribute]) << attribute;
    EXPECT_EQ(stride, 32) << attribute;
    EXPECT_EQ(reinterpret_cast<size_t>(offset), offsets[attribute]) << attribute;
  }
  glBindVertexArray(0);
  GLint bytes = 0;
  glBindBuffer(GL_ARRAY_BUFFER, copy.vertexBuffer);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(bytes, 3 * 32);
}

TEST_F(MeshTest, TransparentCarriesOverUntilAMeshThatShowsItsOwnColourSetsIt) {
  Mesh window = makeMesh("Window");
  Mesh paintedWindow = makeMesh("Shop_Window");
  paintedWindow.setColour(vorn::scene::kTransparentTarget);
  Mesh tree = makeMesh("OakTree");
  Mesh plain = makeMesh("Bench");
  Mesh paintedTree = makeMesh("PineTree");
  paintedTree.setColour(vorn::scene::kTreeTarget);

  // The draw writes 0 or 1, so a 7 still there afterwards means it did not write at all.
  constexpr GLint kUntouched = 7;
  glUniform1i(location(uniforms.transparent), kUntouched);
  // The steps share one program and depend on their order, since each starts from the value the
  // previous one left. The unpainted tree reads 1 only because the painted window came just before
  // it.
  struct Step {
    Mesh* mesh;
    bool transparencyEnabled;
    GLint transparentAfter;
  };
  const Step steps[] = {
      {&window, true, kUntouched},  // an unpainted target mesh touches nothing
      {&paintedWindow, true, 1},
      {&tree, true, 1},             // carried over from the painted window
      {&plain, true, 0},
      {&paintedWindow, false, 0},   // transparency switched off
      {&paintedWindow, true, 1},
      {&paintedTree, true, 0},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    // The material is reset to grey before each draw, so the white found afterwards was set by
    // this very step, even where the mesh leaves transparency alone.
    glUniform3f(location(uniforms.materialDiffuse), 0.3f, 0.3f, 0.3f);
    glUniform3f(location(uniforms.materialAmbient), 0.3f, 0.3f, 0.3f);
    step.mesh->draw(*shader, false, step.transparencyEnabled, MipmapMode::Linear);
    EXPECT_EQ(intUniform(uniforms.transparent), step.transparentAfter) << "step " << i << " " << step.mesh->name;
    EXPECT_EQ(vec3Uniform(uniforms.materialDiffuse), glm::vec3(1.0f)) << "step " << i;
    EXPECT_EQ(vec3Uniform(uniforms.materialAmbient), glm::vec3(1.0f)) << "step " << i;
  }
}

TEST_F(MeshTest, TwoTexturesUseUnitsTwoAndThreeAndLeaveThemEmpty) {
  const GLuint first = makeTexture();
  const GLuint second = makeTexture();
  Mesh mesh = makeMesh("Bench", {{first, "texture_diffuse"}, {second, "texture_specular"}});
  mesh.draw(*shader, false, true, MipmapMode::Nearest);

  // The textures take units 2 and 3 in list order, and the sampler ends up pointing at the last
  // one. Texturing is switched off again after the draw.
  EXPECT_EQ(intUniform(uniforms.colourTexture), 3);
  EXPECT_EQ(intUniform(uniforms.textureEnabled), 0);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE3) << "the last unit used stays active";
  // The loop ends with unit 3 active, and the filter queries below bind their textures there.
  for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE3}) {
    glActiveTexture(unit);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "unit " << unit - GL_TEXTURE0;
  }
  // The filters of the render settings go to the last texture only.
  EXPECT_EQ(textureParameter(second, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
  // Filters are stored in the texture object, so they can be read after the mesh has unbound it.
  EXPECT_EQ(textureParameter(second, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(textureParameter(first, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);  // GL default
  EXPECT_EQ(textureParameter(first, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);

  // With mipmaps off both filters become GL_LINEAR, which replaces the nearest filters of the
  // first draw.
  mesh.draw(*shader, true, true, MipmapMode::Off);
  EXPECT_EQ(textureParameter(second, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(textureParameter(second, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  const GLuint names[] = {first, second};
  glDeleteTextures(2, names);
}

TEST_F(MeshTest, UntexturedMeshLeavesTextureStateAlone) {
  // As in the lit pass: the shadow map's depth texture on unit 0, which must keep
  // its filters; a mesh texture filter would make it incomplete.
  GLuint depth = 0;
  // Unit 0 is chosen explicitly because the active unit carries over from earlier draws. It also
  // has to be the unit on which textureParameter binds.
  glActiveTexture(GL_TEXTURE0);
  glGenTextures(1, &depth);
  glBindTexture(GL_TEXTURE_2D, depth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, 4, 4, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  // Only level 0 exists, so the minifying filter must not ask for mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

  // Texturing is set to 0 after a textured draw, so 5 can be told from that write.
  constexpr GLint kUntouched = 5;
  glUniform1i(location(uniforms.textureEnabled), kUntouched);
  Mesh mesh = makeMesh("Bench");
  mesh.draw(*shader, false, true, MipmapMode::Linear);
  EXPECT_EQ(intUniform(uniforms.textureEnabled), kUntouched);
  EXPECT_EQ(textureParameter(depth, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

  Mesh empty({}, {}, {}, "Nothing");  // empty lists draw zero elements
  empty.draw(*shader, false, true, MipmapMode::Linear);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &depth);
}

TEST_F(MeshTest, NameAndColourRulesApplyToTheMesh) {
  Mesh tree = makeMesh("OakTree");
  EXPECT_EQ(tree.kind, vorn::scene::MeshKind::Tree);
  EXPECT_EQ(tree.colour, glm::vec3(1.0f));
  EXPECT_FALSE(tree.painted);
  // Red is not the target of a tree, and coming close earns nothing: only the target colour itself
  // paints a mesh that has one.
  tree.setColour({1, 0, 0});
  EXPECT_FALSE(tree.painted);
  tree.setColour(vorn::scene::kTreeTarget);
  EXPECT_TRUE(tree.painted);
  EXPECT_EQ(tree.colour, vorn::scene::kTreeTarget);
  // White is the unpainted state, so setting it takes the paint off again.
  tree.setColour(glm::vec3(1.0f));
  EXPECT_FALSE(tree.painted);

  const Mesh longName = makeMesh(std::string(2000, 'n'));
  // A name of 2000 letters is cut to 1023 and not rejected.
  EXPECT_EQ(longName.name.size(), 1023u);
}

}  // namespace
