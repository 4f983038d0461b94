#pragma once
// The cube's constant geometry: 0.2 units on an edge, centred on its model origin,
// four vertices per face so that normals and texture coordinates are per face.
// Faces in the order back, front, top, bottom, right, left; every triangle winds
// counter-clockwise seen from outside. Separate tightly packed attribute arrays.
#include <array>
#include <cstdint>

namespace vorn::scene::cube {

constexpr float h = 0.1f;  // half the edge

constexpr int kVertexCount = 24;
constexpr int kIndexCount = 36;

constexpr std::array<float, kVertexCount * 3> kPositions = {
    -h, -h, -h, -h, h,  -h, h,  h,  -h, h,  -h, -h,  // back
    -h, -h, h,  h,  -h, h,  h,  h,  h,  -h, h,  h,   // front
    h,  h,  h,  h,  h,  -h, -h, h,  -h, -h, h,  h,   // top
    h,  -h, h,  -h, -h, h,  -h, -h, -h, h,  -h, -h,  // bottom
    h,  h,  h,  h,  -h, h,  h,  -h, -h, h,  h,  -h,  // right
    -h, h,  h,  -h, h,  -h, -h, -h, -h, -h, -h, h,   // left
};

constexpr std::array<float, kVertexCount * 3> kNormals = {
    0,  0,  -1, 0,  0,  -1, 0,  0,  -1, 0,  0,  -1,  // back
    0,  0,  1,  0,  0,  1,  0,  0,  1,  0,  0,  1,   // front
    0,  1,  0,  0,  1,  0,  0,  1,  0,  0,  1,  0,   // top
    0,  -1, 0,  0,  -1, 0,  0,  -1, 0,  0,  -1, 0,   // bottom
    1,  0,  0,  1,  0,  0,  1,  0,  0,  1,  0,  0,   // right
    -1, 0,  0,  -1, 0,  0,  -1, 0,  0,  -1, 0,  0,   // left
};

constexpr std::array<float, kVertexCount * 2> kTexCoords = {
    1, 0, 1, 1, 0, 1, 0, 0,  // back
    0, 0, 1, 0, 1, 1, 0, 1,  // front
    0, 0, 1, 0, 1, 1, 0, 1,  // top
    0, 0, 1, 0, 1, 1, 0, 1,  // bottom
    1, 1, 1, 0, 0, 0, 0, 1,  // right
    0, 1, 1, 1, 1, 0, 0, 0,  // left
};

// Face k: triangles (4k, 4k+1, 4k+2) and (4k, 4k+2, 4k+3).
constexpr std::array<std::uint32_t, kIndexCount> kIndices = [] {
  std::array<std::uint32_t, kIndexCount> indices{};
  for (std::uint32_t face = 0; face < 6; ++face) {
    const std::uint32_t first = 4 * face;
    const std::uint32_t triangles[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
    for (int i = 0; i < 6; ++i) indices[face * 6 + i] = triangles[i];
  }
  return indices;
}();

}  // namespace vorn::scene::cube
