// The scene's set-up values, computed without a window: the cube placement and the
// light matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "app/RenderPasses.h"
#include "app/Scene.h"

namespace {

TEST(CubePlacement, BigCubeStartsRaisedAndTurnedHalfwayAboutXZ) {
  const glm::mat4 b = vorn::bigCubeStartTransform();
  const float expectedRows[3][3] = {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(b[c][r], expectedRows[r][c], 1e-6f) << r << "," << c;
  EXPECT_EQ(b[3], glm::vec4(0, 2, 0, 1));
}

TEST(CubePlacement, SmallCubesOrbitByOneRadianPerFrame) {
  // Cube 3 in orbit step 5 around (1, -2): angle 108 + 5 radians.
  const glm::mat4 m = vorn::orbitTransform(3, 5, 1.0f, -2.0f);
  EXPECT_FLOAT_EQ(m[3][0], static_cast<float>(0.7 * std::cos(113.0) + 1.0));
  EXPECT_FLOAT_EQ(m[3][1], 2.0f);
  EXPECT_FLOAT_EQ(m[3][2], static_cast<float>(0.7 * std::sin(113.0) - 2.0));
  EXPECT_EQ(glm::mat3(m), glm::mat3(1.0f));
}

TEST(LightMatrices, SunProjectionUsesTheAngle360AsRadians) {
  const vorn::LightMatrices light = vorn::computeLightMatrices();
  const float t = static_cast<float>(std::tan(180.0));
  EXPECT_NEAR(light.lightProjection[0][0], 1.0f / t, 1e-4f);
  EXPECT_NEAR(light.lightProjection[1][1], 1.0f / t, 1e-4f);
  EXPECT_FLOAT_EQ(light.lightProjection[2][2], -152.0f / 148.0f);
  EXPECT_FLOAT_EQ(light.lightProjection[2][3], -1.0f);
  EXPECT_FLOAT_EQ(light.lightProjection[3][2], -600.0f / 148.0f);
  // The origin, which the sun looks at, lands in the middle of the shadow map.
  const glm::vec4 origin = light.shadowMatrix * glm::vec4(0, 0, 0, 1);
  EXPECT_NEAR(origin.x / origin.w, 0.5f, 1e-5f);
  EXPECT_NEAR(origin.y / origin.w, 0.5f, 1e-5f);
}

}  // namespace
