#pragma once
#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <vector>

namespace vorn::scene {

// A unit sphere (radius 1, centred on its origin) for the lit scene program: positions
// at attribute location 0 and outward normals at 1, triangles wound counter-clockwise
// seen from outside. Scale and place it with the "model" uniform.
// Owns its vertex array and two buffers; move-only, a moved-from sphere owns nothing.
// Needs a current GL context for its whole life.
class SphereMesh {
 public:
  SphereMesh();
  ~SphereMesh();
  SphereMesh(SphereMesh&& other) noexcept;
  SphereMesh& operator=(SphereMesh&& other) noexcept;
  SphereMesh(const SphereMesh&) = delete;
  SphereMesh& operator=(const SphereMesh&) = delete;

  // Draws the triangles; the caller has made the program current and set its uniforms.
  void draw() const;

  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;  // interleaved position and normal, 6 floats a vertex
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;

 private:
  void release();
};

// The unit sphere's vertices (position, which is also the normal) and triangle
// indices: `stacks` bands from pole to pole, `slices` around.
struct SphereGeometry {
  std::vector<glm::vec3> positions;
  std::vector<unsigned> indices;
};
SphereGeometry unitSphere(int slices, int stacks);

}  // namespace vorn::scene
