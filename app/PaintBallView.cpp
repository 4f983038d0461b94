/*
 * Stores a shot's colour as one integer on its physics body when it is fired, then reads it back
 * each frame to draw that body as a scaled sphere. The drawing overwrites uniforms shared with the
 * rest of the lit pass, so they are read before the first change and written back after the last
 * ball.
 */
#include "app/PaintBallView.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/RenderPasses.h"
#include "physics/PhysicsManager.h"
#include "render/RenderSettings.h"
#include "render/Shader.h"

namespace vorn {

namespace {

// Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The mask keeps a value above
// 1 out of its neighbour's bits, though it wraps instead of clamping.
int channel(float value) { return static_cast<int>(value * 255.0f + 0.5f) & 0xff; }

// The uniforms the ball draws change, read back so they can be restored.
struct LitPassUniforms {
  float ambient[3], diffuse[3], specular[3], model[16];
  GLint textureBool;

  LitPassUniforms(GLuint program, const Renderer& renderer) {
    glGetUniformfv(program, renderer.materialAmbient, ambient);
    glGetUniformfv(program, renderer.materialDiffuse, diffuse);
    glGetUniformfv(program, renderer.materialSpecular, specular);
    glGetUniformfv(program, renderer.model, model);
    glGetUniformiv(program, renderer.textureBool, &textureBool);
  }
  void restore(const Renderer& renderer) const {
    glUniform3fv(renderer.materialAmbient, 1, ambient);
    glUniform3fv(renderer.materialDiffuse, 1, diffuse);
    glUniform3fv(renderer.materialSpecular, 1, specular);
    glUniformMatrix4fv(renderer.model, 1, GL_FALSE, model);
    glUniform1i(renderer.textureBool, textureBool);
  }
};

}  // namespace

// Red takes the lowest byte: (1, 0.5, 0) packs to 255 + 128 * 256 = 33023.
int packShotColour(glm::vec3 colour) {
  return channel(colour.r) | channel(colour.g) << 8 | channel(colour.b) << 16;
}

glm::vec3 unpackShotColour(int packed) {
  return glm::vec3(packed & 0xff, (packed >> 8) & 0xff, (packed >> 16) & 0xff) / 255.0f;
}

// Call this before another shot is added, since only the last sphere in the list is marked.
void rememberShotColour(PhysicsManager& physics, glm::vec3 colour) {
  const auto& shots = physics.getShotSpheres();
  if (shots.size() > 0) shots[shots.size() - 1]->setUserIndex(packShotColour(colour));
}

void PaintBallView::draw(const PhysicsManager& physics, const Shader& sceneProgram, const Renderer& renderer) const {
  if (!renderSettings.paintBallsVisible) return;
  const auto& shots = physics.getShotSpheres();
  if (shots.size() == 0) return;
  const LitPassUniforms saved(sceneProgram.program, renderer);
  glUniform1i(renderer.textureBool, 0);
  glUniform3fv(renderer.materialSpecular, 1, glm::value_ptr(kLitObjectSpecular));
  for (int i = 0; i < shots.size(); ++i) {
    const btRigidBody* shot = shots[i];
    const btVector3 centre = shot->getWorldTransform().getOrigin();
    const float radius = static_cast<const btSphereShape*>(shot->getCollisionShape())->getRadius();
    // The scale applies before the translation, so the radius sizes the ball without moving its
    // centre.
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(centre.x(), centre.y(), centre.z())),
                                       glm::vec3(radius));
    const glm::vec3 colour = unpackShotColour(shot->getUserIndex());
    glUniform3fv(renderer.materialAmbient, 1, glm::value_ptr(colour));
    glUniform3fv(renderer.materialDiffuse, 1, glm::value_ptr(colour));
    glUniformMatrix4fv(renderer.model, 1, GL_FALSE, glm::value_ptr(model));
    ball.draw();
  }
  saved.restore(renderer);
}

}  // namespace vorn
