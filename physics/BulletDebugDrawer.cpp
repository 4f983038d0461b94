/*
 * Turns the physics engine's debug-draw calls into plain vertex and range data, with no graphics
 * calls of its own. Each shape opens a range with begin, adds vertices with emit and closes it
 * with end, in that order and without nesting. Colour and normal are shared state that emit copies
 * into each vertex, so they must be set before it. The batch grows across calls until its owner
 * clears it.
 */
#include "physics/BulletDebugDrawer.h"

#include <cmath>
#include <iostream>

namespace {

// Sphere tessellation, and the angles in single precision as the bands are laid out.
constexpr int sphereLatitudes = 5;
constexpr int sphereLongitudes = 5;
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

float narrowedSin(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle))); }
float narrowedCos(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }

}  // namespace

// The count stays 0 until end() fills it in.
void BulletDebugDrawer::begin(DebugPrimitive primitive) {
  recorded.drawCalls.push_back({primitive, static_cast<int>(recorded.vertices.size()), 0});
}

void BulletDebugDrawer::emit(const glm::vec3& position) {
  recorded.vertices.push_back({position, currentColour, currentNormal});
}

// Derives the count from the growth since begin(): a second line starts at vertex 2, finds 4
// stored and gets 2.
void BulletDebugDrawer::end() {
  DebugDrawCall& call = recorded.drawCalls.back();
  call.vertexCount = static_cast<int>(recorded.vertices.size()) - call.firstVertex;
}

// Sets no normal, so both vertices carry the one left by the last sphere or triangle.
void BulletDebugDrawer::drawLine(const btVector3& from, const btVector3& to,
                                 const btVector3& fromColour, const btVector3& toColour) {
  begin(DebugPrimitive::Lines);
  currentColour = glm::vec4(toGlm(fromColour), 1.0f);
  emit(toGlm(from));
  currentColour = glm::vec4(toGlm(toColour), 1.0f);
  emit(toGlm(to));
  end();
}

void BulletDebugDrawer::drawLine(const btVector3& from, const btVector3& to,
                                 const btVector3& colour) {
  drawLine(from, to, colour, colour);
}

void BulletDebugDrawer::drawSphere(const btVector3& point, btScalar radius,
                                   const btVector3& colour) {
  currentColour = glm::vec4(toGlm(colour), 1.0f);
  const glm::vec3 centre = toGlm(point);
  // The first band starts one step below the south pole and overlaps the second.
  for (int i = 0; i <= sphereLatitudes; ++i) {
    // For i = 0 this runs from -126 to -90 degrees; the cosine at -126 is negative, which puts
    // that ring's points across the axis.
    const float lat0 = pi * (-0.5f + static_cast<float>(i - 1) / sphereLatitudes);
    const float z0 = radius * narrowedSin(lat0);
    const float zr0 = radius * narrowedCos(lat0);
    const float lat1 = pi * (-0.5f + static_cast<float>(i) / sphereLatitudes);
    const float z1 = radius * narrowedSin(lat1);
    const float zr1 = radius * narrowedCos(lat1);

    begin(DebugPrimitive::TriangleStrip);
    for (int j = 0; j <= sphereLongitudes; ++j) {
      // Runs from -72 to 288 degrees, the same direction, so the strip closes on itself.
      const float lng = twoPi * static_cast<float>(j - 1) / sphereLongitudes;
      const float x = narrowedCos(lng);
      const float y = narrowedSin(lng);
      // The normal doubles as the offset from the centre, so its length is the radius, not one.
      currentNormal = glm::vec3(x * zr0, y * zr0, z0);
      emit(centre + currentNormal);
      currentNormal = glm::vec3(x * zr1, y * zr1, z1);
      emit(centre + currentNormal);
    }
    end();
  }
}

void BulletDebugDrawer::drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c,
                                     const btVector3& colour, btScalar alpha) {
  const btVector3 cross = (b - a).cross(c - a);
  const btVector3 normal = cross / cross.length();
  begin(DebugPrimitive::Triangles);
  currentColour = glm::vec4(toGlm(colour), alpha);
  currentNormal = toGlm(normal);
  emit(toGlm(a));
  emit(toGlm(b));
  emit(toGlm(c));
  end();
}

// The engine's interface requires an override; contact points add nothing to the batch.
void BulletDebugDrawer::drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                                         const btVector3&) {}

void BulletDebugDrawer::reportErrorWarning(const char* text) { std::cout << text << std::flush; }

void BulletDebugDrawer::draw3dText(const btVector3&, const char*) {}

// Only stored here; the engine reads it back through getDebugMode() to choose what to draw.
void BulletDebugDrawer::setDebugMode(int mode) { debugMode = mode; }

int BulletDebugDrawer::getDebugMode() const { return debugMode; }
