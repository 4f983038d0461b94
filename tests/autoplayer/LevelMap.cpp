/*
 * Turns an OBJ file into a list of named objects with triangles and bounding boxes, then answers
 * ray and height queries on it. Loading closes an object's box when the next object starts or the
 * file ends, so the boxes hold only once loading is done. Ray casts use those boxes to skip
 * objects before testing triangles one by one, while height queries go straight to the triangles
 * of one named object. Object indices are positions in file order.
 */
#include "tests/autoplayer/LevelMap.h"

#include <cmath>
#include <fstream>
#include <glm/geometric.hpp>
#include <limits>
#include <sstream>

#include "render/MeshRules.h"

namespace autoplayer {

namespace {

// Möller-Trumbore, both faces: the distance along the ray, or a negative value.
float intersect(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& a, const glm::vec3& b,
                const glm::vec3& c) {
  const glm::vec3 e1 = b - a, e2 = c - a;
  const glm::vec3 p = glm::cross(direction, e2);
  const float det = glm::dot(e1, p);
  // A determinant near zero means the ray runs parallel to the triangle's plane or the triangle
  // has no area; dividing by it would blow up. Testing the magnitude lets both facings through.
  if (std::fabs(det) < 1e-9f) return -1.0f;
  const float inv = 1.0f / det;
  const glm::vec3 t = origin - a;
  const float u = glm::dot(t, p) * inv;
  if (u < 0.0f || u > 1.0f) return -1.0f;
  const glm::vec3 q = glm::cross(t, e1);
  const float v = glm::dot(direction, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return -1.0f;
  // This is negative when the triangle lies behind the origin, so callers accept only distances
  // above zero.
  return glm::dot(e2, q) * inv;
}

// Slab test of a ray against an axis-aligned box, grown by `margin`.
bool rayMeetsBox(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& min, const glm::vec3& max,
                 float maxDistance) {
  // Starting at 0 rejects boxes wholly behind the origin.
  float near = 0.0f, far = maxDistance;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = min[axis] - 0.01f, hi = max[axis] + 0.01f;
    // With no movement along this axis the division below is unusable; the origin must already lie
    // between the two planes.
    if (std::fabs(direction[axis]) < 1e-12f) {
      if (origin[axis] < lo || origin[axis] > hi) return false;
      continue;
    }
    float t0 = (lo - origin[axis]) / direction[axis], t1 = (hi - origin[axis]) / direction[axis];
    if (t0 > t1) std::swap(t0, t1);
    near = std::max(near, t0);
    far = std::min(far, t1);
    if (near > far) return false;
  }
  return true;
}

}  // namespace

std::string colourNameFor(glm::vec3 targetColour) {
  // The match is exact, so a colour differing even by rounding gives an empty name, which
  // LevelObject takes as "any colour serves".
  for (const vorn::facts::NamedPaint& paint : vorn::facts::namedPaints)
    if (paint.colour == targetColour) return paint.name;
  return {};
}

LevelMap LevelMap::load(const std::string& objPath) {
  LevelMap map;
  std::ifstream file(objPath);
  std::vector<glm::vec3> positions;
  std::string line;
  // Objects without triangles keep their zero box.
  auto finish = [&map] {
    if (map.objects.empty() || map.objects.back().triangles.empty()) return;
    LevelObject& object = map.objects.back();
    object.min = object.max = object.triangles.front();
    for (const glm::vec3& p : object.triangles) {
      object.min = glm::min(object.min, p);
      object.max = glm::max(object.max, p);
    }
  };
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "o") {
      finish();
      LevelObject object;
      object.name = line.size() > 2 ? line.substr(2) : std::string();
      const vorn::scene::MeshClass rule = vorn::scene::classifyMeshName(object.name);
      object.kind = rule.kind;
      object.points = vorn::scene::pointsForKind(rule.kind);
      object.colourName = colourNameFor(rule.targetColour);
      map.objects.push_back(std::move(object));
    } else if (tag == "v") {
      glm::vec3 p;
      in >> p.x >> p.y >> p.z;
      positions.push_back(p);
    } else if (tag == "f" && !map.objects.empty()) {
      std::vector<glm::vec3> corners;
      std::string corner;
      while (in >> corner) {
        const long index = std::stol(corner.substr(0, corner.find('/')));
        // Positive indices count from 1 over the whole file, negative ones back from the latest
        // position: with 8 read, 3 gives 2 and -1 gives 7. Index 0 gives 8, which the range check
        // drops.
        const long resolved = index > 0 ? index - 1 : static_cast<long>(positions.size()) + index;
        if (resolved >= 0 && resolved < static_cast<long>(positions.size())) corners.push_back(positions[resolved]);
      }
      // Corners 0, 1, 2, 3 become triangles 0-1-2 and 0-2-3.
      for (size_t i = 2; i < corners.size(); ++i) {
        map.objects.back().triangles.push_back(corners[0]);
        map.objects.back().triangles.push_back(corners[i - 1]);
        map.objects.back().triangles.push_back(corners[i]);
      }
    }
  }
  // No further "o" line follows the last object, so its box is computed here.
  finish();
  return map;
}

RayHit LevelMap::castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const {
  RayHit best;
  best.distance = maxDistance;
  for (int i = 0; i < static_cast<int>(objects.size()); ++i) {
    const LevelObject& object = objects[i];
    // Passing the best distance so far skips boxes that start beyond the nearest hit.
    if (!rayMeetsBox(origin, direction, object.min, object.max, best.distance)) continue;
    for (size_t t = 0; t + 2 < object.triangles.size(); t += 3) {
      const float d = intersect(origin, direction, object.triangles[t], object.triangles[t + 1], object.triangles[t + 2]);
      // On a tie the earlier object wins; without a hit, the distance stays at maxDistance and the
      // object at -1.
      if (d > 0.0f && d < best.distance) {
        best.distance = d;
        best.object = i;
      }
    }
  }
  return best;
}

float LevelMap::heightOf(const std::string& name, float x, float z) const {
  const int index = find(name);
  if (index < 0) return std::numeric_limits<float>::quiet_NaN();
  const glm::vec3 origin(x, 1000.0f, z);
  const glm::vec3 down(0.0f, -1.0f, 0.0f);
  const LevelObject& object = objects[index];
  float best = -1.0f;
  for (size_t t = 0; t + 2 < object.triangles.size(); t += 3) {
    const float d = intersect(origin, down, object.triangles[t], object.triangles[t + 1], object.triangles[t + 2]);
    if (d > 0.0f && (best < 0.0f || d < best)) best = d;
  }
  // The nearest hit from above is the highest surface: a distance of 990 means height 10.
  return best < 0.0f ? std::numeric_limits<float>::quiet_NaN() : 1000.0f - best;
}

int LevelMap::find(const std::string& name) const {
  for (int i = 0; i < static_cast<int>(objects.size()); ++i)
    if (objects[i].name == name) return i;
  return -1;
}

}  // namespace autoplayer
