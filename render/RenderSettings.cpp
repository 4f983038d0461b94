/*
 * Keeps the program's one settings object and turns a function key into a change of one field plus
 * the line that confirms it. Two-state settings go through flip(), while the mipmap mode steps
 * through a switch of its own. toggleSetting() writes to the object it is handed, so the global
 * changes when the caller passes the global.
 */
#include "render/RenderSettings.h"

namespace vorn {

RenderSettings renderSettings;

namespace {

// The text is picked after the write, so it names the state now in force: false becomes true and
// returns `enabled`.
const char* flip(bool& setting, const char* enabled, const char* disabled) {
  setting = !setting;
  return setting ? enabled : disabled;
}

}  // namespace

std::string toggleSetting(SwitchKey key, RenderSettings& settings) {
  switch (key) {
    case SwitchKey::F2:
      return flip(settings.frameTimeEnabled, "Frametime enabled!", "Frametime disabled!");
    case SwitchKey::F3:
      return flip(settings.wireframeEnabled, "Wireframe enabled!", "Wireframe disabled!");
    case SwitchKey::F4:
      return flip(settings.linearFiltering, "Bilinear Textures enabled!", "Nearest Neighbour Textures enabled!");
    case SwitchKey::F5:
      // From the default Linear, one press gives Off, the next Nearest, the third Linear again.
      switch (settings.mipmapMode) {
        case MipmapMode::Off:
          settings.mipmapMode = MipmapMode::Nearest;
          return "Nearest Neighbour Mip-Mapping enabled!";
        case MipmapMode::Nearest:
          settings.mipmapMode = MipmapMode::Linear;
          return "Linear Mip-Mapping enabled!";
        case MipmapMode::Linear:
          settings.mipmapMode = MipmapMode::Off;
          return "Mip-Mapping disabled!";
      }
      break;
    case SwitchKey::F6:
      return flip(settings.paintBallsVisible, "Paint balls visible!", "Paint balls hidden!");
    case SwitchKey::F7:
      return flip(settings.physicsViewEnabled, "Physics view enabled!", "Physics view disabled!");
    case SwitchKey::F8:
      return flip(settings.cullingEnabled, "View-Frustum-Culling enabled!", "View-Frustum-Culling disabled!");
    case SwitchKey::F9:
      return flip(settings.transparencyEnabled, "Transparency enabled!", "Transparency disabled!");
  }
  // Reached only by a value outside the enumerators: nothing has changed and the line is empty.
  return {};
}

}  // namespace vorn
