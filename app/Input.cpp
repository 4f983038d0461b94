/*
 * Turns the window's keys, buttons, wheel and cursor into camera moves, paint selection, shots and
 * switched settings, and appends to GameEvents what the rest of the frame should react to.
 * InputState carries the latches from one frame to the next, so a held button or a single release
 * acts once. In a game frame handleMouse has to come before handleKeys, because its camera turn
 * derives the vectors the moves use. pollEvents ignores the wheel until handleMouse has run once.
 */
#include "app/Input.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <iostream>
#include <iterator>
#include <string>

#include "app/Scene.h"
#include "app/SoundCues.h"
#include "base/Facts.h"

namespace vorn {

namespace {

constexpr float kShotMass = 1.0f;

struct MovementBinding {
  Key key;
  char step;
};
// Each held key makes its own move call, in this order: W and D together give a forward step, then
// a right step.
constexpr MovementBinding kMovements[] = {{Key::W, cameraStep::forward},
                                          {Key::A, cameraStep::left},
                                          {Key::S, cameraStep::back},
                                          {Key::D, cameraStep::right},
                                          {Key::Space, cameraStep::jump}};

// The number keys 1 to 5 select the paints in name order: blue, brown, green, red, yellow.
constexpr Key kColourKeys[] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5};
// handleKeys uses one index for both arrays, so their lengths must agree.
static_assert(std::size(kColourKeys) == std::size(facts::namedPaints), "one number key per paint");

// Selects the paint called `name` by stepping through the colours, as the wheel does;
// true when the selection changed.
bool selectColour(PlayerState& playerState, const std::string& name) {
  // Reporting no change here keeps a held number key from sending an event every frame.
  if (playerState.getCurrentColour().name == name) return false;
  // The bound ends the search even if no colour ever matches `name`.
  for (std::size_t step = 0; step < std::size(facts::namedPaints); ++step) {
    playerState.nextColour();
    if (playerState.getCurrentColour().name == name) return true;
  }
  return true;
}

// Takes for granted that the selected colour has paint left; handleMouse checks that before
// calling.
void shoot(Scene& scene, GameEvents& events) {
  const glm::vec3 eye = scene.camera->getPosition();
  const glm::mat4 view = scene.camera->getViewMatrix();
  // glm indexes by column first, so this gathers the third row of the view's rotation. For a
  // camera looking along -z it is (0, 0, 1), and the shot starts at eye + (0, 0, -1).
  const glm::vec3 backAxis(view[0][2], view[1][2], view[2][2]);  // the camera's backward direction
  glm::mat4 start = glm::translate(glm::mat4(1.0f), eye - backAxis);  // one unit in front of the eye
  scene.physics->addObject('s', kShotMass, start, glm::vec3(0.0f));
  rememberShotColour(*scene.physics, glm::vec3(scene.playerState->getCurrentColour().colour));
  scene.physics->shootSpheres(backAxis);
  scene.playerState->usePaint();
  events.push_back({GameEvent::Kind::Shot, eye, glm::vec3(scene.playerState->getCurrentColour().colour)});
}

}  // namespace

const std::vector<SwitchBinding>& switchBindings() {
  static const std::vector<SwitchBinding> bindings = {
      {SwitchKey::F2, Key::F2}, {SwitchKey::F3, Key::F3}, {SwitchKey::F4, Key::F4}, {SwitchKey::F5, Key::F5},
      {SwitchKey::F6, Key::F6}, {SwitchKey::F7, Key::F7}, {SwitchKey::F8, Key::F8}, {SwitchKey::F9, Key::F9}};
  return bindings;
}

void pollEvents(Platform& platform, Scene& scene, InputState& input, GameEvents& events) {
  // Polled before the early return, so the window gets its events on every screen; wheel steps
  // that arrive too early are dropped, not saved up.
  const int wheelSteps = platform.pollEvents();
  if (!input.wheelSelects) return;
  // Three steps send three events, one per colour passed; a count of zero or below sends none.
  for (int step = 0; step < wheelSteps; ++step)
    events.push_back({GameEvent::Kind::ColourSelected, scene.camera->getPosition(),
                      glm::vec3(scene.playerState->nextColour())});
}

// The two queries must stay separate calls, in this order: storing the first answer and reusing it
// would make the result false every time.
bool keyLetGo(Platform& platform, Key key) { return platform.keyPressed(key) && !platform.keyPressed(key); }

void quitOnEscape(Platform& platform) {
  if (!platform.keyPressed(Key::Escape)) return;
  platform.requestClose();
  std::cout << "exiting..." << std::endl;
}

void handleKeys(Platform& platform, float deltaTime, Scene& scene, InputState& input, GameEvents& events) {
  quitOnEscape(platform);
  for (const SwitchBinding& binding : switchBindings()) {
    if (!keyLetGo(platform, binding.key)) continue;
    std::cout << toggleSetting(binding.setting, renderSettings) << std::endl;
    // Wireframe is also OpenGL state, so the new value is applied at once.
    if (binding.setting == SwitchKey::F3)
      glPolygonMode(GL_FRONT_AND_BACK, renderSettings.wireframeEnabled ? GL_LINE : GL_FILL);
  }
  if (keyLetGo(platform, Key::M)) std::cout << switchSound(input.soundMuted) << std::endl;
  for (std::size_t i = 0; i < std::size(kColourKeys); ++i) {
    // The selection is only tried for a pressed key. With 1 and 2 both held, each frame selects
    // both in turn and ends on 2.
    if (!platform.keyPressed(kColourKeys[i]) || !selectColour(*scene.playerState, facts::namedPaints[i].name)) continue;
    events.push_back({GameEvent::Kind::ColourSelected, scene.camera->getPosition(),
                      glm::vec3(scene.playerState->getCurrentColour().colour)});
  }
  for (const MovementBinding& binding : kMovements)
    if (platform.keyPressed(binding.key)) scene.camera->move(deltaTime, input.jumpAllowed, binding.step);
  input.jumpAllowed = false;
}

void handleMouse(Platform& platform, Scene& scene, InputState& input, GameEvents& events) {
  // One shot per press: over the frames up, down, down, up, down the button arms, shoots, does
  // nothing, arms and shoots again. As fireArmed starts out false, a button already down at the
  // first call shoots nothing until it is released.
  if (!platform.fireButtonPressed()) input.fireArmed = true;
  const bool fire = platform.fireButtonPressed();
  if (fire && input.fireArmed) {
    const glm::vec4 selected = scene.playerState->getCurrentColour().colour;
    // The fourth component is the amount of paint left. A dry click leaves fireArmed set, so
    // switching to a colour with paint while still holding the button shoots without a new press;
    // fireHeld limits the click itself to one per press.
    if (selected[3] > 0.0f) {
      input.fireArmed = false;
      shoot(scene, events);
    } else if (!input.fireHeld) {
      events.push_back({GameEvent::Kind::DryFire, scene.camera->getPosition(), glm::vec3(selected)});
    }
  }
  // Stored after the test above, which needs the previous frame's value.
  input.fireHeld = fire;
  input.wheelSelects = true;

  // Motion left or up turns the view left or up (down, with the look inverted). Turning
  // by nothing still derives the camera's vectors, which the moves of this frame need.
  const CursorPosition cursor = platform.cursorPosition();
  const CursorPosition from = input.cursorMeasured ? input.lastCursor : cursor;
  // Cursor y grows downwards: moving from 300 to 290 gives 10 up, or -10 with the look inverted.
  const double up = input.lookInverted ? cursor.y - from.y : from.y - cursor.y;
  scene.camera->rotate(static_cast<float>(from.x - cursor.x), static_cast<float>(up));
  input.lastCursor = cursor;
  input.cursorMeasured = true;
}

}  // namespace vorn
