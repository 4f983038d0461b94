/*
 * Renders small scenes offscreen with the game's scene and depth shaders and reads the pixels back
 * to judge sunlight, shadow, texture and paint by number. The fixture compiles both programs; a
 * test links what it needs, and the two drawing tests then set the lights, create a shadow map,
 * make an image target, draw and measure. One test looks only at uniform and attribute names, one
 * compares chosen points of a cube and its ground, and one compares mean colours before and after
 * painting. Steps depend on GL's current bindings, so the order in which programs, framebuffers
 * and textures are bound matters throughout.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gl/FixtureImages.h"
#include "app/RenderPasses.h"
#include "base/Facts.h"
#include "render/Cube.h"
#include "render/Model.h"
#include "render/Mesh.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "view/Frustum.h"
#include "support/GlTest.h"
#include "support/ScratchDir.h"

using vorn::facts::assetFiles;
using vorn::facts::depthUniforms;
using vorn::facts::gamePath;
constexpr const vorn::facts::SceneUniforms& uniforms = vorn::facts::sceneUniforms;

namespace {

using Pixel = std::array<int, 4>;

// The scene and depth programs in a miniature of the game's render set-up: the sun's
// shadow map rendered once, then one lit pass into an offscreen framebuffer.
class SceneLightingTest : public tm_test::GlTest {
 protected:
  // Edge in pixels of the square image; the attachments, the lit viewport, the projection in
  // pixelAt and the read-back have to agree on it.
  static constexpr int kImageSize = 256;

  void SetUp() override {
    tm_test::GlTest::SetUp();
    // The constructor compiles but does not link, so a test has to call link() before it looks up
    // a uniform or draws.
    scene = std::make_unique<vorn::Shader>(gamePath(assetFiles.sceneVertexShader).c_str(),
                                           gamePath(assetFiles.sceneFragmentShader).c_str());
    depth = std::make_unique<vorn::Shader>(gamePath(assetFiles.depthVertexShader).c_str(),
                                           gamePath(assetFiles.depthFragmentShader).c_str());
  }
  // Puts back the bindings and switches that the tests change, before the base class finishes.
  void TearDown() override {
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (GLuint framebuffer : framebuffers) glDeleteFramebuffers(1, &framebuffer);
    for (GLuint texture : textures) glDeleteTextures(1, &texture);
    // GL ignores the name 0, so this also suits a test that never called makeImageTarget.
    glDeleteRenderbuffers(1, &depthBuffer);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glViewport(0, 0, kWidth, kHeight);
    tm_test::GlTest::TearDown();
  }

  // Gives -1 for a name that is not active in the program, and glUniform calls silently ignore -1.
  // A misspelt name would therefore go unnoticed while drawing, which is why the names have a test
  // of their own.
  GLint at(const char* name) const { return glGetUniformLocation(scene->program, name); }
  // Looks the name up in the scene program but writes to the program in use, so the scene program
  // must be current.
  void setVec3(const char* name, glm::vec3 v) const { glUniform3f(at(name), v.x, v.y, v.z); }

  // Needs a linked scene program and leaves it in use. The values stay in the program until
  // overwritten, so later code changes only what differs.
  void setLightsAndMaterial() const {
    glUseProgram(scene->program);
    glUniform1i(at(uniforms.shadowMap), 0);
    setVec3(uniforms.materialAmbient, glm::vec3(1.0f));
    setVec3(uniforms.materialDiffuse, glm::vec3(1.0f));
    setVec3(uniforms.materialSpecular, glm::vec3(1.0f));
    glUniform1f(at(uniforms.materialShininess), 32.0f);
    glUniform1i(at(uniforms.textureEnabled), 0);
    setVec3(uniforms.sunAmbient, glm::vec3(0.1f));
    setVec3(uniforms.sunDiffuse, glm::vec3(0.5f));
    setVec3(uniforms.sunSpecular, glm::vec3(1.0f));
    // With w = 0 this is a direction in homogeneous form, not a place; the paint test normalises
    // the same vector to face its quads to the sun, so the two must change together.
    glUniform4f(at(uniforms.sunPosition), 50, 100, 50, 0);
    setVec3(uniforms.lampSpecular, {1, 1, 0});
    setVec3(uniforms.lampDiffuse, {1, 1, 0});
    setVec3(uniforms.lampAmbient, {0, 0, 0});
    // Aimed straight down about 139 units from the origin, the lamp stays clear of the objects the
    // tests draw there.
    glUniform4f(at(uniforms.lampPosition), -132, 5, -45, 1);
    setVec3(uniforms.lampDirection, {0, -1, 0});
    // Cones are given as cosines: 12.5 degrees gives about 0.976 and 25.5 degrees about 0.903, so
    // the narrower inner cone has the larger value.
    glUniform1f(at(uniforms.lampInnerCone), static_cast<float>(std::cos(0.21816616)));
    glUniform1f(at(uniforms.lampOuterCone), static_cast<float>(std::cos(0.44505894)));
  }

  // Leaves the new framebuffer bound for drawing and reading, and no 2D texture bound on the
  // active unit, so a shadow map must be bound after this call. Call it once per test, since
  // depthBuffer keeps a single name for TearDown.
  void makeImageTarget() {
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kImageSize, kImageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this one-level texture does not have.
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

  // The programs are deleted with the fixture object, after TearDown has run, so the GL context
  // has to outlive TearDown.
  std::unique_ptr<vorn::Shader> scene;
  std::unique_ptr<vorn::Shader> depth;
  std::vector<GLuint> framebuffers;
  std::vector<GLuint> textures;
  GLuint depthBuffer = 0;
  tm_test::ScratchDir dir;
};

// A location of -1 also comes back for a uniform that is declared but has no effect on the result,
// so this asks for more than a declaration.
TEST_F(SceneLightingTest, ScenePassDeclaresEveryUniformTheGameSets) {
  scene->link();
  depth->link();
  for (const char* name : {uniforms.shadowMap, uniforms.materialAmbient, uniforms.materialDiffuse, uniforms.materialSpecular,
                           uniforms.materialShininess, uniforms.textureEnabled, uniforms.colourTexture, uniforms.transparent,
                           uniforms.sunAmbient, uniforms.sunDiffuse, uniforms.sunSpecular, uniforms.sunPosition,
                           uniforms.lampAmbient, uniforms.lampDiffuse, uniforms.lampSpecular, uniforms.lampPosition,
                           uniforms.lampDirection, uniforms.lampInnerCone, uniforms.lampOuterCone, uniforms.model,
                           uniforms.viewProjection, uniforms.viewPosition, uniforms.lightViewProjection}) {
    EXPECT_NE(at(name), -1) << name;
  }
  for (const char* name : {depthUniforms.lightViewProjection, depthUniforms.model}) {
    EXPECT_NE(glGetUniformLocation(depth->program, name), -1) << name;
  }
  EXPECT_EQ(glGetAttribLocation(scene->program, "position"), 0);
  EXPECT_EQ(glGetAttribLocation(scene->program, "normal"), 1);
  EXPECT_EQ(glGetAttribLocation(scene->program, "uv"), 2);
  // The same cube and ground are drawn with both programs, so the position has to sit in the same
  // slot in each.
  EXPECT_EQ(glGetAttribLocation(depth->program, "position"), 0);
}

// The cube spans -1 to 1 in x and z and 0.5 to 2.5 in y, which leaves a gap above the ground at y
// = 0.
TEST_F(SceneLightingTest, SunLightsFacingSidesAndTheCubeShadowsTheTexturedGround) {
  // A cube of edge 2 floating above a 20 x 20 textured ground quad.
  vorn::scene::Cube cube(glm::scale(glm::translate(glm::mat4(1.0f), {0, 1.5f, 0}), glm::vec3(10.0f)), scene.get());
  cube.setColour({0.2f, 0.8f, 0.2f});
  scene->link();
  depth->link();
  ASSERT_TRUE(tm_test::saveSolidImage((dir.path() / "sand.png").string(), 4, 4, {220, 200, 120, 255}));
  dir.write("ground.mtl", "newmtl sand\nKd 1 1 1\nmap_Kd sand.png\n");
  // The corners run counter-clockwise seen from above, so the ground's front faces up and survives
  // the back-face culling of the lit pass.
  const std::string obj = dir.write("ground.obj",
                                    "mtllib ground.mtl\no Ground\n"
                                    "v -10 0 -10\nv -10 0 10\nv 10 0 10\nv 10 0 -10\n"
                                    "vt 0 0\nvt 0 1\nvt 1 1\nvt 1 0\n"
                                    "usemtl sand\nf 1/1 2/2 3/3 4/4\n");
  vorn::Frustum frustum;
  vorn::scene::Model ground(obj.c_str(), &frustum);
  ASSERT_EQ(ground.meshes.size(), 1u);
  // One texture shows that the material's picture was found; without it the later check for the
  // sand colour would mean nothing.
  ASSERT_EQ(ground.meshes[0].textures.size(), 1u);

  setLightsAndMaterial();
  // The game's own light matrices and shadow map.
  const vorn::LightMatrices light = vorn::computeLightMatrices();
  // The two matrices are not interchangeable: this one draws the depth pass, while shadowMatrix
  // goes to the scene program, under a uniform that is also called lightViewProjection.
  const glm::mat4& lightViewProjection = light.lightViewProjection;
  const glm::mat4& shadowMatrix = light.shadowMatrix;

  // Depth pass, once, as the game's set-up does it.
  const vorn::ShadowMap shadow = vorn::ShadowMap::create();
  // The check and the depth pass act on the framebuffer that create() leaves bound; nothing here
  // binds it.
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  const GLuint shadowMap = shadow.texture;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, so that a lit surface compared with its
  // own depth does not shadow itself in stripes.
  glPolygonOffset(1.0f, 1.0f);
  glUseProgram(depth->program);
  glUniformMatrix4fv(glGetUniformLocation(depth->program, depthUniforms.lightViewProjection), 1, GL_FALSE,
                     glm::value_ptr(lightViewProjection));
  glViewport(0, 0, vorn::ShadowMap::size, vorn::ShadowMap::size);
  glDisable(GL_CULL_FACE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUniformMatrix4fv(glGetUniformLocation(depth->program, depthUniforms.model), 1, GL_FALSE, glm::value_ptr(cube.modelMatrix));
  cube.draw();
  // The ground's vertices are already in world coordinates, hence the identity matrix.
  glUniformMatrix4fv(glGetUniformLocation(depth->program, depthUniforms.model), 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
  ground.drawGeometry();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);

  // Lit pass into an offscreen image.
  makeImageTarget();
  // The depth pass left the viewport at the shadow map's size.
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
  glUniformMatrix4fv(at(uniforms.viewProjection), 1, GL_FALSE, glm::value_ptr(viewProjection));
  setVec3(uniforms.viewPosition, eye);
  glUniformMatrix4fv(at(uniforms.lightViewProjection), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glUniformMatrix4fv(at(uniforms.model), 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
  ground.draw(*scene);
  // Uniforms outlast a draw, so whatever the ground's material left is replaced before the cube,
  // which is shown in its plain colour.
  glUniform1i(at(uniforms.textureEnabled), 0);
  setVec3(uniforms.materialAmbient, cube.getColour());
  setVec3(uniforms.materialDiffuse, cube.getColour());
  setVec3(uniforms.materialSpecular, glm::vec3(0.5f));
  glUniformMatrix4fv(at(uniforms.model), 1, GL_FALSE, glm::value_ptr(cube.modelMatrix));
  cube.draw();

  const auto image = readPixels(0, 0, kImageSize, kImageSize);
  // Finds the pixel showing a world point. Both glm::project and the read-back count rows from the
  // bottom, so y needs no flip: window (100.7, 50.2) becomes x = 100, y = 50 and index (50 * 256 +
  // 100) * 4 = 51600. Nothing tests for occlusion, so the point must be visible from the eye.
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
  // Towards the sun the ray gains 0.5 in x and z per unit of height, so from (-1.6, 0, -1.6) it
  // meets the cube at (-1, 1.2, -1). From groundLit, z starts at 2.5 and grows, so that ray
  // misses.
  const Pixel groundShadowed = pixelAt({-1.6f, 0.0f, -1.6f});  // under the cube, seen from the sun

  EXPECT_GT(topFace[1], topFace[0] + 40) << "the cube is green";
  // The sun plainly lights the side facing it; the sky keeps the other side readable.
  EXPECT_GT(2 * brightness(topFace), 3 * brightness(leftFace));
  EXPECT_GT(brightness(groundLit), brightness(groundShadowed) + 60);
  EXPECT_GT(brightness(groundShadowed), 0) << "shadows are dim, not black";
  EXPECT_GT(groundLit[0], groundLit[2] + 40) << "the sand texture shows";
  // Blending over the cleared alpha of 1, a fragment alpha of 0.5 would leave 0.25 + 0.5 = 0.75,
  // about 191; 255 shows an opaque ground.
  EXPECT_EQ(groundLit[3], 255);
}

// CIE L*a*b* of an sRGB pixel (0..255 per channel), D65 white.
glm::vec3 labOf(glm::vec3 srgb) {
  // Undoes the sRGB curve; channel values up to 10 take the straight part, as 10 / 255 is below
  // 0.04045.
  auto linear = [](float c) {
    c /= 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  const glm::vec3 l(linear(srgb.r), linear(srgb.g), linear(srgb.b));
  const glm::vec3 xyz(0.4124f * l.r + 0.3576f * l.g + 0.1805f * l.b, 0.2126f * l.r + 0.7152f * l.g + 0.0722f * l.b,
                      0.0193f * l.r + 0.1192f * l.g + 0.9505f * l.b);
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  const float fx = f(xyz.x / 0.95047f), fy = f(xyz.y), fz = f(xyz.z / 1.08883f);
  // L*, a* and b* come back as x, y and z. White gives Y = 1 and so L* = 100 with a* and b* near
  // 0; black gives f = 16/116 and so L* = 0.
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

// Every kind of level object with every paint it takes, lit as in the game, seen before
// and after painting: facing the sun, and turned away from it into the sky's light.
// - The paint must change the surface at a glance: the CIE76 colour difference (Delta E)
//   of the mean colour at least 15, where 2.3 is just noticeable side by side and 10 is
//   plain to see; 15 leaves room for the texture's spots and the rasteriser's rounding.
// - A painted surface turned from the sun keeps its colour readable: at least a third
//   of its sunlit lightness (L*, as the eye judges it) and, for the saturated paints, its hue within 20 degrees
//   and a chroma of at least 15 (not a dull grey or a shift towards another colour).
TEST_F(SceneLightingTest, PaintVisiblyChangesEveryKindOfObjectInSunAndShade) {
  scene->link();
  setLightsAndMaterial();
  setVec3(uniforms.materialSpecular, glm::vec3(0.5f));  // as every lit pass after the first
  const vorn::ShadowMap shadow = vorn::ShadowMap::create();  // a depth texture on unit 0; no shadows cast here
  // Made after the shadow map, because each leaves its own framebuffer bound and the quads must
  // land in this one.
  makeImageTarget();
  glViewport(0, 0, kImageSize, kImageSize);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadow.texture);

  const vorn::facts::PaintColours& paint = vorn::facts::paint;
  const std::vector<glm::vec3> everyPaint = {paint.blue, paint.brown, paint.green, paint.red, paint.yellow};
  struct Kind {
    const char* name;     // decides what the mesh takes
    const char* texture;  // a picture beside the level model
    std::vector<glm::vec3> paints;
  };
  // Six kinds take one paint and five take all five, which makes 31 pairs; each is drawn before
  // and after painting on two sides, 124 images in all.
  const Kind kinds[] = {
      {"Oak_01_Tree", "bark.jpg", {paint.brown}},
      {"Oak_01_Leaf", "leaves.jpg", {paint.green}},
      {"Pine_01_Leaf", "pine.jpg", {paint.green}},
      {vorn::facts::names.landscape, "grass.jpg", {paint.green}},
      {"Farm_Pond_water", "water.jpg", {paint.blue}},
      {"Bay_Window_01", "glass.jpg", {paint.blue}},
      {"House_01", "plaster.jpg", everyPaint},
      {"Roof_01", "roof.jpg", everyPaint},
      {"Fence_01", "planks.jpg", everyPaint},
      {"Rock_01", "stone.jpg", everyPaint},
      {"Haystack_01", "straw.jpg", everyPaint},
  };
  const glm::vec3 sun = glm::normalize(glm::vec3(50, 100, 50));
  // Level with the horizon, its dot product with the sun's direction is about -0.58, so no direct
  // sunlight falls on a quad facing this way.
  const glm::vec3 awayFromSun = glm::normalize(glm::vec3(-50, 0, -50));

  // The mean colour of the middle of a 2 x 2 quad facing `facing`, seen obliquely.
  const auto meanColour = [&](vorn::scene::Mesh& mesh, glm::vec3 facing) {
    // A cross product with a parallel axis is zero and cannot be normalised, so a nearly vertical
    // facing takes the x axis instead of y.
    const glm::vec3 side = glm::normalize(glm::cross(facing, std::abs(facing.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
    // A view looking along -facing has facing as its +z axis; the inverse therefore turns the
    // quad's +z normal to facing.
    const glm::mat4 model = glm::inverse(glm::lookAt(glm::vec3(0.0f), -facing, std::abs(facing.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
    const glm::vec3 eye = glm::normalize(facing + 0.6f * side) * 2.5f;
    const glm::mat4 viewProjection = glm::perspective(glm::radians(30.0f), 1.0f, 0.1f, 10.0f) *
                                     glm::lookAt(eye, glm::vec3(0.0f), std::abs(facing.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(scene->program);
    glUniformMatrix4fv(at(uniforms.viewProjection), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(at(uniforms.model), 1, GL_FALSE, glm::value_ptr(model));
    setVec3(uniforms.viewPosition, eye);
    mesh.draw(*scene, false, true, vorn::MipmapMode::Linear);
    // The block covers pixels 96 to 159 each way. At this distance and field of view it spans
    // roughly 0.2 either side of the quad's centre, well inside its edges, so no background enters
    // the mean.
    const auto image = readPixels(kImageSize / 2 - 32, kImageSize / 2 - 32, 64, 64);
    glm::vec3 sum(0.0f);
    for (std::size_t i = 0; i < image.size(); i += 4) sum += glm::vec3(image[i], image[i + 1], image[i + 2]);
    return sum / static_cast<float>(image.size() / 4);
  };

  // The game's path of a picture that lies beside the level model.
  const auto levelPicture = [](const char* file) {
    const std::string model = gamePath(assetFiles.levelModel);
    // Keeps the folder with its slash; with no slash, npos + 1 wraps to 0 and the file name stands
    // alone.
    const std::string path = model.substr(0, model.rfind('/') + 1) + file;
    return std::wstring(path.begin(), path.end());
  };
  // The angle of (a*, b*) is the hue, from -180 to 180 degrees; their length is the chroma, the
  // distance from grey.
  const auto hueDegrees = [](glm::vec3 lab) { return glm::degrees(std::atan2(lab.z, lab.y)); };
  const auto chroma = [](glm::vec3 lab) { return std::hypot(lab.y, lab.z); };
  for (const Kind& kind : kinds) {
    const GLuint texture = vorn::loadTextureFile(levelPicture(kind.texture).c_str());
    ASSERT_NE(texture, 0u) << kind.name;
    // A quad in its own xy plane facing +z, the texture tiled twice across it.
    const std::vector<vorn::scene::Vertex> corners = {{{-1, -1, 0}, {0, 0, 1}, {0, 0}},
                                                       {{1, -1, 0}, {0, 0, 1}, {2, 0}},
                                                       {{1, 1, 0}, {0, 0, 1}, {2, 2}},
                                                       {{-1, 1, 0}, {0, 0, 1}, {0, 2}}};
    // The indices run counter-clockwise seen from +z, so culling keeps the side that meanColour
    // turns to the eye.
    vorn::scene::Mesh mesh(corners, {0, 1, 2, 0, 2, 3}, {{texture, "texture_diffuse"}}, kind.name);
    for (const glm::vec3& paint : kind.paints) {
      glm::vec3 painted[2];  // L*a*b* in the sun, turned away
      for (int side = 0; side < 2; ++side) {
        const glm::vec3 facing = side == 0 ? sun : awayFromSun;
        // The mesh is reused for the next side and paint, so it goes back to white first;
        // otherwise "before" would show the previous paint.
        mesh.setColour(glm::vec3(1.0f));
        const glm::vec3 before = labOf(meanColour(mesh, facing));
        mesh.setColour(paint);
        ASSERT_TRUE(mesh.painted) << kind.name;
        painted[side] = labOf(meanColour(mesh, facing));
        EXPECT_GE(glm::distance(before, painted[side]), 15.0f)
            << kind.name << (side == 0 ? " in the sun" : " turned away") << ", paint " << paint.r << " " << paint.g
            << " " << paint.b << ": L*a*b* " << before.x << " " << before.y << " " << before.z << " becomes "
            << painted[side].x << " " << painted[side].y << " " << painted[side].z;
      }
      // Placed after the loop because it reports both sides; it stays in force for the checks
      // below, until the next paint.
      SCOPED_TRACE(std::string(kind.name) + ", paint " + std::to_string(paint.r) + " " + std::to_string(paint.g) + " " +
                   std::to_string(paint.b) + ": in the sun L*a*b* " + std::to_string(painted[0].x) + " " +
                   std::to_string(painted[0].y) + " " + std::to_string(painted[0].z) + ", turned away " +
                   std::to_string(painted[1].x) + " " + std::to_string(painted[1].y) + " " + std::to_string(painted[1].z));
      EXPECT_GE(painted[1].x, painted[0].x / 3.0f) << "the painted side turned from the sun sinks towards black";
      // Near grey the hue angle swings on tiny differences, so only paints that are strongly
      // coloured in the sun are held to it.
      if (chroma(painted[0]) >= 40.0f) {
        EXPECT_GE(chroma(painted[1]), 15.0f) << "the paint turns grey away from the sun";
        // Takes the short way round the circle: hues of 170 and -175 differ by -345, which
        // remainder turns into 15.
        const float shift = std::abs(std::remainder(hueDegrees(painted[1]) - hueDegrees(painted[0]), 360.0f));
        EXPECT_LE(shift, 20.0f) << "the paint turns another colour away from the sun";
      }
    }
  }
}

}  // namespace
