#include "app/SettingsScreen.h"

#include <GL/glew.h>

#include <iostream>

#include "app/GameState.h"
#include "app/Overlay.h"
#include "app/SettingsLayout.h"
#include "view/Camera.h"

namespace vorn {

namespace {

SettingsScreenLayout layoutOf(Game& game) {
  return settingsScreenLayout(game.scene.overlay->glyphs, game.settings, game.settingsScreen.selected,
                              windowSize.windowWidth, windowSize.windowHeight);
}

// One step of `setting`, in effect at once and kept; said on the console.
void changeSetting(Game& game, const SettingInfo& setting, int step) {
  if (!stepSetting(game.settings, setting, step)) return;
  putSettingsIntoEffect(game);
  if (game.settingsFile) game.settingsFile->keep(setting, game.settings);
  std::cout << "Settings: " << setting.key << " = " << settingValueText(game.settings, setting) << std::endl;
}

}  // namespace

void putSettingsIntoEffect(Game& game) {
  const Settings& settings = game.settings;
  game.scene.camera->mouseSpeed = cameraTuning.mouseSpeed * settings.mouseSensitivity;
  game.input.lookInverted = settings.invertY;
  game.platform.setPreferences({settings.rawMouse, settings.vsync});
  game.sound.setVolume(settings.volume);
}

void openSettingsOnO(Game& game) {
  if (!keyLetGo(game.platform, Key::O)) return;
  game.settingsScreen.open = true;
  game.settingsScreen.buttonHeld = false;
}

void drawSettingsScreen(Game& game) {
  const SettingsScreenLayout layout = layoutOf(game);
  HUD& overlay = *game.scene.overlay;
  // Over everything, like the crosshair: no text drawn before may hide a row.
  glDisable(GL_DEPTH_TEST);
  drawShapes(overlay, {layout.backdrop});
  drawTexts(overlay, layout.texts);
  glEnable(GL_DEPTH_TEST);
}

void handleSettingsScreen(Game& game) {
  SettingsScreenState& screen = game.settingsScreen;
  Platform& platform = game.platform;
  // Every key asked every pass, so that no press is left for the screen that follows.
  const bool escape = keyLetGo(platform, Key::Escape);
  const bool p = keyLetGo(platform, Key::P);
  const bool up = keyLetGo(platform, Key::Up);
  const bool down = keyLetGo(platform, Key::Down);
  const bool left = keyLetGo(platform, Key::Left);
  const bool right = keyLetGo(platform, Key::Right);
  // A click counts where the button is let go, as on any screen's buttons.
  const bool button = platform.fireButtonPressed();
  const bool click = !button && screen.buttonHeld;
  screen.buttonHeld = button;

  const std::vector<SettingInfo>& table = settingTable();
  const int rows = static_cast<int>(table.size());
  if (up) screen.selected = (screen.selected + rows - 1) % rows;
  if (down) screen.selected = (screen.selected + 1) % rows;
  int step = (right ? 1 : 0) - (left ? 1 : 0);
  if (click) {
    const CursorPosition cursor = platform.cursorPosition();
    const SettingsClick target = settingsClickAt(layoutOf(game), cursor.x, cursor.y);
    if (target.row >= 0) {
      screen.selected = target.row;
      step = target.step;
    }
  }
  if (step != 0) changeSetting(game, table[static_cast<std::size_t>(screen.selected)], step);
  if (escape || p) screen.open = false;
}

}  // namespace vorn
