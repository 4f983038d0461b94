#pragma once
#include <glm/mat4x4.hpp>

namespace vorn::scene {

// The cube's oscillation along world z between 0 and 30, at 1 unit per second, with a
// spin of 1 radian per second about its own y axis. The turns test the centre's world
// z strictly (> 30 turns back, < 0 turns forward) and the turning step already moves
// the new way; a large step may overshoot by up to one step.
constexpr float kOscillationFar = 30.0f;
constexpr float kOscillationNear = 0.0f;

void advanceOscillation(glm::mat4& modelMatrix, bool& movingForward, float deltaTime);

}  // namespace vorn::scene
