#include "app/Input.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <iostream>

#include "app/Scene.h"

namespace vorn {

namespace {

constexpr float kShotMass = 1.0f;

struct MovementBinding {
  int glfwKey;
  char step;
};
constexpr MovementBinding kMovements[] = {{GLFW_KEY_W, cameraStep::forward},
                                          {GLFW_KEY_A, cameraStep::left},
                                          {GLFW_KEY_S, cameraStep::back},
                                          {GLFW_KEY_D, cameraStep::right},
                                          {GLFW_KEY_SPACE, cameraStep::jump}};

// With sticky keys a key pressed and let go since the last query reads pressed once;
// a switch acts when that first query says pressed and the one right after says not.
bool wasReleased(GLFWwindow* window, int key) {
  return glfwGetKey(window, key) != 0 && glfwGetKey(window, key) == 0;
}

void shoot(Scene& scene) {
  const glm::vec3 eye = scene.camera->getPosition();
  const glm::mat4 view = scene.camera->getViewMatrix();
  const glm::vec3 backAxis(view[0][2], view[1][2], view[2][2]);  // the camera's backward direction
  glm::mat4 start = glm::translate(glm::mat4(1.0f), eye - backAxis);  // one unit in front of the eye
  scene.physics->addObject('s', kShotMass, start, glm::vec3(0.0f));
  rememberShotColour(*scene.physics, glm::vec3(scene.playerState->getCurrentColour().colour));
  scene.physics->shootSpheres(backAxis);
  scene.playerState->usePaint();
}

}  // namespace

const std::vector<SwitchBinding>& switchBindings() {
  static const std::vector<SwitchBinding> bindings = {
      {SwitchKey::F2, GLFW_KEY_F2}, {SwitchKey::F3, GLFW_KEY_F3}, {SwitchKey::F4, GLFW_KEY_F4},
      {SwitchKey::F5, GLFW_KEY_F5}, {SwitchKey::F6, GLFW_KEY_F6}, {SwitchKey::F7, GLFW_KEY_F7},
      {SwitchKey::F8, GLFW_KEY_F8}, {SwitchKey::F9, GLFW_KEY_F9}};
  return bindings;
}

void handleKeys(GLFWwindow* window, float deltaTime, Scene& scene, InputState& input) {
  if (glfwGetKey(window, GLFW_KEY_ESCAPE) != 0) {
    glfwSetWindowShouldClose(window, GLFW_TRUE);
    std::cout << "exiting..." << std::endl;
  }
  for (const SwitchBinding& binding : switchBindings()) {
    if (!wasReleased(window, binding.glfwKey)) continue;
    std::cout << toggleSetting(binding.key, renderSettings) << std::endl;
    if (binding.key == SwitchKey::F3)
      glPolygonMode(GL_FRONT_AND_BACK, renderSettings.wireframeEnabled ? GL_LINE : GL_FILL);
  }
  for (const MovementBinding& binding : kMovements)
    if (glfwGetKey(window, binding.glfwKey) != 0) scene.camera->move(deltaTime, input.jumpAllowed, binding.step);
  input.jumpAllowed = false;
}

void handleMouse(GLFWwindow* window, float width, float height, Scene& scene, InputState& input) {
  if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) == 0) input.fireArmed = true;
  if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != 0 && input.fireArmed &&
      scene.playerState->getCurrentColour().colour[3] > 0.0f) {
    input.fireArmed = false;
    shoot(scene);
  }
  glfwSetScrollCallback(window, onScroll);

  double x = 0.0, y = 0.0;
  glfwGetCursorPos(window, &x, &y);
  const float halfWidth = width * 0.5f;
  const float halfHeight = height * 0.5f;
  scene.camera->rotate(static_cast<float>(halfWidth - x), static_cast<float>(halfHeight - y));
  glfwSetCursorPos(window, halfWidth, halfHeight);
}

void onScroll(GLFWwindow* window, double, double yOffset) {
  auto* scene = static_cast<Scene*>(glfwGetWindowUserPointer(window));
  if (yOffset != 0.0 && scene && scene->playerState) scene->playerState->nextColour();
}

}  // namespace vorn
