#include "app/SkyView.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace vorn {

namespace {

// The direction each pixel looks in, from the inverse of the view and projection; the
// colour from how high it looks and how near the sun.
const char* const kSkyFragmentSource = R"(#version 330 core
in vec2 clip_xy;
uniform mat4 inverse_view_proj;
uniform vec3 toward_sun;
out vec4 fragment_color;
void main() {
  vec4 near_point = inverse_view_proj * vec4(clip_xy, -1.0, 1.0);
  vec4 far_point = inverse_view_proj * vec4(clip_xy, 1.0, 1.0);
  vec3 look = normalize(far_point.xyz / far_point.w - near_point.xyz / near_point.w);
  const vec3 zenith = vec3(0.22, 0.45, 0.85);
  const vec3 horizon = vec3(0.72, 0.84, 0.95);
  const vec3 haze = vec3(0.62, 0.70, 0.74);
  vec3 sky = mix(horizon, zenith, smoothstep(0.0, 0.55, look.y));
  sky = mix(sky, haze, smoothstep(0.0, -0.08, look.y));
  float sun = max(dot(look, toward_sun), 0.0);
  sky += vec3(1.0, 0.9, 0.7) * (0.25 * pow(sun, 24.0) + 0.6 * pow(sun, 900.0));
  fragment_color = vec4(min(sky, vec3(1.0)), 1.0);
}
)";

}  // namespace

SkyView::SkyView() : program(Shader::Sources{Shader::wholeViewVertexSource, kSkyFragmentSource}) {
  program.link();
  inverseViewProjLocation = glGetUniformLocation(program.program, "inverse_view_proj");
  towardSunLocation = glGetUniformLocation(program.program, "toward_sun");
  glGenVertexArrays(1, &vertexArray);
}

SkyView::~SkyView() {
  if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
}

void SkyView::draw(const glm::mat4& viewProjection, glm::vec3 towardSun, GLuint sceneProgram) {
  // A game's very first frame has no view yet (all zeros): nothing to look through.
  if (glm::determinant(viewProjection) == 0.0f) return;
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean culling = glIsEnabled(GL_CULL_FACE);
  GLboolean depthWrites = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  GLint polygonModes[2] = {GL_FILL, GL_FILL};
  glGetIntegerv(GL_POLYGON_MODE, polygonModes);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);  // the wireframe view (F3) still has a sky
  glUseProgram(program.program);
  glUniformMatrix4fv(inverseViewProjLocation, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProjection)));
  glUniform3fv(towardSunLocation, 1, glm::value_ptr(glm::normalize(towardSun)));
  glBindVertexArray(vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);

  glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonModes[0]));
  glDepthMask(depthWrites);
  if (culling) glEnable(GL_CULL_FACE);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  glUseProgram(sceneProgram);
}

}  // namespace vorn
