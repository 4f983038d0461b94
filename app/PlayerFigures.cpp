#include "app/PlayerFigures.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

#include "app/Overlay.h"
#include "app/RenderPasses.h"
#include "base/Facts.h"
#include "render/CubeGeometry.h"
#include "render/Shader.h"
#include "view/HUD.h"

namespace vorn {

namespace {

// The figure's own space: origin at the eye, +z ahead, +y up, +x to the figure's left;
// world units. The feet stand where the player's body sphere touches the ground.
constexpr float kFeet = -facts::startPose.playerRadius;

// Which way a part turns: with the yaw alone (legs, torso), or with the pitch too, about
// the eye (head, arms, rifle).
enum class Frame { Body, Aim };
// Its colour: the paint's, a darker one for the rifle and visor, a lighter one for the head.
enum class Shade { Paint, Dark, Light };
constexpr float kDarkShare = 0.6f;    // of the paint's colour
constexpr float kLightShare = 0.55f;  // of the way from the paint's colour to white

struct Box {
  Frame frame;
  Shade shade;
  glm::vec3 centre;
  glm::vec3 size;
};
constexpr Box kBoxes[] = {
    {Frame::Body, Shade::Paint, {0.14f, kFeet + 0.5f, 0.0f}, {0.22f, 1.0f, 0.28f}},   // left leg
    {Frame::Body, Shade::Paint, {-0.14f, kFeet + 0.5f, 0.0f}, {0.22f, 1.0f, 0.28f}},  // right leg
    {Frame::Body, Shade::Paint, {0.0f, kFeet + 1.34f, 0.0f}, {0.6f, 0.68f, 0.34f}},   // torso, up to the shoulders
    {Frame::Aim, Shade::Paint, {0.3f, -0.42f, 0.2f}, {0.13f, 0.13f, 0.5f}},           // left arm
    {Frame::Aim, Shade::Paint, {-0.3f, -0.42f, 0.2f}, {0.13f, 0.13f, 0.5f}},          // right arm
    {Frame::Aim, Shade::Dark, {-0.12f, -0.4f, 0.45f}, {0.09f, 0.14f, 0.8f}},          // rifle
    {Frame::Aim, Shade::Dark, {-0.12f, -0.37f, 1.0f}, {0.045f, 0.045f, 0.3f}},        // barrel
    {Frame::Aim, Shade::Dark, {0.0f, 0.04f, kFigureHeadRadius - 0.04f}, {0.36f, 0.1f, 0.1f}},  // visor
};
// The cube geometry's edge, which every box scales to its own size.
constexpr float kCubeEdge = 2.0f * scene::cube::h;

glm::vec3 shadeOf(Shade shade, glm::vec3 paint) {
  switch (shade) {
    case Shade::Dark: return kDarkShare * paint;
    case Shade::Light: return glm::mix(paint, glm::vec3(1.0f), kLightShare);
    case Shade::Paint: break;
  }
  return paint;
}

template <class Array>
GLuint makeBuffer(GLenum target, const Array& data) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(sizeof(data)), data.data(), GL_STATIC_DRAW);
  return buffer;
}

}  // namespace

class PlayerFigures::SavedUniforms {
 public:
  SavedUniforms(GLuint program, const Locations& at) : at_(at) {
    glGetUniformfv(program, at.model, model_);
    glGetUniformfv(program, at.ambient, ambient_);
    glGetUniformfv(program, at.diffuse, diffuse_);
    glGetUniformfv(program, at.specular, specular_);
    glGetUniformiv(program, at.textureEnabled, &textureEnabled_);
    glGetUniformiv(program, at.transparent, &transparent_);
  }
  ~SavedUniforms() {
    glUniformMatrix4fv(at_.model, 1, GL_FALSE, model_);
    glUniform3fv(at_.ambient, 1, ambient_);
    glUniform3fv(at_.diffuse, 1, diffuse_);
    glUniform3fv(at_.specular, 1, specular_);
    glUniform1i(at_.textureEnabled, textureEnabled_);
    glUniform1i(at_.transparent, transparent_);
  }
  SavedUniforms(const SavedUniforms&) = delete;
  SavedUniforms& operator=(const SavedUniforms&) = delete;

 private:
  Locations at_;
  float model_[16], ambient_[3], diffuse_[3], specular_[3];
  GLint textureEnabled_ = 0, transparent_ = 0;
};

PlayerFigures::PlayerFigures(const Shader& sceneProgram) : program(sceneProgram.program) {
  const auto location = [this](const char* name) { return glGetUniformLocation(program, name); };
  uniforms = {location(facts::sceneUniforms.model),           location(facts::sceneUniforms.materialAmbient),
              location(facts::sceneUniforms.materialDiffuse), location(facts::sceneUniforms.materialSpecular),
              location(facts::sceneUniforms.textureEnabled),  location(facts::sceneUniforms.transparent)};

  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  // The scene program's inputs sit at fixed locations: position 0, normal 1.
  positionBuffer = makeBuffer(GL_ARRAY_BUFFER, scene::cube::kPositions);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  normalBuffer = makeBuffer(GL_ARRAY_BUFFER, scene::cube::kNormals);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  indexBuffer = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, scene::cube::kIndices);
  // The vertex array first, so that it keeps its element buffer.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

PlayerFigures::~PlayerFigures() { release(); }

PlayerFigures::PlayerFigures(PlayerFigures&& other) noexcept
    : program(std::exchange(other.program, 0)),
      uniforms(other.uniforms),
      vertexArray(std::exchange(other.vertexArray, 0)),
      positionBuffer(std::exchange(other.positionBuffer, 0)),
      normalBuffer(std::exchange(other.normalBuffer, 0)),
      indexBuffer(std::exchange(other.indexBuffer, 0)),
      head(std::move(other.head)) {}

PlayerFigures& PlayerFigures::operator=(PlayerFigures&& other) noexcept {
  if (this != &other) {
    release();
    program = std::exchange(other.program, 0);
    uniforms = other.uniforms;
    vertexArray = std::exchange(other.vertexArray, 0);
    positionBuffer = std::exchange(other.positionBuffer, 0);
    normalBuffer = std::exchange(other.normalBuffer, 0);
    indexBuffer = std::exchange(other.indexBuffer, 0);
    head = std::move(other.head);
  }
  return *this;
}

void PlayerFigures::release() {
  // Deleting name 0 is a no-op, so a moved-from one releases nothing.
  glDeleteBuffers(1, &positionBuffer);
  glDeleteBuffers(1, &normalBuffer);
  glDeleteBuffers(1, &indexBuffer);
  glDeleteVertexArrays(1, &vertexArray);
}

void PlayerFigures::draw(const std::vector<FigureView>& figures) const {
  if (figures.empty()) return;
  const SavedUniforms saved(program, uniforms);
  glUniform1i(uniforms.textureEnabled, 0);
  glUniform1i(uniforms.transparent, 0);
  glUniform3fv(uniforms.specular, 1, glm::value_ptr(kLitObjectSpecular));
  const auto setColour = [this](glm::vec3 colour) {
    glUniform3fv(uniforms.ambient, 1, glm::value_ptr(colour));
    glUniform3fv(uniforms.diffuse, 1, glm::value_ptr(colour));
  };
  const auto setModel = [this](const glm::mat4& model) {
    glUniformMatrix4fv(uniforms.model, 1, GL_FALSE, glm::value_ptr(model));
  };

  for (const FigureView& figure : figures) {
    const glm::mat4 body = glm::rotate(glm::translate(glm::mat4(1.0f), figure.eye), figure.yaw, glm::vec3(0, 1, 0));
    // Looking up turns the figure's +z toward +y: a negative turn about +x.
    const glm::mat4 aim = glm::rotate(body, -figure.pitch, glm::vec3(1, 0, 0));

    glBindVertexArray(vertexArray);
    for (const Box& box : kBoxes) {
      setColour(shadeOf(box.shade, figure.colour));
      setModel(glm::scale(glm::translate(box.frame == Frame::Aim ? aim : body, box.centre), box.size / kCubeEdge));
      glDrawElements(GL_TRIANGLES, scene::cube::kIndexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);

    setColour(shadeOf(Shade::Light, figure.colour));
    setModel(glm::scale(aim, glm::vec3(kFigureHeadRadius)));
    head.draw();
  }
}

void PlayerFigures::drawNames(HUD& overlay, const std::vector<FigureView>& figures, const glm::mat4& viewProjection,
                              int width, int height, bool colourSymbols) {
  drawTexts(overlay, figureLabels(overlay.glyphs, figures, viewProjection, width, height));
  if (colourSymbols) drawShapes(overlay, figureSymbols(overlay.glyphs, figures, viewProjection, width, height));
}

}  // namespace vorn
