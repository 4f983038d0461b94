#pragma once
// The settings screen, and what each setting does to the game. The screen opens with O
// (let go) on the pause screen and on the title's "Press Enter to continue!", over what
// that screen shows; the arrow keys or clicks on "<" and ">" (let go) change a setting, which takes
// effect at once (a paused view behind it turns by the new rate, widens with the field of
// view) and is kept in settings.ini; Escape or P (let go) goes back.
//
// Does: the screen's drawing and input, a change put into effect and kept. Does not: lay
// the screen out (app/SettingsLayout) or read and write the file (app/Settings).

namespace vorn {

struct Game;

// Where the screen is: open or not, its selected row, and whether the fire button was
// down in the previous pass. Keys and clicks act when let go, as the game's other
// switches do: a press seen by one pass and its release by a later one act once.
struct SettingsScreenState {
  bool open = false;
  int selected = 0;
  bool buttonHeld = false;
};

// Puts game.settings into effect where they are kept rather than read every frame: the
// turn rate, the inverted look, the window's raw motion and vertical sync, the volume.
// (The field of view, the render scale, the sky and the colour symbols are read by every
// frame that draws them.)
void putSettingsIntoEffect(Game& game);

// On a screen the settings open from: O let go opens them.
void openSettingsOnO(Game& game);
// Over the pass's picture: the screen.
void drawSettingsScreen(Game& game);
// The screen's keys and clicks.
void handleSettingsScreen(Game& game);

}  // namespace vorn
