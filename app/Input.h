#pragma once
#include <vector>

#include "render/RenderSettings.h"

struct GLFWwindow;

namespace vorn {

struct Scene;

// Input state of a game, program-wide.
struct InputState {
  bool jumpAllowed = false;  // set by the ground test, cleared after every key handling
  bool fireArmed = false;    // the left button was seen released since the last shot
};

// A switch and the window library's code of its key.
struct SwitchBinding {
  SwitchKey key;
  int glfwKey;
};
// The switches in the order the key handling asks about them, and so in the order their
// messages appear when several are let go in one frame.
const std::vector<SwitchBinding>& switchBindings();

// Escape, the release-triggered switches, the movement keys; then clears jumpAllowed.
// deltaTime is the frame time in seconds.
void handleKeys(GLFWwindow* window, float deltaTime, Scene& scene, InputState& input);

// The shot on a held left button, the scroll callback, and the mouse look that turns
// the camera by the cursor's offset from the window centre and re-centres it.
// width and height are the drawing area in pixels.
void handleMouse(GLFWwindow* window, float width, float height, Scene& scene, InputState& input);

// The wheel in either direction selects the next colour. Finds the scene through
// the window's user pointer.
void onScroll(GLFWwindow* window, double xOffset, double yOffset);

}  // namespace vorn
