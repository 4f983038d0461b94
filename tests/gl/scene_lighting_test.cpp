#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gl/FixtureImages.h"
#include "gl/ScratchDir.h"
#include "app/RenderPasses.h"
#include "render/Cube.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "view/Frustum.h"
#include "support/GlTest.h"

namespace {

using Pixel = std::array<int, 4>;

// The scene and depth programs in a miniature of the game's render set-up: the sun's
// shadow map rendered once, then one lit pass into an offscreen framebuffer.
class SceneLightingTest : public tm_test::GlTest {
 protected:
  static constexpr int kImageSize = 256;

  void SetUp() override {
    tm_test::GlTest::SetUp();
    scene = std::make_unique<vorn::Shader>("./Quillmoor/Shaders/Shadow.vert", "./Quillmoor/Shaders/Shadow.frag");
    depth = std::make_unique<vorn::Shader>("./Quillmoor/Shaders/Depth_vs.vert", "./Quillmoor/Shaders/Depth_fs.frag");
  }
  void TearDown() override {
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (GLuint framebuffer : framebuffers) glDeleteFramebuffers(1, &framebuffer);
    for (GLuint texture : textures) glDeleteTextures(1, &texture);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glViewport(0, 0, kWidth, kHeight);
    tm_test::GlTest::TearDown();
  }

  GLint at(const char* name) const { return glGetUniformLocation(scene->program, name); }
  void setVec3(const char* name, glm::vec3 v) const { glUniform3f(at(name), v.x, v.y, v.z); }

  void setLightsAndMaterial() const {
    glUseProgram(scene->program);
    glUniform1i(at("shadow_map"), 0);
    setVec3("material.ambient", glm::vec3(1.0f));
    setVec3("material.diffuse", glm::vec3(1.0f));
    setVec3("material.specular", glm::vec3(1.0f));
    glUniform1f(at("material.shininess"), 32.0f);
    glUniform1i(at("texture_bool"), 0);
    setVec3("lights[0].ambient", glm::vec3(0.1f));
    setVec3("lights[0].diffuse", glm::vec3(0.5f));
    setVec3("lights[0].specular", glm::vec3(1.0f));
    glUniform4f(at("lights[0].position"), 50, 100, 50, 0);
    setVec3("lights[1].specular", {1, 1, 0});
    setVec3("lights[1].diffuse", {1, 1, 0});
    setVec3("lights[1].ambient", {0, 0, 0});
    glUniform4f(at("lights[1].position"), -132, 5, -45, 1);
    setVec3("lights[1].cone_direction", {0, -1, 0});
    glUniform1f(at("lights[1].cutOff"), static_cast<float>(std::cos(0.21816616)));
    glUniform1f(at("lights[1].outerCutOff"), static_cast<float>(std::cos(0.44505894)));
  }

  void makeImageTarget() {
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kImageSize, kImageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colour, 0);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kImageSize, kImageSize);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    framebuffers.push_back(framebuffer);
    textures.push_back(colour);
  }

  std::unique_ptr<vorn::Shader> scene;
  std::unique_ptr<vorn::Shader> depth;
  std::vector<GLuint> framebuffers;
  std::vector<GLuint> textures;
  GLuint depthBuffer = 0;
  tm_test::ScratchDir dir;
};

TEST_F(SceneLightingTest, ScenePassDeclaresEveryUniformTheGameSets) {
  scene->link();
  depth->link();
  for (const char* name : {"shadow_map", "material.ambient", "material.diffuse", "material.specular",
                           "material.shininess", "texture_bool", "color_texture", "transparent",
                           "lights[0].ambient", "lights[0].diffuse", "lights[0].specular", "lights[0].position",
                           "lights[1].ambient", "lights[1].diffuse", "lights[1].specular", "lights[1].position",
                           "lights[1].cone_direction", "lights[1].cutOff", "lights[1].outerCutOff", "model",
                           "view_proj", "view_pos", "light_view_proj"}) {
    EXPECT_NE(at(name), -1) << name;
  }
  for (const char* name : {"light_view_proj", "model"}) {
    EXPECT_NE(glGetUniformLocation(depth->program, name), -1) << name;
  }
  EXPECT_EQ(glGetAttribLocation(scene->program, "position"), 0);
  EXPECT_EQ(glGetAttribLocation(scene->program, "normal"), 1);
  EXPECT_EQ(glGetAttribLocation(scene->program, "uv"), 2);
  EXPECT_EQ(glGetAttribLocation(depth->program, "position"), 0);
}

TEST_F(SceneLightingTest, SunLightsFacingSidesAndTheCubeShadowsTheTexturedGround) {
  // A cube of edge 2 floating above a 20 x 20 textured ground quad.
  vorn::scene::Cube cube(glm::scale(glm::translate(glm::mat4(1.0f), {0, 1.5f, 0}), glm::vec3(10.0f)), scene.get());
  cube.setColour({0.2f, 0.8f, 0.2f});
  scene->link();
  depth->link();
  ASSERT_TRUE(tm_test::saveSolidImage((dir.path() / "sand.png").string(), 4, 4, {220, 200, 120, 255}));
  dir.write("ground.mtl", "newmtl sand\nKd 1 1 1\nmap_Kd sand.png\n");
  const std::string obj = dir.write("ground.obj",
                                    "mtllib ground.mtl\no Ground\n"
                                    "v -10 0 -10\nv -10 0 10\nv 10 0 10\nv 10 0 -10\n"
                                    "vt 0 0\nvt 0 1\nvt 1 1\nvt 1 0\n"
                                    "usemtl sand\nf 1/1 2/2 3/3 4/4\n");
  vorn::Frustum frustum;
  vorn::scene::Model ground(obj.c_str(), &frustum);
  ASSERT_EQ(ground.meshes.size(), 1u);
  ASSERT_EQ(ground.meshes[0].textures.size(), 1u);

  setLightsAndMaterial();
  // The game's own light matrices and shadow map.
  const vorn::LightMatrices light = vorn::computeLightMatrices();
  const glm::mat4& lightViewProjection = light.lightViewProjection;
  const glm::mat4& shadowMatrix = light.shadowMatrix;

  // Depth pass, once, as the game's set-up does it.
  const vorn::ShadowMap shadow = vorn::ShadowMap::create();
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  const GLuint shadowMap = shadow.texture;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  glUseProgram(depth->program);
  glUniformMatrix4fv(glGetUniformLocation(depth->program, "light_view_proj"), 1, GL_FALSE,
                     glm::value_ptr(lightViewProjection));
  glViewport(0, 0, vorn::ShadowMap::size, vorn::ShadowMap::size);
  glDisable(GL_CULL_FACE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUniformMatrix4fv(glGetUniformLocation(depth->program, "model"), 1, GL_FALSE, glm::value_ptr(cube.modelMatrix));
  cube.draw();
  glUniformMatrix4fv(glGetUniformLocation(depth->program, "model"), 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
  ground.drawGeometry();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);

  // Lit pass into an offscreen image.
  makeImageTarget();
  glViewport(0, 0, kImageSize, kImageSize);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glCullFace(GL_BACK);
  const glm::vec3 eye(-7, 6, -2);
  const glm::mat4 viewProjection = glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 100.0f) *
                                   glm::lookAt(eye, glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
  glUseProgram(scene->program);
  glUniformMatrix4fv(at("view_proj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  setVec3("view_pos", eye);
  glUniformMatrix4fv(at("light_view_proj"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glUniformMatrix4fv(at("model"), 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
  ground.draw(*scene);
  glUniform1i(at("texture_bool"), 0);
  setVec3("material.ambient", cube.getColour());
  setVec3("material.diffuse", cube.getColour());
  setVec3("material.specular", glm::vec3(0.5f));
  glUniformMatrix4fv(at("model"), 1, GL_FALSE, glm::value_ptr(cube.modelMatrix));
  cube.draw();

  const auto image = readPixels(0, 0, kImageSize, kImageSize);
  const auto pixelAt = [&](glm::vec3 world) {
    const glm::vec3 window = glm::project(world, glm::mat4(1.0f), viewProjection,
                                          glm::vec4(0, 0, kImageSize, kImageSize));
    const int x = static_cast<int>(window.x), y = static_cast<int>(window.y);
    EXPECT_TRUE(x >= 0 && x < kImageSize && y >= 0 && y < kImageSize) << "off the image";
    const size_t i = (static_cast<size_t>(y) * kImageSize + x) * 4;
    return Pixel{image[i], image[i + 1], image[i + 2], image[i + 3]};
  };
  const auto brightness = [](Pixel p) { return p[0] + p[1] + p[2]; };

  const Pixel topFace = pixelAt({0.2f, 2.5f, 0.2f});    // turned towards the sun
  const Pixel leftFace = pixelAt({-1.0f, 1.5f, 0.0f});  // turned away from it
  const Pixel groundLit = pixelAt({-1.6f, 0.0f, 2.5f});
  const Pixel groundShadowed = pixelAt({-1.6f, 0.0f, -1.6f});  // under the cube, seen from the sun

  EXPECT_GT(topFace[1], topFace[0] + 40) << "the cube is green";
  EXPECT_GT(brightness(topFace), 2 * brightness(leftFace));
  EXPECT_GT(brightness(groundLit), brightness(groundShadowed) + 60);
  EXPECT_GT(brightness(groundShadowed), 0) << "shadows are dim, not black";
  EXPECT_GT(groundLit[0], groundLit[2] + 40) << "the sand texture shows";
  EXPECT_EQ(groundLit[3], 255);
}

}  // namespace
