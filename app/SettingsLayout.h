#pragma once
// The settings screen as values: what it shows where, for a drawing area of width x
// height pixels, and where a click on it lands. Over a dimmed view: "Settings" at the
// top, a row per setting (its label on the left; "<", its value and ">" on the right; the
// selected row in yellow), and how to use it at the bottom. It fits any drawing area from
// 320 x 240 to full screen, its letters never smaller than the game lines' smallest.
//
// Does: texts, places, the mouse's targets. Does not: draw (app/SettingsScreen does),
// read input or change a setting.
#include <string>
#include <vector>

#include "app/OverlayLayout.h"
#include "app/Settings.h"
#include "view/GlyphLayout.h"

namespace vorn {

// A setting's value as the screen shows it: "on" or "off" for a switch, the number as the
// file writes it, the name or "your login name".
std::string shownValue(const Settings& settings, const SettingInfo& setting);

struct SettingsScreenLayout {
  OverlayShape backdrop;  // dims the view behind the screen
  OverlayTexts texts;
  // A row's targets in window pixels from the top left, as the cursor reads them: its
  // band, and the boxes of its "<" and ">" (none for a setting the arrows do not change).
  struct Row {
    int top = 0, bottom = 0;
    bool arrows = false;
    int lessLeft = 0, lessRight = 0;
    int moreLeft = 0, moreRight = 0;
  };
  std::vector<Row> rows;  // in settingTable() order
};

// The screen with row `selected` (of settingTable()) highlighted. The places of the rows
// and arrows depend on the drawing area alone, never on the values shown, so that the
// same click means the same in a replay whose viewer set other values.
SettingsScreenLayout settingsScreenLayout(const GlyphTable& glyphs, const Settings& settings, int selected,
                                          int width, int height);

// What a click at the cursor (x, y: window pixels from the top left) asks for: the row
// it lands on (-1: none) and a step of its setting: -1 on "<", +1 on ">", 0 elsewhere in
// the row (it only selects it).
struct SettingsClick {
  int row = -1;
  int step = 0;
};
SettingsClick settingsClickAt(const SettingsScreenLayout& layout, double x, double y);

}  // namespace vorn
