/*
 * Has the physics world record its debug lines into a batch on the processor, then uploads that
 * batch and draws it with a separate program. The drawer attached to the world holds the batch,
 * which is emptied before recording and again after drawing. Polygon mode and current program are
 * set back at the end for the scene drawing that follows.
 */
#include "app/PhysicsView.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "app/GameConfig.h"
#include "base/Facts.h"
#include "physics/BulletDebugDrawer.h"
#include "physics/PhysicsManager.h"
#include "render/RenderSettings.h"

namespace vorn {

namespace {

GLenum glPrimitive(DebugPrimitive primitive) {
  switch (primitive) {
    case DebugPrimitive::Lines: return GL_LINES;
    case DebugPrimitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case DebugPrimitive::Triangles: return GL_TRIANGLES;
  }
  return GL_LINES;
}

// Adds the flag to those already set, and accepts a null body. Bullet's debugDrawWorld skips
// objects that carry it.
void leaveOutOfTheView(btCollisionObject* object) {
  if (object != nullptr)
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_DISABLE_VISUALIZE_OBJECT);
}

}  // namespace

PhysicsView::PhysicsView()
    : program(facts::gamePath(facts::assetFiles.physicsViewVertexShader).c_str(),
              facts::gamePath(facts::assetFiles.physicsViewFragmentShader).c_str()) {
  program.link();
  viewProjLocation = glGetUniformLocation(program.program, facts::physicsViewUniforms.viewProjection);
  glGenVertexArrays(1, &vertexArray);
  glGenBuffers(1, &vertexBuffer);
  glBindVertexArray(vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer bound at this call, so the buffer has to be bound first.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DebugVertex),
                        reinterpret_cast<const void*>(offsetof(DebugVertex, position)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

PhysicsView::~PhysicsView() {
  if (vertexBuffer != 0) glDeleteBuffers(1, &vertexBuffer);
  if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
}

void PhysicsView::draw(PhysicsManager& physics, const glm::mat4& viewProjection, GLuint sceneProgram) {
  if (!renderSettings.physicsViewEnabled) return;
  btDiscreteDynamicsWorld& world = physics.getWorld();
  // The cast is unchecked: a drawer attached to this world must be a BulletDebugDrawer.
  auto* drawer = static_cast<BulletDebugDrawer*>(world.getDebugDrawer());
  if (drawer == nullptr) return;
  // The player's sphere would fill the view, and the shots' spheres (hundreds, each of
  // many lines) would cost more than the level itself: the paint-ball view shows those.
  leaveOutOfTheView(physics.getPlayerBody());
  const auto& shots = physics.getShotSpheres();
  // Repeated on each draw because new shots arrive without the flag; setting it twice changes
  // nothing.
  for (int i = 0; i < shots.size(); ++i) leaveOutOfTheView(shots[i]);
  drawer->clearBatch();
  world.debugDrawWorld();
  // A reference into the drawer, so the batch may be cleared only after the draw calls below.
  const DebugBatch& batch = drawer->batch();

  glUseProgram(program.program);
  glUniformMatrix4fv(viewProjLocation, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glBindVertexArray(vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(DebugVertex)),
               batch.vertices.data(), GL_STREAM_DRAW);
  // The engine hands triangle meshes (the landscape) over as triangles and spheres as
  // bands: their edges are drawn as lines too.
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  for (const DebugDrawCall& call : batch.drawCalls) glDrawArrays(glPrimitive(call.primitive), call.firstVertex, call.vertexCount);
  // Polygon mode is global state, so it returns to what the wireframe setting asks for, not simply
  // to filled.
  glPolygonMode(GL_FRONT_AND_BACK, renderSettings.wireframeEnabled ? GL_LINE : GL_FILL);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  drawer->clearBatch();
  glUseProgram(sceneProgram);
}

}  // namespace vorn
