/*
 * Uploads the constant cube geometry into buffers of its own, ties them together in a vertex
 * array, and then moves and draws the cube. The constructor does all the GL setup, so draw needs
 * to bind only the vertex array. Moving hands the GL names over and zeroes them in the source,
 * which keeps each name with one owner for release to delete. Construction, drawing and
 * destruction need a current GL context.
 */
#include "render/Cube.h"

#include <utility>

#include "render/CubeGeometry.h"
#include "render/CubeMotion.h"
#include "render/Shader.h"

namespace vorn::scene {

namespace {

template <class Array>
GLuint makeBuffer(GLenum target, const Array& data) {
  // sizeof(data) is the full byte size only because Array is a std::array: 36 indices of 4 bytes
  // give 144. A vector would give the size of its handle instead.
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(sizeof(data)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(target, 0);
  return buffer;
}

// Binds `name` to `location` on the (not yet linked) program and describes the
// attribute as tightly packed floats from `buffer`.
void attachAttribute(GLuint program, GLuint location, const char* name, GLuint buffer, GLint components) {
  // The buffer must be bound first, because glVertexAttribPointer stores the currently bound array
  // buffer in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBindAttribLocation(program, location, name);
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

}  // namespace

Cube::Cube(const glm::mat4& modelMatrix, const Shader* shader) : SceneObject(modelMatrix), shader(shader) {
  positionBuffer = makeBuffer(GL_ARRAY_BUFFER, cube::kPositions);
  indexBuffer = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, cube::kIndices);
  normalBuffer = makeBuffer(GL_ARRAY_BUFFER, cube::kNormals);
  uvBuffer = makeBuffer(GL_ARRAY_BUFFER, cube::kTexCoords);

  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  attachAttribute(shader->program, 0, "position", positionBuffer, 3);
  attachAttribute(shader->program, 1, "normal", normalBuffer, 3);
  attachAttribute(shader->program, 2, "uv", uvBuffer, 2);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  // The vertex array first, so that it keeps its element buffer.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

Cube::~Cube() { release(); }

// The base part is copied; only the GL names change hands, in takeFrom.
Cube::Cube(Cube&& other) noexcept : SceneObject(other) { takeFrom(other); }

Cube& Cube::operator=(Cube&& other) noexcept {
  if (this != &other) {
    // The old names must be deleted before takeFrom overwrites them, or they would leak.
    release();
    SceneObject::operator=(other);
    takeFrom(other);
  }
  return *this;
}

void Cube::takeFrom(Cube& other) {
  // The zeros left behind stop the source's destructor from deleting names this cube now owns.
  vertexArray = std::exchange(other.vertexArray, 0);
  positionBuffer = std::exchange(other.positionBuffer, 0);
  normalBuffer = std::exchange(other.normalBuffer, 0);
  uvBuffer = std::exchange(other.uvBuffer, 0);
  indexBuffer = std::exchange(other.indexBuffer, 0);
  shader = other.shader;
  colour = other.colour;
  parentMatrix = other.parentMatrix;
  movingForward = other.movingForward;
}

void Cube::release() {
  // Deleting name 0 is a no-op, so a moved-from cube releases nothing.
  glDeleteBuffers(1, &positionBuffer);
  glDeleteBuffers(1, &indexBuffer);
  glDeleteBuffers(1, &uvBuffer);
  glDeleteBuffers(1, &normalBuffer);
  glDeleteVertexArrays(1, &vertexArray);
}

void Cube::update(float deltaTime, glm::mat4 /*transform*/) {
  // movingForward carries the direction from one step to the next, since z between the two limits
  // does not tell it.
  advanceOscillation(modelMatrix, movingForward, deltaTime);
}

void Cube::draw() {
  glBindVertexArray(vertexArray);
  // The null pointer means offset 0 in the element buffer kept by the vertex array. Neither colour
  // nor parentMatrix is sent from here.
  glDrawElements(GL_TRIANGLES, cube::kIndexCount, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

glm::vec3 Cube::getColour() { return colour; }

void Cube::setColour(glm::vec3 newColour) { colour = newColour; }

void Cube::setParentMatrix(glm::mat4 matrix) { parentMatrix = matrix; }

}  // namespace vorn::scene
