#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace vorn::assets {

// A planar polygon, its corners counter-clockwise seen from outside the solid.
using Face = std::vector<glm::vec3>;

// One named, single-material mesh, flat shaded: every face has its own vertices,
// so positions, normals and texture coordinates run in step.
struct MeshData {
  std::string name;
  std::string material;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise from outside

  std::size_t triangleCount() const { return indices.size() / 3; }
};

// Fans each face into triangles with the face's own normal, and maps texture
// coordinates by projecting world positions onto the plane that the face most
// nearly lies in: one texture tile per `tileSize` world units, so neighbouring
// objects of one material show the texture at one scale.
MeshData meshFromFaces(const std::string& name, const std::string& material,
                       const std::vector<Face>& faces, float tileSize);

// Solids in local coordinates, resting on y = 0 unless said otherwise.
std::vector<Face> boxFaces(glm::vec3 halfSize, glm::vec3 centre);
// A frustum of an n-sided prism around the y axis from y = 0 to `height`;
// a top radius of 0 gives a cone.
std::vector<Face> prismFaces(int sides, float bottomRadius, float topRadius, float height);
// A once-subdivided icosahedron with radii (rx, ry, rz), centred at the origin.
std::vector<Face> blobFaces(glm::vec3 radii);
// A gable roof over a width (x) × depth (z) footprint, ridge along z, from y = 0
// up to `height`.
std::vector<Face> gableRoofFaces(float width, float depth, float height);

// Applies an affine transform to every corner.
std::vector<Face> transformed(const std::vector<Face>& faces, const glm::mat4& transform);
// Appends `more` to `faces`.
void append(std::vector<Face>& faces, const std::vector<Face>& more);

// Rotation by `yawDegrees` about +y followed by a translation to `position`.
glm::mat4 placement(glm::vec3 position, float yawDegrees);

}  // namespace vorn::assets
