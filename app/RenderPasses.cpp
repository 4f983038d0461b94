/*
 * Prepares the lighting once and then draws the lit part of each game frame. setUpRendering fills
 * the Renderer with the scene program's uniform locations, the sun's matrices and a depth texture
 * holding the level as the sun sees it. drawLitPass relies on those locations, so it must run
 * later. Both write uniforms into whichever program is current, and setUpRendering switches to the
 * depth program without switching back, so the caller must select the scene program before the lit
 * pass. Material colours are shared state that one draw leaves behind for the next.
 */
#include "app/RenderPasses.h"

#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

#include "app/Scene.h"
#include "base/Facts.h"

namespace vorn {

namespace {

// The lamp: a point (w = 1) just beside the player's start.
const glm::vec3 kSunAmbient{0.1f}, kSunDiffuse{0.5f}, kSunSpecular{1.0f};
const glm::vec4 kLampPosition{-132.0f, 5.0f, -45.0f, 1.0f};
const glm::vec3 kLampAmbient{0.0f}, kLampDiffuse{1.0f, 1.0f, 0.0f}, kLampSpecular{1.0f, 1.0f, 0.0f};
const glm::vec3 kLampDirection{0.0f, -1.0f, 0.0f};
constexpr double kLampInnerCone = 0.21816616;  // 12.5 degrees
constexpr double kLampOuterCone = 0.44505894;  // 25.5 degrees
constexpr float kShininess = 32.0f;
const glm::vec3 kWhite{1.0f};

// Looks the name up at every call, which suits start-up values. The program must already be
// current, because glUniform writes to the current one; a name the program lacks gives location
// -1, which GL ignores silently.
void setVec3(GLuint program, const char* name, const glm::vec3& value) {
  glUniform3fv(glGetUniformLocation(program, name), 1, glm::value_ptr(value));
}

// No transpose is asked for because glm stores matrices column by column, as GL expects.
void setMat4(GLint location, const glm::mat4& value) {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

// Leaves the cube's colours in the material uniforms and texturing off, so whatever is drawn next
// must set its own.
void drawCube(scene::Cube& cube, const Renderer& renderer) {
  glUniform1i(renderer.textureBool, 0);
  const glm::vec3 colour = cube.getColour();
  glUniform3fv(renderer.materialAmbient, 1, glm::value_ptr(colour));
  glUniform3fv(renderer.materialDiffuse, 1, glm::value_ptr(colour));
  glUniform3fv(renderer.materialSpecular, 1, glm::value_ptr(kLitObjectSpecular));
  setMat4(renderer.model, cube.modelMatrix);
  cube.draw();
}

}  // namespace

LightMatrices computeLightMatrices() {
  LightMatrices light;
  // With 360 taken as radians, the half angle of 180 has a tangent of about 1.34, which acts like
  // a vertical view of about 106 degrees. Read as degrees, the half angle's tangent would be zero
  // and the projection would collapse.
  light.lightProjection = glm::perspective(360.0f, 1.0f, 2.0f, 150.0f);
  // The sun's direction doubles as an eye point here. It lies about 122 units from the origin,
  // inside the near and far range of 2 to 150.
  light.lightView = glm::lookAt(glm::vec3(kSunPosition), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  light.lightViewProjection = light.lightProjection * light.lightView;
  // Moves clip coordinates from -1..1 to the texture's 0..1: x becomes 0.5x + 0.5w, so after the
  // division by w, -1 gives 0 and 1 gives 1. The constructor takes columns, so the last row
  // written is the translation.
  const glm::mat4 bias(0.5f, 0.0f, 0.0f, 0.0f,  //
                       0.0f, 0.5f, 0.0f, 0.0f,  //
                       0.0f, 0.0f, 0.5f, 0.0f,  //
                       0.5f, 0.5f, 0.5f, 1.0f);
  light.shadowMatrix = bias * light.lightViewProjection;
  return light;
}

ShadowMap ShadowMap::create() {
  ShadowMap shadowMap;
  GLuint& framebuffer = shadowMap.framebuffer;
  GLuint& texture = shadowMap.texture;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The null pointer allocates storage without filling it; the depth pass clears and writes it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  // A lookup returns the result of "reference depth <= stored depth" instead of the depth itself,
  // so the shader must read this texture through a shadow sampler.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture, 0);
  // There is no colour attachment, so colour output is turned off for this framebuffer.
  glDrawBuffer(GL_NONE);
  return shadowMap;
}

// GL ignores the name 0 in both deletions, so an empty or moved-from map destroys without effect.
// A map that owns objects needs the GL context still current.
ShadowMap::~ShadowMap() {
  glDeleteTextures(1, &texture);
  glDeleteFramebuffers(1, &framebuffer);
}

ShadowMap::ShadowMap(ShadowMap&& other) noexcept
    : framebuffer(std::exchange(other.framebuffer, 0)), texture(std::exchange(other.texture, 0)) {}

// The old objects pass to `other` and are deleted when it is destroyed. When a temporary is
// assigned, as in setUpRendering, that is at the end of the statement.
ShadowMap& ShadowMap::operator=(ShadowMap&& other) noexcept {
  std::swap(framebuffer, other.framebuffer);
  std::swap(texture, other.texture);
  return *this;
}

// Needs both programs linked and the level loaded: locations exist only after linking, and the
// depth pass draws the level at once.
void setUpRendering(Scene& scene, Renderer& renderer) {
  const GLuint program = scene.sceneProgram->program;
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, facts::sceneUniforms.shadowMap), 0);

  renderer.materialAmbient = glGetUniformLocation(program, facts::sceneUniforms.materialAmbient);
  renderer.materialDiffuse = glGetUniformLocation(program, facts::sceneUniforms.materialDiffuse);
  renderer.materialSpecular = glGetUniformLocation(program, facts::sceneUniforms.materialSpecular);
  renderer.materialShininess = glGetUniformLocation(program, facts::sceneUniforms.materialShininess);
  renderer.textureBool = glGetUniformLocation(program, facts::sceneUniforms.textureEnabled);
  renderer.model = glGetUniformLocation(program, facts::sceneUniforms.model);
  renderer.viewProj = glGetUniformLocation(program, facts::sceneUniforms.viewProjection);
  renderer.viewPos = glGetUniformLocation(program, facts::sceneUniforms.viewPosition);

  glUniform3fv(renderer.materialAmbient, 1, glm::value_ptr(kWhite));
  glUniform3fv(renderer.materialDiffuse, 1, glm::value_ptr(kWhite));
  glUniform3fv(renderer.materialSpecular, 1, glm::value_ptr(kWhite));
  glUniform1f(renderer.materialShininess, kShininess);
  glUniform1i(renderer.textureBool, 0);

  setVec3(program, facts::sceneUniforms.sunAmbient, kSunAmbient);
  setVec3(program, facts::sceneUniforms.sunDiffuse, kSunDiffuse);
  setVec3(program, facts::sceneUniforms.sunSpecular, kSunSpecular);
  setVec3(program, facts::sceneUniforms.lampSpecular, kLampSpecular);
  setVec3(program, facts::sceneUniforms.lampDiffuse, kLampDiffuse);
  setVec3(program, facts::sceneUniforms.lampAmbient, kLampAmbient);
  glUniform4fv(glGetUniformLocation(program, facts::sceneUniforms.lampPosition), 1, glm::value_ptr(kLampPosition));
  setVec3(program, facts::sceneUniforms.lampDirection, kLampDirection);
  // The cones go up as cosines, which shrink as the angle grows: the inner one is about 0.976 and
  // the outer about 0.903.
  glUniform1f(glGetUniformLocation(program, facts::sceneUniforms.lampInnerCone), static_cast<float>(std::cos(kLampInnerCone)));
  glUniform1f(glGetUniformLocation(program, facts::sceneUniforms.lampOuterCone),
              static_cast<float>(std::cos(kLampOuterCone)));
  glUniform4fv(glGetUniformLocation(program, facts::sceneUniforms.sunPosition), 1, glm::value_ptr(kSunPosition));

  renderer.light = computeLightMatrices();
  renderer.shadowMap = ShadowMap::create();
  // Pushes the depths written in the shadow pass slightly away from the sun, so that lit surfaces
  // do not shadow themselves through rounding. It is switched off again after the pass.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  // Checks the shadow framebuffer, which ShadowMap::create left bound; binding another one in
  // between would test the wrong object.
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    std::printf("FB error, status: 0x%x\n", status);
    std::fflush(stdout);
  }

  // The shadows are static: only the level casts them, rendered once here.
  const GLuint depthProgram = scene.depthProgram->program;
  glUseProgram(depthProgram);
  setMat4(glGetUniformLocation(depthProgram, facts::depthUniforms.lightViewProjection), renderer.light.lightViewProjection);
  glBindFramebuffer(GL_FRAMEBUFFER, renderer.shadowMap.framebuffer);
  // The viewport stays at the shadow map's size afterwards, so the caller must set the window's
  // own before drawing to it.
  glViewport(0, 0, ShadowMap::size, ShadowMap::size);
  // Without culling, faces turned away from the sun are written too, so single-sided walls also
  // cast.
  glDisable(GL_CULL_FACE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  setMat4(glGetUniformLocation(depthProgram, facts::depthUniforms.model), glm::mat4(1.0f));
  scene.level->drawGeometry();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
}

void drawLitPass(Scene& scene, Renderer& renderer) {
  Shader& program = *scene.sceneProgram;
  glCullFace(GL_BACK);
  glUniform1i(renderer.textureBool, 0);

  // The weapon matrix is relative to the camera. The inverse view cancels the view inside
  // "view_proj", which keeps the rifle fixed on the screen, provided both come from the same view
  // matrix.
  setMat4(renderer.model, glm::inverse(scene.camera->viewMatrix) * scene.camera->weaponMatrix);
  scene.rifle->draw(program);

  setMat4(renderer.model, glm::mat4(1.0f));
  renderer.culledCount = scene.level->draw(program);

  if (scene.pickupActive)
    for (scene::Cube& cube : scene.smallCubes) drawCube(cube, renderer);
  // The small cubes leave their green behind. Once the pick-up is gone these values stay for
  // whatever is drawn next; otherwise the big cube replaces them.
  glUniform3fv(renderer.materialAmbient, 1, glm::value_ptr(kWhite));
  glUniform3fv(renderer.materialDiffuse, 1, glm::value_ptr(kWhite));
  glUniform3fv(renderer.materialSpecular, 1, glm::value_ptr(kLitObjectSpecular));
  if (scene.pickupActive) drawCube(*scene.bigCube, renderer);
}

}  // namespace vorn
