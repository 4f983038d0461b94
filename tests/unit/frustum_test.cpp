#include "view/Frustum.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "view/Camera.h"

namespace {

using vorn::Frustum;

vorn::Frustum identityFrustum() {
  Frustum frustum;
  frustum.extractPlanes(glm::mat4(1.0f));
  return frustum;
}

TEST(FrustumTest, NewFrustumCullsNothing) {
  const Frustum frustum;
  EXPECT_TRUE(frustum.isBoxVisible(glm::vec3(1e6f), glm::vec3(2e6f)));
}

TEST(FrustumTest, IdentityGivesTheClipCubeInFixedOrder) {
  struct Expected {
    Frustum::PlaneIndex index;
    glm::vec4 plane;
  };
  const Frustum frustum = identityFrustum();
  for (const Expected& e : {Expected{Frustum::Top, {0, -1, 0, 1}}, Expected{Frustum::Bottom, {0, 1, 0, 1}},
                           Expected{Frustum::Left, {1, 0, 0, 1}}, Expected{Frustum::Right, {-1, 0, 0, 1}},
                           Expected{Frustum::Near, {0, 0, 1, 1}}, Expected{Frustum::Far, {0, 0, -1, 1}}}) {
    const vorn::Plane& plane = frustum.planes()[e.index];
    EXPECT_EQ(glm::vec4(plane.normal, plane.distance), e.plane) << "plane " << e.index;
  }
}

TEST(FrustumTest, PlanesAreNormalisedWhateverTheMatrixScale) {
  Frustum frustum;
  frustum.extractPlanes(glm::mat4(7.0f));  // homogeneous scale: same volume
  for (const vorn::Plane& plane : frustum.planes()) {
    EXPECT_FLOAT_EQ(glm::length(plane.normal), 1.0f);
    EXPECT_FLOAT_EQ(plane.distance, 1.0f);
  }
}

TEST(FrustumTest, BoxVisibilityAgainstTheClipCube) {
  struct Case {
    const char* what;
    glm::vec3 a, b;
    bool visible;
  };
  const Frustum frustum = identityFrustum();
  for (const Case& c : {
           Case{"inside", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
           Case{"lying exactly on the right plane", {1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}, true},
           Case{"enclosing the whole volume", {-5, -5, -5}, {5, 5, 5}, true},
           Case{"corners given max first", {5, 5, 5}, {-5, -5, -5}, true},
           Case{"wholly beyond the far plane", {-0.5f, -0.5f, 1.5f}, {0.5f, 0.5f, 3}, false},
           Case{"wholly left", {-3, -0.5f, -0.5f}, {-1.001f, 0.5f, 0.5f}, false},
           Case{"point inside", {0.2f, -0.3f, 0.9f}, {0.2f, -0.3f, 0.9f}, true},
           Case{"point on a corner", {1, 1, 1}, {1, 1, 1}, true},
           Case{"point just outside", {0, 1.0001f, 0}, {0, 1.0001f, 0}, false},
       }) {
    EXPECT_EQ(frustum.isBoxVisible(c.a, c.b), c.visible) << c.what;
  }
}

TEST(FrustumTest, BoxOutsideNearAnEdgeStillCountsVisible) {
  // Eye at the origin looking down -z: the right plane is x = k * -z, the far plane z = -100.
  // The box spans x in [105k, 130k] and z in [-120, -90]; wherever it is nearer than the
  // far plane it is right of the right plane, so no point of it can be seen, yet each of
  // the two planes has a corner of it on the inner side.
  Frustum frustum;
  frustum.extractPlanes(vorn::gameProjection(800, 600));
  const float k = (800.0f / 600.0f) * std::tan(1.1344640f / 2.0f);
  EXPECT_TRUE(frustum.isBoxVisible(glm::vec3(105 * k, -1, -120), glm::vec3(130 * k, 1, -90)));
  // Moved wholly past the far plane it is culled.
  EXPECT_FALSE(frustum.isBoxVisible(glm::vec3(105 * k, -1, -120), glm::vec3(130 * k, 1, -101)));
}

TEST(FrustumTest, GamePlanesPointIntoTheCameraView) {
  vorn::Camera camera(glm::vec3(0.0f, 4.0f, 0.0f));
  camera.rotate(300.0f, -40.0f);
  camera.setPosition(glm::vec3(3.0f, 4.0f, -2.0f));
  Frustum frustum;
  frustum.extractPlanes(vorn::gameProjection(800, 600) * camera.getViewMatrix());

  const glm::vec3 eye = camera.getPosition();
  for (const vorn::Plane& plane : frustum.planes()) EXPECT_NEAR(glm::length(plane.normal), 1.0f, 1e-6f);

  struct Case {
    const char* what;
    glm::vec3 point;
    bool visible;
  };
  for (const Case& c : {Case{"ahead of the eye", eye + camera.direction * 5.0f, true},
                       Case{"behind the eye", eye - camera.direction * 5.0f, false},
                       Case{"nearer than the near plane", eye + camera.direction * 0.05f, false},
                       Case{"beyond the far plane", eye + camera.direction * 150.0f, false},
                       Case{"far to the right", eye + camera.direction * 5.0f + camera.right * 50.0f, false}}) {
    EXPECT_EQ(frustum.isBoxVisible(c.point, c.point), c.visible) << c.what;
  }
  for (const vorn::Plane& plane : frustum.planes()) {
    const glm::vec3 inside = eye + camera.direction * 5.0f;
    EXPECT_GT(glm::dot(plane.normal, inside) + plane.distance, 0.0f);
  }
}

}  // namespace
