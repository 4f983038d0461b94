/*
 * Builds simple solids as lists of polygons and turns such lists into indexed triangle meshes. The
 * shape functions wind their faces counter-clockwise seen from outside, and meshFromFaces derives
 * normals, texture coordinates and triangles from that order alone. Parts are shaped around their
 * own origin, moved with transformed and placement, joined with append, and converted last.
 */
#include "tools/assets/Geometry.h"

#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace vorn::assets {

namespace {

// Newell's method: robust for any planar polygon, unit length.
glm::vec3 faceNormal(const Face& face) {
  // The sum runs over the edges, and the winding gives its sign. The unit square (0,0), (1,0),
  // (1,1), (0,1) at z = 0 sums to (0, 0, 2), hence the normal +z. A face without area sums to zero
  // and cannot be normalized.
  glm::vec3 n(0.0f);
  for (std::size_t i = 0; i < face.size(); ++i) {
    const glm::vec3& a = face[i];
    const glm::vec3& b = face[(i + 1) % face.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return glm::normalize(n);
}

// Texture coordinates of a point on a face with normal n; the projection keeps
// the texture upright on walls (v follows +y) and unmirrored seen from outside.
glm::vec2 planarUv(glm::vec3 p, glm::vec3 n, float tileSize) {
  const glm::vec3 a = glm::abs(n);
  glm::vec2 uv;
  // Projects along the normal's largest axis; on a tie y wins, then x, so a 45 degree slope is
  // textured like a floor.
  if (a.y >= a.x && a.y >= a.z) {
    uv = {p.x, n.y > 0.0f ? -p.z : p.z};
  } else if (a.x >= a.z) {
    uv = {n.x > 0.0f ? -p.z : p.z, p.y};
  } else {
    uv = {n.z > 0.0f ? p.x : -p.x, p.y};
  }
  // `tileSize` is the length one repeat covers and must not be zero: 6 units at a tile size of 4
  // give 1.5.
  return uv / tileSize;
}

}  // namespace

MeshData meshFromFaces(const std::string& name, const std::string& material,
                       const std::vector<Face>& faces, float tileSize) {
  MeshData mesh;
  mesh.name = name;
  mesh.material = material;
  for (const Face& face : faces) {
    const glm::vec3 n = faceNormal(face);
    // Taken before the corners are added, so it is the index of this face's first one. Faces share
    // no vertices, which keeps edges hard and lets each face have its own projection.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (const glm::vec3& p : face) {
      mesh.positions.push_back(p);
      mesh.normals.push_back(n);
      mesh.uvs.push_back(planarUv(p, n, tileSize));
    }
    // A fan around the first corner, right for convex faces only. A quad starting at vertex 8
    // gives 8, 9, 10 and 8, 10, 11; fewer than three corners give nothing.
    for (std::uint32_t i = 1; i + 1 < face.size(); ++i) {
      mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
    }
  }
  return mesh;
}

// `h` holds half the size along each axis and `c` is the centre.
std::vector<Face> boxFaces(glm::vec3 h, glm::vec3 c) {
  const glm::vec3 lo = c - h;
  const glm::vec3 hi = c + h;
  // Corners 0 to 3 lie at the low z and 4 to 7 at the high z, in the same order.
  const std::array<glm::vec3, 8> k = {
      glm::vec3(lo.x, lo.y, lo.z), glm::vec3(hi.x, lo.y, lo.z), glm::vec3(hi.x, hi.y, lo.z),
      glm::vec3(lo.x, hi.y, lo.z), glm::vec3(lo.x, lo.y, hi.z), glm::vec3(hi.x, lo.y, hi.z),
      glm::vec3(hi.x, hi.y, hi.z), glm::vec3(lo.x, hi.y, hi.z)};
  return {
      {k[4], k[5], k[6], k[7]},  // +z
      {k[1], k[0], k[3], k[2]},  // -z
      {k[5], k[1], k[2], k[6]},  // +x
      {k[0], k[4], k[7], k[3]},  // -x
      {k[7], k[6], k[2], k[3]},  // +y
      {k[0], k[1], k[5], k[4]},  // -y
  };
}

// Stands on y = 0 rather than around its centre, and needs at least three sides. A top radius of
// zero makes a cone.
std::vector<Face> prismFaces(int sides, float bottomRadius, float topRadius, float height) {
  std::vector<glm::vec3> bottom;
  std::vector<glm::vec3> top;
  for (int i = 0; i < sides; ++i) {
    const double a = 2.0 * M_PI * i / sides;
    const auto c = static_cast<float>(std::cos(a));
    const auto s = static_cast<float>(std::sin(a));
    // The minus on z makes the ring run counter-clockwise seen from above; four sides give +x, -z,
    // -x, +z.
    bottom.emplace_back(bottomRadius * c, 0.0f, -bottomRadius * s);
    top.emplace_back(topRadius * c, height, -topRadius * s);
  }
  std::vector<Face> faces;
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    if (topRadius > 0.0f) {
      faces.push_back({bottom[i], bottom[j], top[j], top[i]});
    } else {
      // A quad here would have two equal corners and leave a triangle without area.
      faces.push_back({bottom[i], bottom[j], glm::vec3(0.0f, height, 0.0f)});
    }
  }
  if (topRadius > 0.0f) faces.push_back(top);  // counter-clockwise seen from above
  // Reversed so that the base faces down.
  faces.push_back(Face(bottom.rbegin(), bottom.rend()));
  return faces;
}

// An icosahedron with each triangle split in four, 80 faces in all, pushed out to an ellipsoid
// with the given radii.
std::vector<Face> blobFaces(glm::vec3 radii) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  const std::array<glm::vec3, 12> v = {
      glm::vec3(-1, t, 0), glm::vec3(1, t, 0),  glm::vec3(-1, -t, 0), glm::vec3(1, -t, 0),
      glm::vec3(0, -1, t), glm::vec3(0, 1, t),  glm::vec3(0, -1, -t), glm::vec3(0, 1, -t),
      glm::vec3(t, 0, -1), glm::vec3(t, 0, 1),  glm::vec3(-t, 0, -1), glm::vec3(-t, 0, 1)};
  const int tri[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                          {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                          {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                          {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  // Edge midpoints lie inside the unit sphere, so they are normalized first. Scaling comes second,
  // as normalizing afterwards would undo the radii.
  auto onSurface = [&](glm::vec3 p) { return glm::normalize(p) * radii; };
  std::vector<Face> faces;
  for (const auto& f : tri) {
    const glm::vec3 a = glm::normalize(v[f[0]]);
    const glm::vec3 b = glm::normalize(v[f[1]]);
    const glm::vec3 c = glm::normalize(v[f[2]]);
    const glm::vec3 ab = (a + b) * 0.5f;
    const glm::vec3 bc = (b + c) * 0.5f;
    const glm::vec3 ca = (c + a) * 0.5f;
    faces.push_back({onSurface(a), onSurface(ab), onSurface(ca)});
    faces.push_back({onSurface(ab), onSurface(b), onSurface(bc)});
    faces.push_back({onSurface(ca), onSurface(bc), onSurface(c)});
    faces.push_back({onSurface(ab), onSurface(bc), onSurface(ca)});
  }
  return faces;
}

// The ridge runs along z at x = 0, and the underside at y = 0 is closed.
std::vector<Face> gableRoofFaces(float width, float depth, float height) {
  const float x = width / 2.0f;
  const float z = depth / 2.0f;
  const glm::vec3 frontLeft(-x, 0, z), frontRight(x, 0, z), backLeft(-x, 0, -z), backRight(x, 0, -z);
  const glm::vec3 ridgeFront(0, height, z), ridgeBack(0, height, -z);
  return {
      {frontLeft, frontRight, ridgeFront},
      {backRight, backLeft, ridgeBack},
      {frontRight, backRight, ridgeBack, ridgeFront},
      {backLeft, frontLeft, ridgeFront, ridgeBack},
      {backLeft, backRight, frontRight, frontLeft},
  };
}

// Works on a copy. A mirroring matrix would reverse the winding and so turn the normals inward.
std::vector<Face> transformed(const std::vector<Face>& faces, const glm::mat4& transform) {
  std::vector<Face> out = faces;
  for (Face& face : out) {
    for (glm::vec3& p : face) p = glm::vec3(transform * glm::vec4(p, 1.0f));
  }
  return out;
}

// `more` must not be `faces` itself, as insert may not read from the vector it grows.
void append(std::vector<Face>& faces, const std::vector<Face>& more) {
  faces.insert(faces.end(), more.begin(), more.end());
}

// Turns about the part's own origin first, then moves: at position (5, 0, 0) and yaw 90, the point
// (0, 0, 1) becomes (1, 0, 0) and ends at (6, 0, 0).
glm::mat4 placement(glm::vec3 position, float yawDegrees) {
  const glm::mat4 moved = glm::translate(glm::mat4(1.0f), position);
  return glm::rotate(moved, glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace vorn::assets
