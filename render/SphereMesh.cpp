/*
 * Computes a unit sphere on the CPU, uploads it once into static buffers and draws it with one
 * indexed call. unitSphere() uses no GL, while building, drawing and releasing a SphereMesh need a
 * current context. Moving hands the GL names over, so one object at a time deletes them.
 */
#include "render/SphereMesh.h"

#include <cmath>
#include <utility>

namespace vorn::scene {

namespace {

// Enough faces that a ball a few dozen pixels across looks round.
constexpr int kSlices = 16;
constexpr int kStacks = 10;

}  // namespace

// Lays out stacks + 1 rows of slices + 1 points, the last of a row repeating the first to close
// the ring. 16 slices and 10 stacks give 11 x 17 = 187 points and 288 triangles. Both counts must
// be above zero, as the angles are divided by them.
SphereGeometry unitSphere(int slices, int stacks) {
  SphereGeometry sphere;
  for (int stack = 0; stack <= stacks; ++stack) {
    const double polar = M_PI * stack / stacks;  // 0 at the top (+y)
    for (int slice = 0; slice <= slices; ++slice) {
      const double azimuth = 2.0 * M_PI * slice / slices;
      sphere.positions.emplace_back(static_cast<float>(std::sin(polar) * std::sin(azimuth)),
                                    static_cast<float>(std::cos(polar)),
                                    static_cast<float>(std::sin(polar) * std::cos(azimuth)));
    }
  }
  // Rows are slices + 1 long: with 16 slices, stack 2, slice 3 is 2 x 17 + 3 = 37.
  const auto vertex = [slices](int stack, int slice) { return static_cast<unsigned>(stack * (slices + 1) + slice); };
  for (int stack = 0; stack < stacks; ++stack) {
    for (int slice = 0; slice < slices; ++slice) {
      const unsigned a = vertex(stack, slice), b = vertex(stack + 1, slice);
      const unsigned c = vertex(stack + 1, slice + 1), d = vertex(stack, slice + 1);
      // At the top pole a and d coincide, at the bottom b and c, so the triangle that would have
      // no area is left out. Both orders run counter-clockwise seen from outside, GL's default
      // front face.
      if (stack > 0) sphere.indices.insert(sphere.indices.end(), {a, b, d});
      if (stack + 1 < stacks) sphere.indices.insert(sphere.indices.end(), {d, b, c});
    }
  }
  return sphere;
}

SphereMesh::SphereMesh() {
  const SphereGeometry sphere = unitSphere(kSlices, kStacks);
  std::vector<float> interleaved;
  // On a unit sphere about the origin a point is also its own outward normal, so it is written
  // twice.
  for (const glm::vec3& p : sphere.positions) interleaved.insert(interleaved.end(), {p.x, p.y, p.z, p.x, p.y, p.z});
  indexCount = static_cast<GLsizei>(sphere.indices.size());

  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glGenBuffers(1, &vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  constexpr GLsizei kStride = 6 * sizeof(float);
  glEnableVertexAttribArray(0);
  // Each pointer call records the buffer now bound to GL_ARRAY_BUFFER, which is why that can be
  // unbound later.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glGenBuffers(1, &indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sphere.indices.size() * sizeof(unsigned)),
               sphere.indices.data(), GL_STATIC_DRAW);
  // The vertex array remembers its index buffer, so it must be unbound first; clearing the element
  // binding before this would strip the indices from it.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SphereMesh::draw() const {
  glBindVertexArray(vertexArray);
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

// The source keeps an index count of 0 as well, so drawing it yields nothing.
SphereMesh::SphereMesh(SphereMesh&& other) noexcept
    : vertexArray(std::exchange(other.vertexArray, 0)),
      vertexBuffer(std::exchange(other.vertexBuffer, 0)),
      indexBuffer(std::exchange(other.indexBuffer, 0)),
      indexCount(std::exchange(other.indexCount, 0)) {}

SphereMesh& SphereMesh::operator=(SphereMesh&& other) noexcept {
  if (this != &other) {
    release();
    vertexArray = std::exchange(other.vertexArray, 0);
    vertexBuffer = std::exchange(other.vertexBuffer, 0);
    indexBuffer = std::exchange(other.indexBuffer, 0);
    indexCount = std::exchange(other.indexCount, 0);
  }
  return *this;
}

SphereMesh::~SphereMesh() { release(); }

void SphereMesh::release() {
  if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
  if (vertexBuffer != 0) glDeleteBuffers(1, &vertexBuffer);
  if (indexBuffer != 0) glDeleteBuffers(1, &indexBuffer);
  vertexArray = vertexBuffer = indexBuffer = 0;
  indexCount = 0;
}

}  // namespace vorn::scene
