#pragma once
#include <LinearMath/btIDebugDraw.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

// The primitive kinds a core-profile program can draw. Sphere bands keep the
// vertex order of a quad strip, which draws identically as a triangle strip.
enum class DebugPrimitive { Lines, TriangleStrip, Triangles };

// One emitted vertex with the colour and normal current at the time (the same
// state rules as fixed-function drawing: both persist until set again).
struct DebugVertex {
  glm::vec3 position;  // world space
  glm::vec4 colour;    // r, g, b, alpha
  glm::vec3 normal;
};

// One begin/end pair: a run of consecutive vertices of one primitive kind.
struct DebugDrawCall {
  DebugPrimitive primitive;
  int firstVertex;
  int vertexCount;
};

// Interleaved vertices and draw ranges, ready to upload as one vertex buffer and
// draw with one glDrawArrays per range. Grows until cleared.
struct DebugBatch {
  std::vector<DebugVertex> vertices;
  std::vector<DebugDrawCall> drawCalls;

  void clear() {
    vertices.clear();
    drawCalls.clear();
  }
};

// The physics engine's debug-draw sink. Everything the engine draws reaches the
// overridden primitives below and is recorded into `batch()`; shapes without an
// override (boxes, arcs, capsules, ...) use the engine's defaults, which end in them.
class BulletDebugDrawer : public btIDebugDraw {
 public:
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColour,
                const btVector3& toColour) override;
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override;
  // A coarse solid sphere: six overlapping bands of six quads around `point`.
  void drawSphere(const btVector3& point, btScalar radius, const btVector3& colour) override;
  // One flat-shaded triangle; its normal follows the a, b, c winding.
  void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c,
                    const btVector3& colour, btScalar alpha) override;
  void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance,
                        int lifetime, const btVector3& colour) override;
  // Passes the engine's text to standard output as it is (it brings its own line ends).
  void reportErrorWarning(const char* text) override;
  void draw3dText(const btVector3& location, const char* text) override;
  void setDebugMode(int mode) override;
  int getDebugMode() const override;

  const DebugBatch& batch() const { return recorded; }
  void clearBatch() { recorded.clear(); }

 private:
  void begin(DebugPrimitive primitive);
  void emit(const glm::vec3& position);
  void end();

  int debugMode = DBG_NoDebug;
  DebugBatch recorded;
  glm::vec4 currentColour{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec3 currentNormal{0.0f, 0.0f, 1.0f};
};
