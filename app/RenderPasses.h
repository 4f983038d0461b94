#pragma once
#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <glm/vec3.hpp>

#include "render/ScaledView.h"

namespace vorn {

struct Scene;

// The sun: a direction (w = 0), toward it from anywhere.
inline constexpr glm::vec4 kSunPosition{50.0f, 100.0f, 50.0f, 0.0f};

// The highlight colour of the small lit objects drawn in the lit pass's own colours (the
// cubes, and the paint balls when they are shown).
inline constexpr glm::vec3 kLitObjectSpecular{0.5f, 0.5f, 0.5f};

// The sun's matrices for the shadow map. The projection's vertical angle is the
// number 360 taken as radians (so the tangent of half of it is tan 180), aspect 1,
// near 2, far 150; the sun looks from (50, 100, 50) at the origin.
struct LightMatrices {
  glm::mat4 lightProjection;
  glm::mat4 lightView;
  glm::mat4 lightViewProjection;  // the depth pass's "light_view_proj"
  glm::mat4 shadowMatrix;         // bias * lightViewProjection: the lit pass's "light_view_proj"
};
LightMatrices computeLightMatrices();

// The depth texture the level is rendered into once at start-up, with its framebuffer.
// Owns both GL objects; move-only. A default-constructed one owns nothing.
class ShadowMap {
 public:
  static constexpr int size = 4096;
  // Makes the 4096 x 4096 depth-compare texture and its framebuffer, and leaves the
  // framebuffer bound with no colour draw buffer.
  static ShadowMap create();
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(ShadowMap&& other) noexcept;
  ShadowMap& operator=(ShadowMap&& other) noexcept;
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  GLuint framebuffer = 0;
  GLuint texture = 0;
};

// Lighting state of the game: the light matrices, the shadow map, the uniform
// locations of the scene program that are set every frame, and the culled count of
// the last lit pass.
struct Renderer {
  LightMatrices light;
  ShadowMap shadowMap;
  GLint materialAmbient = -1;
  GLint materialDiffuse = -1;
  GLint materialSpecular = -1;
  GLint materialShininess = -1;
  GLint textureBool = -1;
  GLint model = -1;
  GLint viewProj = -1;
  GLint viewPos = -1;
  glm::mat4 viewProjection{0.0f};  // the last "view_proj" uploaded: the one the next lit pass draws with
  int culledCount = 0;  // level meshes skipped by culling in the last lit pass
  ScaledView scaledView;  // the 3D view's own picture while the render scale is below 1
};

// Once at start-up: material and light uniforms, the shadow map (reporting an
// incomplete framebuffer and going on), and the one depth pass of the level.
void setUpRendering(Scene& scene, Renderer& renderer);

// The lit pass of a game frame: rifle, level (counting culled meshes and points), the
// cubes while the pick-up is in the game. Expects the scene program current with the
// shadow map bound on unit 0.
void drawLitPass(Scene& scene, Renderer& renderer);

}  // namespace vorn
