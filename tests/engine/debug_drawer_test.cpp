/*
 * Checks a debug drawer that records instead of drawing: a drawing call appends vertices and one
 * or more draw-call entries to a batch, and the tests read that batch back. Entries pile up across
 * calls until clearBatch, so a test that wants a fresh count has to clear first. The early tests
 * drive a drawer directly; the world test lets Bullet call the one that PhysicsManager attached.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "physics/BulletDebugDrawer.h"
#include "physics/PhysicsManager.h"

namespace {

TEST(BulletDebugDrawer, ModeIsZeroUntilTheManagerAttachesItInWireframe) {
  BulletDebugDrawer fresh;
  EXPECT_EQ(fresh.getDebugMode(), 0);
  PhysicsManager physics;
  ASSERT_NE(physics.getWorld().getDebugDrawer(), nullptr);
  // Bullet asks the drawer for its mode before drawing shapes, so with mode 0 debugDrawWorld would
  // leave the batch without any outlines.
  EXPECT_EQ(physics.getWorld().getDebugDrawer()->getDebugMode(), btIDebugDraw::DBG_DrawWireframe);
}

TEST(BulletDebugDrawer, LinesCarryTheirEndColours) {
  BulletDebugDrawer drawer;
  drawer.drawLine({1, 2, 3}, {4, 5, 6}, {0.25f, 0.5f, 0.75f});
  drawer.drawLine({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0});

  const DebugBatch& batch = drawer.batch();
  ASSERT_EQ(batch.drawCalls.size(), 2u);
  ASSERT_EQ(batch.vertices.size(), 4u);
  for (const DebugDrawCall& call : batch.drawCalls) {
    EXPECT_EQ(call.primitive, DebugPrimitive::Lines);
    EXPECT_EQ(call.vertexCount, 2);
  }
  // Vertices of all calls share one array: the first line fills slots 0 and 1, so the second
  // starts at 2.
  EXPECT_EQ(batch.drawCalls[1].firstVertex, 2);
  EXPECT_EQ(batch.vertices[0].position, glm::vec3(1, 2, 3));
  EXPECT_EQ(batch.vertices[1].position, glm::vec3(4, 5, 6));
  EXPECT_EQ(batch.vertices[0].colour, glm::vec4(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(batch.vertices[1].colour, glm::vec4(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(batch.vertices[2].colour, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(batch.vertices[3].colour, glm::vec4(0, 1, 0, 1));
}

TEST(BulletDebugDrawer, SphereIsSixStripsOfTwelveVerticesAroundItsCentre) {
  BulletDebugDrawer drawer;
  const glm::vec3 centre(1, -2, 3);
  // Radius 0 collapses the sphere onto its centre, so positions can be compared exactly; 6 strips
  // of 12 give the 72 vertices.
  drawer.drawSphere({1, -2, 3}, 0.0f, {0.1f, 0.2f, 0.3f});
  const DebugBatch& pointSphere = drawer.batch();
  ASSERT_EQ(pointSphere.drawCalls.size(), 6u);
  for (const DebugDrawCall& call : pointSphere.drawCalls) {
    EXPECT_EQ(call.primitive, DebugPrimitive::TriangleStrip);
    EXPECT_EQ(call.vertexCount, 12);
  }
  ASSERT_EQ(pointSphere.vertices.size(), 72u);
  for (const DebugVertex& v : pointSphere.vertices) {
    EXPECT_EQ(v.position, centre);
    EXPECT_EQ(v.colour, glm::vec4(0.1f, 0.2f, 0.3f, 1));
  }

  // With a radius, every vertex lies on the sphere and its normal is its offset
  // from the centre; the first band starts below the south pole, at -0.7 pi.
  drawer.clearBatch();
  drawer.drawSphere({1, -2, 3}, 2.0f, {1, 1, 1});
  for (const DebugVertex& v : drawer.batch().vertices) {
    EXPECT_NEAR(glm::length(v.position - centre), 2.0f, 1e-5f);
    // The normal is the plain offset and is not scaled to unit length: here it is 2 long.
    EXPECT_NEAR(glm::distance(v.normal, v.position - centre), 0.0f, 1e-5f);
  }
  // Vertices alternate between a band's two edges: 2 * sin(-0.7 pi) is about -1.618, and the other
  // edge at the pole gives -2.
  EXPECT_NEAR(drawer.batch().vertices[0].normal.z, 2.0f * std::sin(-0.7 * M_PI), 1e-5);
  EXPECT_NEAR(drawer.batch().vertices[1].normal.z, -2.0f, 1e-5);
}

TEST(BulletDebugDrawer, TriangleIsFlatShadedWithItsWindingNormal) {
  BulletDebugDrawer drawer;
  // The edges (3,0,0) and (0,5,0) have the cross product (0,0,15), which becomes (0,0,1) at unit
  // length. The last argument ends up as the colour's alpha.
  drawer.drawTriangle({0, 0, 2}, {3, 0, 2}, {0, 5, 2}, {0.2f, 0.4f, 0.6f}, 0.5f);
  const DebugBatch& batch = drawer.batch();
  ASSERT_EQ(batch.drawCalls.size(), 1u);
  EXPECT_EQ(batch.drawCalls[0].primitive, DebugPrimitive::Triangles);
  ASSERT_EQ(batch.vertices.size(), 3u);
  const glm::vec3 expected[] = {{0, 0, 2}, {3, 0, 2}, {0, 5, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(batch.vertices[i].position, expected[i]);
    EXPECT_EQ(batch.vertices[i].normal, glm::vec3(0, 0, 1));
    EXPECT_EQ(batch.vertices[i].colour, glm::vec4(0.2f, 0.4f, 0.6f, 0.5f));
  }
}

TEST(BulletDebugDrawer, WorldDrawingReachesTheBatch) {
  // The engine's own debug drawing of a box ends in recorded lines.
  PhysicsManager physics;
  physics.addObject('b', 0.1f, glm::mat4(1.0f), glm::vec3(0));
  physics.getWorld().debugDrawWorld();
  const auto* drawer = static_cast<const BulletDebugDrawer*>(physics.getWorld().getDebugDrawer());
  // A box has 12 edges; the lower bound leaves room for further lines such as axes.
  EXPECT_GE(drawer->batch().drawCalls.size(), 12u);
  for (const DebugDrawCall& call : drawer->batch().drawCalls) {
    EXPECT_EQ(call.primitive, DebugPrimitive::Lines);
  }
}

TEST(BulletDebugDrawer, WarningsGoToStandardOutputUnchanged) {
  BulletDebugDrawer drawer;
  ::testing::internal::CaptureStdout();
  // Two calls must join into one line, which shows that no line end or prefix is added.
  drawer.reportErrorWarning("no line end");
  drawer.reportErrorWarning(" here\n");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "no line end here\n");
}

}  // namespace
