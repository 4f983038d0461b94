#pragma once
// Render settings: program-wide values switched only by the function keys in a game.
// The frame loop reads frameTimeEnabled and cullingEnabled; mesh and model drawing
// read wireframe to transparency; the game frame's play views read the last two.
#include <string>

namespace vorn {

// Texture minification. Stored as one character so it reads well in a debugger.
enum class MipmapMode : char { Off = 'o', Nearest = 'n', Linear = 'l' };

struct RenderSettings {
  bool frameTimeEnabled = false;     // F2: the once-a-second frame-time line
  bool wireframeEnabled = false;     // F3: polygon mode lines
  bool linearFiltering = false;      // F4: texture magnification linear, else nearest
  MipmapMode mipmapMode = MipmapMode::Linear;  // F5: Off -> Nearest -> Linear -> Off
  bool cullingEnabled = true;        // F8: view-frustum culling and the culled-count line
  bool transparencyEnabled = true;   // F9: transparent meshes blend
  bool paintBallsVisible = false;    // F6: live shots drawn as lit balls
  bool physicsViewEnabled = false;   // F7: the physics world's wire frames over the scene
};

// The one instance, program lifetime.
extern RenderSettings renderSettings;

// The function keys that switch render settings.
enum class SwitchKey { F2, F3, F4, F5, F6, F7, F8, F9 };

// Flips (or, for F5, steps Off -> Nearest -> Linear -> Off) the setting of `key` and
// returns the confirmation line. Touches no GL state.
std::string toggleSetting(SwitchKey key, RenderSettings& settings);

}  // namespace vorn
