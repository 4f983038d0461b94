#pragma once
#include <vector>

#include "app/GameEvents.h"
#include "platform/Platform.h"
#include "render/RenderSettings.h"

namespace vorn {

struct Scene;

// Input state of a game, program-wide.
struct InputState {
  bool jumpAllowed = false;   // set by the ground test, cleared after every key handling
  bool fireArmed = false;     // the left button was seen released since the last shot
  bool fireHeld = false;      // the left button was down in the last game frame
  bool wheelSelects = false;  // the wheel selects colours from the first game frame on
  bool soundMuted = false;    // M: kept from game to game
  bool lookInverted = false;  // the settings' invert_y: moving the mouse forward looks down
  // Mouse look turns by the cursor's motion since the last game frame; a game's first
  // frame (and the first after a pause) only measures where the cursor is.
  bool cursorMeasured = false;
  CursorPosition lastCursor;
};

// A switch and its key.
struct SwitchBinding {
  SwitchKey setting;
  Key key;
};
// The switches in the order the key handling asks about them, and so in the order their
// messages appear when several are let go in one frame.
const std::vector<SwitchBinding>& switchBindings();

// Delivers the window's pending events; each wheel step that came in selects the next
// colour once a game has started (before that the wheel does nothing).
void pollEvents(Platform& platform, Scene& scene, InputState& input, GameEvents& events);

// Whether `key` was let go since it was last asked about: the first query says pressed
// and the one right after says not. A key held down over several frames reads let go
// once, in the first frame after its release.
bool keyLetGo(Platform& platform, Key key);

// Escape (held) asks the window to close and says "exiting...".
void quitOnEscape(Platform& platform);

// Escape, the release-triggered switches and M (the sound), the number keys that select
// a colour, the movement keys; then clears jumpAllowed. deltaTime is the frame time in seconds.
void handleKeys(Platform& platform, float deltaTime, Scene& scene, InputState& input, GameEvents& events);

// The shot on a held left button (a dry click when the selected colour has no paint
// left), and the mouse look that turns the camera by the cursor's motion since the
// last game frame (the cursor is captured during a game). From the first call on, the
// wheel selects colours.
void handleMouse(Platform& platform, Scene& scene, InputState& input, GameEvents& events);

}  // namespace vorn
