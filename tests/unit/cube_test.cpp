/*
 * Checks the cube's constant vertex arrays and the function that moves and spins a cube from frame
 * to frame. The geometry test follows the index array into the positions and normals, and compares
 * each triangle's winding with its stored normals. The motion tests build a model matrix, pass it
 * with a direction flag to one call of advanceOscillation, which changes both in place, and read
 * the result from the matrix columns.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec3.hpp>

#include "render/CubeGeometry.h"
#include "render/CubeMotion.h"

namespace {

using namespace vorn::scene;

// Vertices are packed as x, y, z, so vertex 2 starts at element 6.
glm::vec3 vertexAt(const float* array, std::uint32_t index) {
  return {array[3 * index], array[3 * index + 1], array[3 * index + 2]};
}

TEST(CubeGeometry, TrianglesWindOutwardAlongTheirFaceNormals) {
  // The sizes are in bytes: 24 vertices of three 4-byte floats make 288, 24 pairs make 192, and 36
  // indices of 4 bytes make 144.
  EXPECT_EQ(sizeof(cube::kPositions), 288u);
  EXPECT_EQ(sizeof(cube::kNormals), 288u);
  EXPECT_EQ(sizeof(cube::kTexCoords), 192u);
  EXPECT_EQ(sizeof(cube::kIndices), 144u);
  for (int t = 0; t < cube::kIndexCount / 3; ++t) {
    const std::uint32_t* corner = &cube::kIndices[3 * t];
    const glm::vec3 a = vertexAt(cube::kPositions.data(), corner[0]);
    const glm::vec3 b = vertexAt(cube::kPositions.data(), corner[1]);
    const glm::vec3 c = vertexAt(cube::kPositions.data(), corner[2]);
    // The cross product points to the side from which a, b, c run counter-clockwise, so swapping
    // two indices of a triangle would reverse it.
    const glm::vec3 facing = glm::normalize(glm::cross(b - a, c - a));
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 normal = vertexAt(cube::kNormals.data(), corner[k]);
      EXPECT_EQ(facing, normal) << "triangle " << t;
      // Every vertex of a face lies on the face's outer plane, 0.1 from the centre.
      EXPECT_FLOAT_EQ(glm::dot(vertexAt(cube::kPositions.data(), corner[k]), normal), 0.1f) << "triangle " << t;
    }
  }
}

TEST(CubeMotion, TurnsStrictlyBeyondTheEndsAndMovesTheNewWayAtOnce) {
  struct Case {
    const char* what;
    float z;
    bool forward;
    float deltaTime;
    float zAfter;
    bool forwardAfter;
  };
  // The direction is settled from z before the step, then z moves by deltaTime that way. From 30.5
  // the flag flips first and 0.25 s leads to 30.25; from 29 a step of 5 ends at 34 still forward,
  // as the end is not checked again after moving.
  const Case cases[] = {
      {"between the ends", 10.0f, true, 0.5f, 10.5f, true},
      {"exactly at 30 keeps going", 30.0f, true, 0.5f, 30.5f, true},
      {"beyond 30 turns back", 30.5f, true, 0.25f, 30.25f, false},
      {"created beyond 30", 45.0f, true, 1.0f, 44.0f, false},
      {"exactly at 0 keeps going back", 0.0f, false, 0.5f, -0.5f, false},
      {"below 0 turns forward", -0.5f, false, 0.25f, -0.25f, true},
      {"created below 0", -3.0f, true, 1.0f, -2.0f, true},
      {"zero time flips beyond 30", 31.0f, true, 0.0f, 31.0f, false},
      {"zero time flips below 0", -1.0f, false, 0.0f, -1.0f, true},
      {"zero time inside", 12.0f, false, 0.0f, 12.0f, false},
      {"a large step overshoots", 29.0f, true, 5.0f, 34.0f, true},
  };
  for (const Case& c : cases) {
    // x and y differ from each other and from 0, so a step along the wrong axis would show.
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, c.z));
    bool forward = c.forward;
    advanceOscillation(model, forward, c.deltaTime);
    EXPECT_FLOAT_EQ(model[3][2], c.zAfter) << c.what;
    EXPECT_EQ(forward, c.forwardAfter) << c.what;
    EXPECT_EQ(model[3][0], 1.0f) << c.what;
    EXPECT_EQ(model[3][1], 2.0f) << c.what;
  }
}

TEST(CubeMotion, SpinsAboutItsOwnAxisKeepingItsScale) {
  const glm::mat4 start = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 2, 5)), glm::vec3(3.0f));
  glm::mat4 model = start;
  bool forward = true;
  advanceOscillation(model, forward, 0.5f);
  // The cube's own +x axis turns by 0.5 rad about its own y, still 3 units long.
  const glm::vec3 ownX(model[0]);
  // Column 0 of the matrix is the image of the cube's x axis, so its length is the scale. After
  // the turn it is about (2.63, 0, -1.44).
  EXPECT_NEAR(glm::length(ownX), 3.0f, 1e-5f);
  EXPECT_NEAR(ownX.x, 3.0f * std::cos(0.5f), 1e-5f);
  EXPECT_NEAR(ownX.z, -3.0f * std::sin(0.5f), 1e-5f);
  // The step is not scaled with the cube: 0.5 s adds 0.5 to z, where a move in the cube's own
  // tripled units would add 1.5.
  EXPECT_EQ(glm::vec3(model[3]), glm::vec3(0, 2, 5.5f));
}

}  // namespace
